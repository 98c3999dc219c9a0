/*
 * Turns the GUI layer's cursor events into a button's state changes, sounds and clicks. Moves,
 * presses and releases all enter through handle, which tests them against one hit test and flips
 * the mouse-over and pressed flags before calling the matching state operation. The constructor
 * reads the optional hit mask and sound path from the skin once, so a button built while there is
 * no skin has neither.
 */
#include "dravo/kite/gui/BasicButton.h"

#include "dravo/TextSubstitutions.h"
#include "dravo/kite/Sounds.h"
#include "dravo/kite/gui/Skin.h"
#include "framework/app/KiteAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

namespace dravo {
namespace kite {

BasicButton::BasicButton(Control* parent, const std::string& key) : Control(parent, key) {
  if (const Skin* skin = Skin::instance()) {
    // The mask is drawn onto a cleared image the button owns, so that hit_test can read its alpha;
    // without a mask the whole control is hit.
    if (Kite::Image* mask = skin->find_image(key + "/input_mask")) {
      hit_mask_.reset(new Kite::MemoryImage());
      hit_mask_->Create(mask->mWidth, mask->mHeight);
      hit_mask_->Clear();
      Kite::Graphics g(hit_mask_.get());
      g.DrawImage(mask, 0, 0);
    }
    if (skin->has_attribute(key + "/sound", "path")) sound_path_ = skin->path(key + "/sound");
  }
  set_hand_cursor(true);
}

// Defined here because the header only declares MemoryImage, and deleting the mask needs the full
// type.
BasicButton::~BasicButton() = default;

boost::shared_ptr<Control> BasicButton::tooltip() const {
  return mouse_over_ ? Control::tooltip() : boost::shared_ptr<Control>();
}

// Position is not checked here: a move off the button and a release elsewhere must still reach
// handle to reset the flags.
EventResult BasicButton::wants(events::Event& event) { return dynamic_cast<CursorEvent*>(&event) != nullptr; }

EventResult BasicButton::handle(events::Event& event) {
  if (auto* move = dynamic_cast<PositionEvent*>(&event)) {
    const bool taken = event.handler() != nullptr;
    on_position_(move->position(), taken);
    return mouse_over_ && !taken;
  }
  if (auto* press = dynamic_cast<SelectPressEvent*>(&event)) {
    if (event.handler() || !hit_test(press->position())) return false;
    pressed_ = !pressed_;
    if (pressed_) {
      on_selected();
    } else {
      on_deselected();
    }
    return true;
  }
  if (auto* release = dynamic_cast<SelectReleaseEvent*>(&event)) {
    if (!pressed_) return false;
    // The flag goes first, so that the released look does not read the button as pressed.
    pressed_ = false;
    on_deselected();
    if (hit_test(release->position()) && callback_) callback_();
    return true;
  }
  return false;
}

void BasicButton::on_position_(const math::Point2<int>& point, bool taken) {
  const bool over = hit_test(point);
  // A move that another control took counts as leaving, even with the pointer inside.
  if (!over || taken) {
    if (mouse_over_) {
      mouse_over_ = false;
      on_deactivated();
    }
  } else if (!mouse_over_) {
    mouse_over_ = true;
    on_activated();
  }
  if (tracking_hand_ && !taken) track_hand_(over);
}

void BasicButton::track_hand_(bool over) {
  if (over == hand_shown_) return;
  hand_shown_ = over;
  if (Kite::gApp) Kite::gApp->SelectCursor(over ? kHandCursor : kArrowCursor);
}

void BasicButton::enable_hand_cursor() {
  set_hand_cursor(false);
  // The hand over the whole control is turned off first, leaving the cursor to track_hand_.
  tracking_hand_ = true;
}

bool BasicButton::hit_test(const math::Point2<int>& point) const {
  if (!contains(point)) return false;
  if (!hit_mask_) return true;
  const math::Point2<int> origin = absolute_position();
  const int x = point.x - origin.x;
  const int y = point.y - origin.y;
  if (x >= hit_mask_->mWidth || y >= hit_mask_->mHeight) return false;
  // Pixels lie row by row: in a mask 40 wide, offset (3, 2) is index 2 * 40 + 3 = 83.
  const uint32_t pixel = const_cast<Kite::MemoryImage&>(*hit_mask_).GetPixels()[y * hit_mask_->mWidth + x];
  return (pixel >> 24) != 0;
}

// A path "click_%state%" with state "selected" gives "click_selected".
std::string BasicButton::state_sound_name(const std::string& state) const {
  if (sound_path_.empty()) return std::string();
  TextSubstitutions substitutions;
  substitutions.set("%state%", state.c_str());
  std::string name = sound_path_;
  substitutions.apply(name);
  return name;
}

void BasicButton::play_state_sound(const std::string& state) {
  if (!sound_path_.empty()) (void)play_sound(state_sound_name(state), false);
}

void BasicButton::on_selected() { play_state_sound("selected"); }
void BasicButton::on_deselected() { play_state_sound("deselected"); }
void BasicButton::on_activated() { play_state_sound("activated"); }
void BasicButton::on_deactivated() { play_state_sound("deactivated"); }

}  // namespace kite
}  // namespace dravo
