#pragma once
// The game's application object, one per process: the GUI layer's application with the screen
// stack, the music play list, a lost-focus callback and the total playing time. The program
// ends when the last screen has been popped and no screen command waits.
//
// The playing time is read from the user configuration ("app/@elapsed_time") at
// initialisation, counted in 32-bit milliseconds (it wraps after about 49.7 days) and written
// back when the application is destroyed.
//
//   App app;
//   app.mWidth = 800; app.mHeight = 600;
//   app.Initialize();
//   app.screen_system()->request_push_screen(menu);
//   app.Run();
#include <cstdint>
#include <functional>

#include "dravo/kite/MusicPlayList.h"
#include "dravo/kite/gui/App.h"
#include "dravo/kite/gui/ScreenSystem.h"
#include "platform/base/ClosingSaves.h"

namespace dravo {
namespace vindels {

class App : public kite::App {
 public:
  // Registers the front end's configuration values and the game's stream factories, so that
  // both are in place before the documents load and before any saved game is read.
  App();
  // Stores the playing time in the user document before the GUI layer writes it.
  ~App() override;

  // The GUI layer's initialisation, then the stored playing time.
  void Initialize() override;
  // With take_screen_mode_from_options, the window is made in the mode the options ask for.
  void PreDisplayHook() override;
  // The program's start makes its window once, in the options' mode, rather than in the
  // framework's stored one and then again. Called before Initialize.
  void take_screen_mode_from_options() { screen_mode_from_options_ = true; }
  // The framework's hook, then the lost-focus callback.
  void LostFocus() override;
  // The music play list's step, then the GUI layer's.
  bool StepUntilUpdated() override;
  bool is_finished() override;
  kite::ScreenSystem* screen_system() override { return &screens_; }

  kite::ScreenSystem& screens() { return screens_; }
  kite::MusicPlayList& music_play_list() { return music_; }
  // Replaces the lost-focus callback; an empty one clears it.
  void set_deferred_call(std::function<void()> call) { lost_focus_ = std::move(call); }
  // Called after every step, once the screens have run and no event has yet come in; an empty
  // one clears it.
  void set_after_step(std::function<void()> call) { after_step_ = std::move(call); }
  // Brings the playing time up to date and answers it in seconds.
  float play_time_seconds();
  uint32_t play_time_ms() const { return play_time_ms_; }
  // The custom-cursor option: with it the skin's "cursor/pointer" (arrow) and "cursor/hand"
  // (hand, dragging hand) replace the system cursors. A missing image stops it there: images
  // set before stay, the framework's custom-cursor switch keeps its state.
  void install_cursors();

 private:
  kite::ScreenSystem screens_;
  kite::MusicPlayList music_;
  std::function<void()> lost_focus_;
  std::function<void()> after_step_;
  uint32_t play_time_ms_ = 0;
  bool screen_mode_from_options_ = false;
  uint32_t last_tick_;
  // The playing time into the user configuration, where a lost display leaves no destructor.
  plat::ClosingSave closing_save_;
};

// The application's update step in seconds: its milliseconds divided by 1000.
float step_seconds(const kite::App& app);
// The step as the menus, the map and the introductions take it: its milliseconds times 0.001.
// That is a bit off step_seconds for most steps (10 ms among them); their timing keeps it.
float step_seconds_by_product(const kite::App& app);

}  // namespace vindels
}  // namespace dravo
