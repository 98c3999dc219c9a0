#pragma once
// A hint balloon that appears once its owner has been idle long enough: the owner advances it
// every step, and when the time counted reaches the delay the maker is asked for the balloon,
// which goes straight into the application's widget manager, above every screen. The hint
// fires once per count: it rests, balloon or not, until `hide` starts the count again. It never
// takes its balloon down on input; the owner hides it.
//
// Ownership: the application is borrowed and outlives the hint; the hint shares the balloon
// with the maker's result and takes it out of the widget manager when it hides or goes.
//
//   DelayedHint hint(app, 2.0f, [this] { return make_locations_hint(); });
//   every step while idle: hint.update(dt);
//   on leaving:            hint.hide();
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace dravo {
namespace kite {
class Control;
}  // namespace kite

namespace vindels {

class App;

class DelayedHint {
 public:
  // The balloon, already placed in window coordinates; an empty result shows nothing. The
  // maker may change the hint's delay while it runs.
  using Maker = boost::function<boost::shared_ptr<kite::Control>()>;

  DelayedHint(App& app, float delay_seconds, Maker maker);
  // Takes a balloon still shown off the screen.
  ~DelayedHint();
  DelayedHint(const DelayedHint&) = delete;
  DelayedHint& operator=(const DelayedHint&) = delete;

  // Counts the step; the balloon is made at the first step at which the time counted is not
  // below the delay. Nothing while a balloon shows or once the count has run out.
  void update(float dt);
  // The balloon leaves the screen and the count starts again from 0.
  void hide();
  // Takes effect for the count under way.
  void set_delay(float seconds) { delay_ = seconds; }

  float delay() const { return delay_; }
  float elapsed() const { return elapsed_; }
  // Empty while none shows.
  const boost::shared_ptr<kite::Control>& balloon() const { return balloon_; }

 private:
  void show();
  void take_down();

  App& app_;
  float delay_;
  float elapsed_ = 0;
  boost::shared_ptr<kite::Control> balloon_;
  Maker maker_;
};

}  // namespace vindels
}  // namespace dravo
