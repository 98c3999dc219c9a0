#pragma once
// The main menu's trail of twinkling stars behind the mouse. Every mouse move is noted; each
// update sows stars along the noted path, one every 3 pixels, or one where a resting cursor
// stands, while the cursor is inside the window. A star flies from where it was sown with a
// random velocity (-50 to 49 pixels per second on each axis) bent down by gravity (50 pixels
// per second squared) for one second, then stands; it lives as long as its animation plays
// ("root/main_menu/cursor_menu_star/t0" to "t3").
//
// The control lies over the whole window: positions are the application's coordinates and
// the stars are drawn where the cursor was. It takes no mouse input of its own and never
// reports a move handled, so the controls under it work as if it were not there.
//
//   CursorControl trail;
//   screen.control().add_child(trail);
//   every step: trail.update(dt);
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <deque>
#include <vector>

#include "dravo/kite/gui/Control.h"
#include "game/view/StarSpots.h"

namespace dravo {
namespace kite {
class AnimationSpot;
}

namespace vindels {

// Where the cursor is in the application window's client area (out); false when it lies
// outside the window.
using CursorProbe = boost::function<bool(math::Point2<int>& client)>;

// The operating system's cursor, converted to the main window's client coordinates; inside while
// the window lies under it and, in the application's coordinates (a full-screen picture may be
// scaled between bars), within the application's width and height; false without an
// application or window. While a demo is recorded or played: the demo's cursor, and whether
// the demo has the mouse in the window, so that a replay sees the cursor its recording saw.
bool system_cursor_in_window(math::Point2<int>& client);

class CursorControl : public kite::Control {
 public:
  static constexpr float kGravity = 50.0f;  // pixels per second squared, downwards
  static constexpr int kStarSpacing = 3;    // pixels between stars along a path
  static constexpr char kStarKey[] = "root/main_menu/cursor_menu_star/t";

  // Placed at (0, 0) with the screen's size.
  explicit CursorControl(CursorProbe probe = system_cursor_in_window);
  ~CursorControl() override;

  // Moves the stars and drops those whose animation ended, then sows stars from the noted
  // points while the cursor is inside the window (outside, the points are forgotten). Asks for
  // the box the stars were in and are in now to be drawn again, nothing more (nothing when no
  // star was or is).
  void update(float seconds);
  // Forgets the noted points and every star (and the stars' set-up from the skin).
  void clear_stars();
  size_t star_count() const { return stars_.size(); }
  size_t pending_count() const { return pending_.size(); }

  // Only mouse moves.
  kite::EventResult wants(kite::events::Event& event) override;
  // Notes the move's position; never handled.
  kite::EventResult handle(kite::events::Event& event) override;
  // Every star, in the order they were sown.
  void draw(Kite::Graphics* g) override;

  struct Star {
    boost::shared_ptr<kite::AnimationSpot> spot;
    float vx = 0, vy = 0;              // pixels per second
    float origin_x = 0, origin_y = 0;  // where it was sown
    float t = 0;                       // seconds flown, up to 1
  };
  const std::vector<Star>& stars() const { return stars_; }

 private:
  void move_stars_(float seconds);
  void sow_();
  void sow_star_(const math::Point2<int>& at);

  CursorProbe probe_;
  StarMaker maker_;
  std::vector<Star> stars_;
  std::deque<math::Point2<int>> pending_;
};

}  // namespace vindels
}  // namespace dravo
