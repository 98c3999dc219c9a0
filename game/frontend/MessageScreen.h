#pragma once
// The front end's one message box, "root/message_screen": a text with OK, or with Yes and No.
// The button that closes it is reported to the caller's result callback, while the box is still
// the top screen; then the box asks to be popped (the pop names no screen: whatever is on top
// at the stack's next step goes). Escape answers OK or No, Enter OK or Yes; a question whose
// Yes loses something (yes_no_risky) answers No to Enter too, so that a hurried key keeps it.
//
// The text is wrapped in the skin's box "root/message_screen/text" (its position, size and
// colour) and centred in it; a text taller than the box grows evenly upwards and downwards. The
// font "root/message_screen/font" must exist: the skin throws without it.
//
// The caller owns the box and pushes it modal; it slides in from a side drawn at random.
//
//   message_ = std::make_unique<MessageScreen>(app, MessageScreen::yes_no, skin_text("..."),
//                                              [this](int32_t answer) { confirmed_ = answer == MessageScreen::yes; });
//   app.screens().request_push_modal_screen(*message_);
#include <boost/function.hpp>
#include <cstdint>
#include <memory>
#include <string>

#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/TextSpot.h"
#include "game/frontend/PushScreenEffects.h"

namespace dravo {
namespace kite {
class App;
class StringButton;
}  // namespace kite

namespace vindels {

class App;

class MessageScreen : public kite::BasicScreen {
 public:
  enum ButtonSet : int32_t { ok_only = 0, yes_no = 1, yes_no_risky = 2 };
  enum Result : int32_t { ok = 0, yes = 1, no = 2 };
  using ResultCallback = boost::function<void(int32_t)>;
  static constexpr float kArrivalSeconds = 0.15f;

  // A button set other than these throws std::runtime_error "unknown button set type", and no
  // box is made. The callback may be empty.
  MessageScreen(kite::App& app, kite::ScreenSystem& screens, int32_t buttons, const std::string& text,
                ResultCallback on_result);
  // On the game application's screen stack.
  MessageScreen(App& app, int32_t buttons, const std::string& text, ResultCallback on_result);
  ~MessageScreen() override;

  // The result goes to the callback, then the pop is requested.
  void on_button(int32_t result);
  void on_escape_key() override { on_button(buttons_ == ok_only ? ok : no); }
  void on_enter_key() override { on_button(buttons_ == ok_only ? ok : buttons_ == yes_no ? yes : no); }
  void draw(Kite::Graphics* g) override { message_.draw_spot(g); }
  boost::shared_ptr<kite::PushScreenEffect> create_push_effect() override { return borrow_effect(push_effect_); }

  int32_t button_set() const { return buttons_; }
  const kite::TextSpot& message() const { return message_; }
  kite::StringButton& ok_button() const { return *ok_; }
  kite::StringButton& yes_button() const { return *yes_; }
  kite::StringButton& no_button() const { return *no_; }

 private:
  void lay_out_message_(const std::string& text);

  ResultCallback on_result_;
  int32_t buttons_;
  kite::TextSpot message_;
  std::unique_ptr<kite::StringButton> ok_;
  std::unique_ptr<kite::StringButton> yes_;
  std::unique_ptr<kite::StringButton> no_;
  ArriveOutsidePushScreenEffect push_effect_;
};

}  // namespace vindels
}  // namespace dravo
