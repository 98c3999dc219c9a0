#pragma once
// The question the game context asks when the player starts a mode that has a saved game,
// "root/new_or_continue_game": a new game (after a yes/no confirmation), the saved game, or
// back. The question names the mode: the text "root/new_or_continue_game/text" for the
// adventure, "root/new_or_continue_game/survival_text" for survival. The choice goes to the
// result callback as 0 new game, 1 continue, 2 return, always while the dialog is still on the
// stack: it asks to be popped first, the pop comes at the stack's next step. "No" in the
// confirmation leaves the question open with nothing reported.
//
// The game context owns the dialog and pushes it modal; it slides in from a side drawn at
// random.
//
//   dialog_ = std::make_unique<NewOrContinueGameScreen>(app, kSurvival, [this](int32_t c) { ... });
//   app.screens().request_push_modal_screen(*dialog_);
#include <boost/function.hpp>
#include <cstdint>
#include <memory>
#include <string>

#include "dravo/kite/gui/BasicScreen.h"
#include "game/frontend/PushScreenEffects.h"

namespace dravo {
namespace kite {
class App;
class StaticText;
class StringButton;
}  // namespace kite

namespace vindels {

class App;
class MessageScreen;

class NewOrContinueGameScreen : public kite::BasicScreen {
 public:
  enum Choice : int32_t { new_game = 0, continue_game = 1, go_back = 2 };
  using ResultCallback = boost::function<void(int32_t)>;
  static constexpr float kArrivalSeconds = 0.15f;

  // The mode of the saved game: "adventure" or "survival".
  NewOrContinueGameScreen(kite::App& app, kite::ScreenSystem& screens, const std::string& mode,
                          ResultCallback on_result);
  NewOrContinueGameScreen(App& app, const std::string& mode, ResultCallback on_result);
  ~NewOrContinueGameScreen() override;

  // Asks for a confirmation (yes/no) over the dialog.
  void on_new_game();
  // The confirmation's answer: yes is remembered for the dialog's next entry.
  int32_t on_confirmation(int32_t result);
  void on_continue() { close_with_(continue_game); }
  void on_return() { close_with_(go_back); }
  // Back on top after the confirmation: a yes closes the dialog with a new game.
  void on_entered() override;
  void on_escape_key() override { on_return(); }
  boost::shared_ptr<kite::PushScreenEffect> create_push_effect() override { return borrow_effect(push_effect_); }

  kite::StringButton& new_game_button() const { return *new_game_; }
  kite::StringButton& continue_button() const { return *continue_; }
  kite::StringButton& return_button() const { return *return_; }
  kite::StaticText& question() const { return *question_; }
  // The confirmation while it is open; null otherwise.
  MessageScreen* confirmation() const { return confirmation_.get(); }

 private:
  void close_with_(int32_t choice);

  kite::App& app_;
  ResultCallback on_result_;
  std::unique_ptr<kite::StringButton> new_game_;
  std::unique_ptr<kite::StringButton> continue_;
  std::unique_ptr<kite::StringButton> return_;
  std::unique_ptr<kite::StaticText> question_;
  ArriveOutsidePushScreenEffect push_effect_;
  std::unique_ptr<MessageScreen> confirmation_;
  bool confirmed_ = false;
};

}  // namespace vindels
}  // namespace dravo
