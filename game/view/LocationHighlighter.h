#pragma once
// The sparkles of the adventure map's open locations: around every highlighted control ten
// small stars fly out from its centre towards a point 100 pixels away, at most 45 degrees left
// or right of straight up, drifting down at 25 pixels per second, for one second; then they
// stand and play their animation ("root/highlight_location/t0" to "t3") to its end, and a new
// star takes the place of each one that ended at the next update. A looping star lives for
// ever. Stars are placed in the coordinates of their control's parent.
//
// The controls are borrowed: the map forgets them here (`clear`) before it destroys them.
// Controls are walked in the order they were added, so a seeded game sows the same stars.
//
//   highlighter.clear();
//   for (LocationControl* open : open_locations) highlighter.add_control(*open);
//   every step: highlighter.update(dt);   when drawing: highlighter.draw(g);
#include <boost/shared_ptr.hpp>
#include <utility>
#include <vector>

namespace Kite {
class Graphics;
}

namespace dravo {
namespace kite {
class AnimationSpot;
class Control;
}  // namespace kite

namespace vindels {

class LocationHighlighter {
 public:
  static constexpr int kStarsPerControl = 10;
  static constexpr float kReach = 100.0f;  // pixels from the centre
  static constexpr float kDrift = 25.0f;   // pixels per second, downwards
  static constexpr float kFlightSeconds = 1.0f;
  static constexpr char kStarKey[] = "root/highlight_location/t";

  struct Star {
    kite::Control* control = nullptr;  // borrowed
    boost::shared_ptr<kite::AnimationSpot> spot;
    float offset_x = 0, offset_y = 0;  // from the control's centre
    float progress = 0;                // 0 to 1
  };

  LocationHighlighter();
  ~LocationHighlighter();

  // The control's stars are dropped; the next update gives it ten new ones.
  void add_control(kite::Control& control);
  // Forgets every control and its stars.
  void clear();
  // Fills every control up to ten stars, asks each control for a redraw, moves the stars and
  // drops those whose animation ended.
  void update(float seconds);
  void draw(Kite::Graphics* g) const;

  // None for a control that is not highlighted.
  const std::vector<Star>* stars_of(const kite::Control& control) const;
  size_t control_count() const { return entries_.size(); }

 private:
  using Entry = std::pair<kite::Control*, std::vector<Star>>;

  static Star new_star_(kite::Control& control);
  static void step_(Star& star, float seconds);

  std::vector<Entry> entries_;
};

}  // namespace vindels
}  // namespace dravo
