#pragma once
// A screen that shows logos one after another on black: each fades in, holds and fades out
// (2 s each by default), advancing one time step (0.032 s) per drawn frame rather than by the
// clock. A click or a key press anywhere ends it at once. The done function runs when the last
// logo has gone, and again at every later update, until the owner takes the screen away.
//
//   LogoFaderScreen logos(screens);
//   logos.add_fader(boost::make_shared<ImageLogoFaderObject>(maker_logo));
//   logos.set_on_done([&] { show_loading_screen(); });
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <list>
#include <memory>

#include "dravo/kite/gui/BasicScreen.h"

namespace Kite {
class FlashWidget;
class Image;
class MemoryImage;
}  // namespace Kite

namespace dravo {
namespace kite {

// One logo, drawn at an alpha from 0 to 1.
class LogoFaderObject {
 public:
  virtual ~LogoFaderObject() = default;
  virtual void draw(Kite::Graphics* g, float alpha) = 0;
};

// An image blitted whole at the destination's top-left corner.
class ImageLogoFaderObject : public LogoFaderObject {
 public:
  explicit ImageLogoFaderObject(const boost::shared_ptr<Kite::Image>& image) : image_(image) {}
  void draw(Kite::Graphics* g, float alpha) override;

 private:
  boost::shared_ptr<Kite::Image> image_;
};

// A Flash movie of the window's size, faded from and to black by a black canvas drawn over it.
// Without a Flash player only the black fade shows.
class FlashLogoFaderObject : public LogoFaderObject {
 public:
  explicit FlashLogoFaderObject(const std::string& movie_path);
  ~FlashLogoFaderObject() override;
  void draw(Kite::Graphics* g, float alpha) override;
  // Whether the movie plays.
  bool is_loaded() const { return loaded_; }

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
  bool loaded_ = false;
};

// Takes every select press and key press and calls its function; reports them unhandled.
class CancelControl : public Control {
 public:
  CancelControl(Control* parent, const boost::function<void()>& cancel) : Control(parent, ""), cancel_(cancel) {}
  EventResult wants(events::Event& event) override;
  EventResult handle(events::Event& event) override;

 private:
  boost::function<void()> cancel_;
};

class LogoFaderScreen : public BasicScreen {
 public:
  enum Phase { kIdle = 0, kFadingIn = 1, kHolding = 2, kFadingOut = 3 };

  explicit LogoFaderScreen(ScreenSystem& system);
  ~LogoFaderScreen() override;

  void add_fader(const boost::shared_ptr<LogoFaderObject>& logo) { logos_.push_back(logo); }
  void set_on_done(const boost::function<void()>& done) { done_ = done; }
  void set_time_step(float seconds) { time_step_ = seconds; }
  void set_fade_time(float seconds) { fade_time_ = seconds; }
  void set_hold_time(float seconds) { hold_time_ = seconds; }
  // Drops every logo and calls the done function.
  void cancel();

  int phase() const { return phase_; }
  size_t logo_count() const { return logos_.size(); }

  void update() override;
  void draw(Kite::Graphics* g) override;

 private:
  void make_background_();
  void advance_();

  std::list<boost::shared_ptr<LogoFaderObject>> logos_;
  std::unique_ptr<Kite::MemoryImage> background_;
  float hold_time_ = 2.0f;
  float fade_time_ = 2.0f;
  float timer_ = 0;
  bool drawn_ = true;
  int phase_ = kIdle;
  float time_step_ = 0.032f;
  boost::function<void()> done_;
  std::unique_ptr<CancelControl> cancel_control_;
};

}  // namespace kite
}  // namespace dravo
