/*
 * Finds the entry points of the property editor module on the first show or hide and forwards both
 * calls to them. A call gets through only when its entry point was found and the module reports
 * itself ready; the shown flag changes only then.
 */
#include "dravo/kite/gui/PropertyWindow.h"

#include "dravo/properties/PropertyManager.h"
#include "platform/sdl/Modules.h"

namespace dravo {
namespace kite {

PropertyWindow::~PropertyWindow() {
  if (!module_) return;
  if (set_manager_) set_manager_(nullptr);
  w32::FreeLibrary(module_);
}

void PropertyWindow::load_() {
  if (tried_) return;
  properties::PropertyManager* manager = properties::PropertyManager::instance();
  if (!manager) return;
  // Set only once a manager exists, so earlier calls leave the lookup open, while a missing module
  // is not looked for again.
  tried_ = true;
  module_ = w32::LoadLibraryA("property_wnd");
  if (!module_) return;
  set_manager_ = plat::ProcAs<SetManager>(w32::GetProcAddress(module_, "set_property_manager"));
  show_ = plat::ProcAs<Action>(w32::GetProcAddress(module_, "show_property_wnd"));
  hide_ = plat::ProcAs<Action>(w32::GetProcAddress(module_, "hide_property_wnd"));
  ready_ = plat::ProcAs<Ready>(w32::GetProcAddress(module_, "inited_property_wnd"));
  if (set_manager_) set_manager_(manager);
}

void PropertyWindow::show() {
  load_();
  if (!show_ || !ready_ || !ready_()) return;
  shown_ = true;
  show_();
}

void PropertyWindow::hide() {
  load_();
  if (!hide_ || !ready_ || !ready_()) return;
  shown_ = false;
  hide_();
}

}  // namespace kite
}  // namespace dravo
