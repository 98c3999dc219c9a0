#pragma once
// The screens before the main menu when load progress is shown: up to three logos fade in,
// hold and fade out one after another (a click or a key ends them), then the loading screen
// fades in over its first drawn steps and loads the resource group "Common" in slices of 5 ms
// a step while its progress animation follows the loaded fraction.
//
// Each screen calls its done function once, however often the GUI layer's base reports the end
// (it does at every update once finished). The screens are owned by the process-wide slots of
// StartSequence.h and leave them when they are left.
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "dravo/kite/gui/AnimationSpot.h"
#include "dravo/kite/gui/LoadingScreen.h"
#include "dravo/kite/gui/LogoFaderScreen.h"
#include "dravo/kite/gui/StringSpot.h"

namespace Kite {
class Image;
}  // namespace Kite

namespace dravo {
namespace kite {
class App;
}  // namespace kite

namespace vindels {

class ScreenSlot;

// The logo of a path: an image at the path itself, or with ".png", or with ".jpg" added;
// otherwise a Flash movie at the path with ".swf" added when that file exists; otherwise none.
boost::shared_ptr<kite::LogoFaderObject> probe_logo_file(kite::App& app, const std::string& path);

// The skin keys of the logos, in the order they show; each is optional.
extern const char* const kLogoKeys[3];

class LogoScreen : public kite::LogoFaderScreen {
 public:
  // The logos of the skin keys that name a "path"; with none, done runs at the first update.
  // `slot` (borrowed, may be null) is emptied when the screen is left.
  LogoScreen(kite::App& app, boost::function<void()> done, ScreenSlot* slot = nullptr);
  ~LogoScreen() override;

  void on_left() override;

 private:
  void on_done_();

  boost::function<void()> done_;
  ScreenSlot* slot_;
  bool done_called_ = false;
};

// The loading screen.
class LS : public kite::LoadingScreen {
 public:
  static constexpr int32_t kBudgetMs = 5;
  // Fade per second of drawn steps: opaque after 0.2 s.
  static constexpr float kFadeSpeed = 5.0f;

  // Loads the group "Loading" at once (the screen's own background, progress animation and
  // font). `slot` (borrowed, may be null) is emptied when the screen is left.
  LS(kite::App& app, boost::function<void()> done, ScreenSlot* slot = nullptr);
  ~LS() override;

  void on_left() override;
  // The fade advances only after a drawn frame.
  void update() override;
  void draw(Kite::Graphics* g) override;

  float fade() const { return fade_; }
  float progress() const { return progress_; }

 private:
  void set_progress_(float fraction) { progress_ = fraction; }
  void on_done_();
  // The progress animation on the frame of the loaded fraction; the whole fraction shows the
  // last frame (at exactly the play time the animation would wrap to its first column).
  void show_progress_();
  void draw_content_(Kite::Graphics* g);

  kite::App& app_;
  Kite::Image* background_ = nullptr;
  float step_;
  float progress_ = 0;
  float fade_ = 0;
  bool drawn_ = false;
  kite::AnimationSpot progress_animation_;
  kite::StringSpot text_;
  boost::function<void()> done_;
  ScreenSlot* slot_;
  bool done_called_ = false;
};

}  // namespace vindels
}  // namespace dravo
