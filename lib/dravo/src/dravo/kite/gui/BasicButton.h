#pragma once
// The base of every button: follows the mouse over it and its pressed state from the GUI
// layer's cursor events, calls its click function on a release over it, plays a state sound
// at each change ("<key>/sound" "path", where "%state%" becomes "activated", "deactivated",
// "selected" or "deselected"), may limit its hit area to the opaque pixels of
// "<key>/input_mask", and shows the hand cursor.
//
// A press that an earlier (higher) control took does not press the button; a release anywhere
// releases a pressed button, and only a release over it clicks. The state operations run in
// this order of transitions and may be overridden to change the look.
//
//   BasicButton ok(&screen.control(), "root/dialog/ok");
//   ok.set_callback([&] { screen.screen_system().request_pop_screen(); });
#include <boost/function.hpp>
#include <memory>
#include <string>

#include "dravo/kite/gui/Control.h"

namespace Kite {
class MemoryImage;
}

namespace dravo {
namespace kite {

class BasicButton : public Control {
 public:
  // Cursor ids of the application.
  static constexpr int kArrowCursor = 0;
  static constexpr int kHandCursor = 1;

  BasicButton(Control* parent, const std::string& key);
  ~BasicButton() override;

  // The tooltip only while the mouse is over the button.
  boost::shared_ptr<Control> tooltip() const override;
  // Every cursor event.
  EventResult wants(events::Event& event) override;
  EventResult handle(events::Event& event) override;

  // Pressed, released, mouse came over, mouse left; each plays its state sound.
  virtual void on_selected();
  virtual void on_deselected();
  virtual void on_activated();
  virtual void on_deactivated();

  void set_callback(const boost::function<void()>& callback) { callback_ = callback; }
  // The hand shows only while the mouse is over a hit pixel (for buttons with a hit mask)
  // instead of over the whole control.
  void enable_hand_cursor();
  bool is_pressed() const { return pressed_; }
  bool is_mouse_over() const { return mouse_over_; }
  // With hand tracking: whether the button shows the hand now.
  bool is_hand_shown() const { return hand_shown_; }
  // In application coordinates: inside the control and, with a hit mask, on a pixel of it
  // whose alpha is not 0.
  bool hit_test(const math::Point2<int>& point) const;
  // Plays the state sound (nothing without a sound path).
  void play_state_sound(const std::string& state);
  // The sound path with "%state%" replaced; empty without a sound path.
  std::string state_sound_name(const std::string& state) const;
  const std::string& sound_path() const { return sound_path_; }
  const Kite::MemoryImage* hit_mask() const { return hit_mask_.get(); }

 private:
  void on_position_(const math::Point2<int>& point, bool taken);
  void track_hand_(bool over);

  boost::function<void()> callback_;
  bool pressed_ = false;
  bool mouse_over_ = false;
  std::unique_ptr<Kite::MemoryImage> hit_mask_;
  std::string sound_path_;
  bool tracking_hand_ = false;
  bool hand_shown_ = false;
};

}  // namespace kite
}  // namespace dravo
