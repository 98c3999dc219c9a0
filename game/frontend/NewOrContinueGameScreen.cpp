/*
 * Asks whether to start afresh, continue or go back, and reports one choice through close_with_.
 * Continue and return close the dialog directly. A new game takes a detour: on_new_game pushes a
 * message box, on_confirmation only notes a yes, and on_entered acts on it when the dialog is on
 * top again.
 */
#include "game/frontend/NewOrContinueGameScreen.h"

#include "dravo/kite/gui/StaticText.h"
#include "dravo/kite/gui/StringButton.h"
#include "game/frontend/App.h"
#include "game/frontend/DialogParts.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/MessageScreen.h"

namespace dravo {
namespace vindels {
namespace {

const char kName[] = "root/new_or_continue_game";
const char kSurvivalQuestion[] = "root/new_or_continue_game/survival_text";

}  // namespace

NewOrContinueGameScreen::NewOrContinueGameScreen(kite::App& app, kite::ScreenSystem& screens, const std::string& mode,
                                                 ResultCallback on_result)
    : BasicScreen(screens, kName),
      app_(app),
      on_result_(std::move(on_result)),
      push_effect_(*this, app, kArrivalSeconds, ArriveOutsidePushScreenEffect::any_side) {
  const std::string name = kName;
  new_game_ =
      make_dialog_button(control(), name + "/new_game", "root/buttons/new_game/@label", [this] { on_new_game(); });
  continue_ = make_dialog_button(control(), name + "/continue_game", "root/buttons/continue_game/@label",
                                 [this] { on_continue(); });
  return_ = make_dialog_button(control(), name + "/return", "root/buttons/return/@label", [this] { on_return(); });
  question_.reset(new kite::StaticText(&control(), name + "/text"));
  // Any other mode keeps the text the control was made with.
  if (mode == kSurvival) question_->set_text(skin_text(kSurvivalQuestion));
  fit_centred(*question_);
}

NewOrContinueGameScreen::NewOrContinueGameScreen(App& app, const std::string& mode, ResultCallback on_result)
    : NewOrContinueGameScreen(app, app.screens(), mode, std::move(on_result)) {}

NewOrContinueGameScreen::~NewOrContinueGameScreen() = default;

void NewOrContinueGameScreen::on_new_game() {
  std::unique_ptr<MessageScreen> confirmation(new MessageScreen(app_, screen_system(), MessageScreen::yes_no_risky,
                                                                skin_text(std::string(kName) + "/confirmation"),
                                                                [this](int32_t result) { on_confirmation(result); }));
  confirmation_ = std::move(confirmation);
  // The stack is given a reference, so confirmation_ must own the box before this request.
  screen_system().request_push_modal_screen(*confirmation_);
}

int32_t NewOrContinueGameScreen::on_confirmation(int32_t result) {
  // Only a flag is set, because the message box is still running its own on_button here: it has
  // yet to request its pop and must not be deleted. The returned 1 is dropped by the lambda.
  if (result == MessageScreen::yes) confirmed_ = true;
  return 1;
}

void NewOrContinueGameScreen::on_entered() {
  BasicScreen::on_entered();
  // The confirmation has been popped by now.
  confirmation_.reset();
  if (confirmed_) close_with_(new_game);
  // Cleared so that a later entry does not report the new game again. This write follows the
  // result callback, so that callback must not delete the dialog.
  confirmed_ = false;
}

void NewOrContinueGameScreen::close_with_(int32_t choice) {
  screen_system().request_pop_screen();
  if (on_result_) on_result_(choice);
}

}  // namespace vindels
}  // namespace dravo
