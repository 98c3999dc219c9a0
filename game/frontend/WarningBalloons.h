#pragma once
// The play screen's warning balloons ("no more moves", tutorial hints): one shows at a time in
// the frame "root/tooltips/warning_baloon", its text centred in "root/tooltips/tooltip/font" in
// black, wrapped at 460 pixels. A new balloon shows with its top edge at the top of the window,
// centred on the property "root/warning_baloon/@center_x" (400): wholly inside the picture from
// its first frame (sliding in from beyond the edge would show its text cut), and its 45 seconds
// run at once. Texts queued while one shows wait in order, and the one showing is cut to 15
// seconds at most.
//
// Time runs in the caller's steps. The root control is borrowed and outlives the balloons.
//
//   WarningBalloons warnings(screen.control());
//   warnings.queue(skin.text("root/tooltips/@no_connection_warning"));
//   each step: warnings.update(dt);
#include <boost/shared_ptr.hpp>
#include <deque>
#include <string>

#include "dravo/math/Point2.h"

namespace dravo {
namespace kite {
class Control;
}  // namespace kite

namespace vindels {

struct TooltipWithDagger;

class WarningBalloons {
 public:
  static constexpr float kDisplaySeconds = 45.0f;
  static constexpr float kQueuedDisplaySeconds = 15.0f;

  explicit WarningBalloons(kite::Control& root);
  ~WarningBalloons();
  WarningBalloons(const WarningBalloons&) = delete;
  WarningBalloons& operator=(const WarningBalloons&) = delete;

  // Shows the text now, or queues it behind the balloon that shows.
  void queue(const std::string& text);
  // Counts the balloon's time; at its end the next text shows.
  void update(float dt);
  bool is_showing() const { return balloon_ != nullptr; }
  // The balloon goes; the queue stays.
  void drop();
  // The balloon and the queue go.
  void clear();

  // The balloon's place in the root (0, 0 without one) and its time left.
  math::Point2<int> position() const;
  float time_left() const { return time_left_; }
  size_t waiting() const { return waiting_.size(); }

 private:
  void show_(const std::string& text);

  kite::Control& root_;
  boost::shared_ptr<TooltipWithDagger> balloon_;
  float time_left_ = kDisplaySeconds;
  std::deque<std::string> waiting_;
};

}  // namespace vindels
}  // namespace dravo
