#pragma once
// The GUI layer's application: the framework's application with the two configuration files,
// the XML property store and its holders overlay, the optional property editor, and a fixed
// step of its own in which the queued window messages become GUI events and the screen stack
// runs. The window procedure is subclassed: every message goes to the framework first; input
// and application messages are then queued for the next step (none while the holders overlay
// is shown). Ctrl+H toggles the overlay, F9 the property editor.
//
// The step is "app/@dt" seconds ((int)(dt * 1000) + 1 milliseconds); one pass of the run loop
// runs at most five steps, and a longer stall is dropped, not caught up.
//
//   class Game : public dravo::kite::App {
//     bool is_finished() override { return screens_.stack_empty() && screens_.commands_empty(); }
//     ScreenSystem* screen_system() override { return &screens_; }
//   };
#include <cstdint>
#include <memory>
#include <string>

#include "framework/app/KiteAppBase.h"

namespace dravo {

struct SaveFailure;

namespace kite {

class ConfigDocument;
class FrameStatistics;
class KitePropertyManager;
class KiteVisualHoldersManager;
class PropertyWindow;
class ResourceManager;
class ScreenSystem;

class App : public Kite::KiteAppBase {
 public:
  static constexpr uint64_t kInitialStepMs = 10;
  static constexpr float kDefaultDt = 0.032f;

  App();
  ~App() override;

  void Initialize() override;
  void CreateMainWindow() override;
  void MainLoop() override;
  bool StepUntilUpdated() override;
  // The screens change only at their fixed steps: the time until the next one is due.
  int MillisUntilOwnStep() const override;

  // Whether the program should end; checked after every fixed step.
  virtual bool is_finished() = 0;
  // The application's screen stack; asked once, by Initialize.
  virtual ScreenSystem* screen_system() = 0;
  // Whether a close request from the window may close it.
  virtual bool can_close() { return true; }

  ResourceManager& resource_manager();
  KitePropertyManager& property_manager();
  KiteVisualHoldersManager& holders_overlay();
  PropertyWindow& property_window();
  uint64_t update_step_ms() const;
  // The run loop's frame times and frame rate, taken at every pass.
  const FrameStatistics& frame_statistics() const;
  bool debug_keys() const;

  // The user's copies (read first, the only ones written) and the installation's copies.
  std::string application_config_path() const;
  std::string user_application_config_path() const;
  std::string default_user_config_path() const;
  std::string user_config_path() const;
  // The first save of a configuration file this run that failed (each is logged and told to the
  // save-failure watch, dravo/SaveFailure.h); null while none has. The start's saves come before
  // any screen that could tell the player: the screens ask here.
  const SaveFailure* config_save_failure() const;

  // Opens the property file at the data-relative path: the installation's, with the user's
  // edits laid over it from the user's copy, where saves write the edits only. A missing or
  // damaged installation file throws std::runtime_error naming it.
  void open_property_file(const std::string& path);

  // Runs the GUI layer's fixed steps that are due now.
  void fixed_update();
  // A played demo's input is queued as live input is; a played move also moves the pointer.
  void DemoMessagePlayed(w32::UINT msg, w32::WPARAM wparam, w32::LPARAM lparam) override;

 private:
  struct Impl;
  static w32::LRESULT window_proc(w32::HWND hwnd, w32::UINT message, w32::WPARAM wparam, w32::LPARAM lparam);
  w32::LRESULT on_message(w32::HWND hwnd, w32::UINT message, w32::WPARAM wparam, w32::LPARAM lparam);
  // What follows the framework's own handling of a message: the property editor and holders
  // overlay keys, the control key's state and the queue of the next step.
  void take_message_(w32::UINT message, w32::WPARAM wparam, w32::LPARAM lparam);
  void load_configuration_();
  void save_config_(ConfigDocument& document, const std::string& path, const char* kind);

  std::unique_ptr<Impl> impl_;
};

}  // namespace kite
}  // namespace dravo
