#pragma once
// The three transitions the game's screens play when they are pushed. Each draws snapshots,
// never live controls: the GUI layer hides the screen, starts the effect, runs `update` once per
// step after a drawn frame and `draw` every frame, and shows the screen once `update` answers
// false. An effect can be started again at every push: `start` resets it and takes fresh
// snapshots.
//
// Time runs in fixed steps: every effect advances by dt, the application's update step in
// seconds, taken at construction. The application, the screen and a zoom's source image are
// borrowed and must outlive the effect.
//
//   class MenuScreen : public kite::BasicScreen {
//     ArriveOutsidePushScreenEffect arrive_{*this, app, 0.15f, ArriveOutsidePushScreenEffect::any_side};
//     boost::shared_ptr<kite::PushScreenEffect> create_push_effect() override { return borrow_effect(arrive_); }
//   };
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>

#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/math/Point2.h"

namespace Kite {
class Image;
class MemoryImage;
}  // namespace Kite

namespace dravo {
namespace kite {
class App;
}  // namespace kite

namespace vindels {

// The effect member of a screen as the GUI layer's shared handle; it deletes nothing.
boost::shared_ptr<kite::PushScreenEffect> borrow_effect(kite::PushScreenEffect& effect);

// The screen slides in from a side of the window and ends centred, while the window darkens to
// the screen's modal dim level. The sound "/screen/modal_screen_arrive" plays at each start.
class ArriveOutsidePushScreenEffect : public kite::PushScreenEffect {
 public:
  // Sides 1 and 3 start at the screen's own width or height to the right or below the target,
  // not at the window's edge: a dialog smaller than the window starts partly inside it. Any
  // side code above 4 shows the screen in place at once while the window still darkens.
  enum Side : int32_t { from_left = 0, from_right = 1, from_top = 2, from_bottom = 3, any_side = 4 };

  // A duration of 0 or less ends at the first update.
  ArriveOutsidePushScreenEffect(kite::BasicScreen& screen, const kite::App& app, float duration, int32_t side);
  ~ArriveOutsidePushScreenEffect() override;

  // any_side draws crt::rand() % 4 anew at every start.
  void start() override;
  bool update() override;
  void draw(Kite::Graphics* g) override;
  void end() override;

  // Where the screen's snapshot is drawn now.
  math::Point2<int> position() const { return current_; }
  // The side of the last start (any_side resolved).
  int32_t started_side() const { return started_side_; }

 private:
  float fraction_() const;

  const kite::App& app_;
  float dt_;
  std::unique_ptr<Kite::MemoryImage> snapshot_;
  float duration_;
  int32_t side_;
  int32_t started_side_ = 0;
  float elapsed_ = 0;
  math::Point2<int> start_;
  math::Point2<int> target_;
  math::Point2<int> current_;
};

// A cross-fade from the picture the display showed to the new screen.
class NonModalFaderPushScreenEffect : public kite::PushScreenEffect {
 public:
  // A duration of 0 or less fades in one update.
  NonModalFaderPushScreenEffect(kite::BasicScreen& screen, const kite::App& app, float duration);
  ~NonModalFaderPushScreenEffect() override;

  // The old picture is every top-level widget of the screen's widget manager, also those whose
  // drawing the screen stack has switched off (the screens below), but not the effect itself.
  void start() override;
  // The progress is capped at 1; the effect ends at the update after it reached 1.
  bool update() override;
  void draw(Kite::Graphics* g) override;
  void end() override;

  float progress() const { return progress_; }

 private:
  void capture_old_picture_();

  const kite::App& app_;
  float speed_;
  float dt_;
  float progress_ = 0;
  std::unique_ptr<Kite::MemoryImage> snapshot_;
  std::unique_ptr<Kite::MemoryImage> old_picture_;
};

// The zoom from the map into a location, then a fade to the new screen: the zoom lasts 0.75 s
// and the fade starts when it is three quarters done, lasting 0.75 s too. Nothing is drawn
// without a source image.
class AdventureStartLevelPushScreenEffect : public kite::PushScreenEffect {
 public:
  static constexpr float kDefaultZoom = 1.5f;

  AdventureStartLevelPushScreenEffect(kite::BasicScreen& screen, const kite::App& app);
  ~AdventureStartLevelPushScreenEffect() override;

  // The map picture (borrowed; null for none).
  void set_source_image(Kite::Image* image) { source_ = image; }
  Kite::Image* source_image() const { return source_; }
  // The point of the map picture that is zoomed into.
  void set_focus_point(int x, int y) { focus_ = math::Point2<int>(x, y); }
  // The top-left corner of the map picture's visible part when the zoom starts.
  void set_view_origin(int x, int y) { origin_ = math::Point2<int>(x, y); }
  void set_zoom(float factor) { zoom_ = factor; }
  float zoom() const { return zoom_; }
  const math::Point2<int>& focus_point() const { return focus_; }
  const math::Point2<int>& view_origin() const { return origin_; }

  void start() override;
  bool update() override;
  void draw(Kite::Graphics* g) override;
  void end() override;

  float zoom_progress() const { return zoom_progress_; }
  float fade_progress() const { return fade_progress_; }
  // The part of the source image that fills the window now: (x, y, width, height). It keeps
  // the focus point in its place of the window while the magnification grows, and is shifted
  // (never cut) to stay inside the source image.
  void visible_part(int& x, int& y, int& width, int& height) const;

 private:
  const kite::App& app_;
  float zoom_speed_ = 4.0f / 3.0f;
  float fade_speed_ = 4.0f / 3.0f;
  float dt_;
  float zoom_progress_ = 0;
  float fade_progress_ = 0;
  math::Point2<int> focus_;
  math::Point2<int> origin_;
  float zoom_ = kDefaultZoom;
  std::unique_ptr<Kite::MemoryImage> snapshot_;
  Kite::Image* source_ = nullptr;
};

}  // namespace vindels
}  // namespace dravo
