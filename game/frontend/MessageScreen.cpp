/*
 * Makes a dialog with three buttons, shows those its button set calls for and centres the wrapped
 * text in the skin's box. A click, Enter or Escape ends in on_button, which hands the result to
 * the caller before it asks the stack for a pop. The text is laid out once, in the constructor.
 */
#include "game/frontend/MessageScreen.h"

#include <stdexcept>

#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/StringButton.h"
#include "game/frontend/App.h"
#include "game/frontend/DialogParts.h"

namespace dravo {
namespace vindels {
namespace {

const char kName[] = "root/message_screen";

int32_t checked_button_set(int32_t buttons) {
  if (buttons != MessageScreen::ok_only && buttons != MessageScreen::yes_no && buttons != MessageScreen::yes_no_risky)
    throw std::runtime_error("unknown button set type");
  return buttons;
}

}  // namespace

MessageScreen::MessageScreen(kite::App& app, kite::ScreenSystem& screens, int32_t buttons, const std::string& text,
                             ResultCallback on_result)
    : BasicScreen(screens, kName),
      on_result_(std::move(on_result)),
      buttons_(checked_button_set(buttons)),
      push_effect_(*this, app, kArrivalSeconds, ArriveOutsidePushScreenEffect::any_side) {
  const std::string name = kName;
  ok_ = make_dialog_button(control(), name + "/ok", "root/buttons/ok/@label", [this] { on_button(ok); });
  yes_ = make_dialog_button(control(), name + "/yes", "root/buttons/yes/@label", [this] { on_button(yes); });
  no_ = make_dialog_button(control(), name + "/no", "root/buttons/no/@label", [this] { on_button(no); });
  // The hidden buttons are made all the same, so the accessors can dereference each pointer
  // whatever the set.
  ok_->set_visible(buttons_ == ok_only);
  yes_->set_visible(buttons_ != ok_only);
  no_->set_visible(buttons_ != ok_only);
  lay_out_message_(text);
}

MessageScreen::MessageScreen(App& app, int32_t buttons, const std::string& text, ResultCallback on_result)
    : MessageScreen(app, app.screens(), buttons, text, std::move(on_result)) {}

MessageScreen::~MessageScreen() = default;

void MessageScreen::lay_out_message_(const std::string& text) {
  const kite::Skin& skin = *kite::Skin::instance();
  const std::string box = std::string(kName) + "/text";
  const math::Point2<int> at = skin.position(box);
  const math::Dimensions2<int> size = skin.dimensions(box);
  message_.set_position(at);
  message_.set_size(size);
  message_.set_font(skin.font(std::string(kName) + "/font"));
  message_.set_color(skin.color(box));
  message_.set_text(text);
  message_.layout();
  const math::Dimensions2<int> block = message_.size();
  // The corner and size read from the skin are used here, not the spot's own, which layout() may
  // have changed. With a box at y 50 that is 80 high and a block of 120, the top is 50 + (80 -
  // 120) / 2 = 30.
  message_.set_position(
      math::Point2<int>(at.x + (size.width - block.width) / 2, at.y + (size.height - block.height) / 2));
}

void MessageScreen::on_button(int32_t result) {
  // The box is used again after the callback returns, so the callback must not delete it.
  if (on_result_) on_result_(result);
  screen_system().request_pop_screen();
}

}  // namespace vindels
}  // namespace dravo
