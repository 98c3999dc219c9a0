#pragma once
// The optional property editor: a module named "property_wnd" with four entry points
// ("set_property_manager", "show_property_wnd", "hide_property_wnd", "inited_property_wnd").
// Modules come only from the program's table of built-in modules, never from disk; without the
// module, showing and hiding do nothing.
#include "platform/base/Win32Types.h"

namespace dravo {
namespace properties {
class PropertyManager;
}

namespace kite {

class PropertyWindow {
 public:
  PropertyWindow() = default;
  // Hands the module no manager and releases it.
  ~PropertyWindow();
  PropertyWindow(const PropertyWindow&) = delete;
  PropertyWindow& operator=(const PropertyWindow&) = delete;

  void show();
  void hide();
  bool is_shown() const { return shown_; }

 private:
  using SetManager = void (*)(properties::PropertyManager*);
  using Action = void (*)();
  using Ready = bool (*)();

  // Once, on the first show or hide, and only while a global property manager exists.
  void load_();

  w32::HMODULE module_ = nullptr;
  SetManager set_manager_ = nullptr;
  Action show_ = nullptr;
  Action hide_ = nullptr;
  Ready ready_ = nullptr;
  bool shown_ = false;
  bool tried_ = false;
};

}  // namespace kite
}  // namespace dravo
