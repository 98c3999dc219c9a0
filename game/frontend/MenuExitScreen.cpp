/*
 * Builds the exit dialog with texts from the skin and turns each button press into a request to
 * the screen stack. The buttons' callbacks hold a plain pointer to this object, so it must outlive
 * them, which it does by owning them.
 */
#include "game/frontend/MenuExitScreen.h"

#include "dravo/kite/gui/StaticText.h"
#include "dravo/kite/gui/StringButton.h"
#include "game/frontend/App.h"
#include "game/frontend/DialogParts.h"

namespace dravo {
namespace vindels {
namespace {

const char kName[] = "root/menu_exit";

}  // namespace

MenuExitScreen::MenuExitScreen(kite::App& app, kite::ScreenSystem& screens, boost::function<void()> log_off)
    : BasicScreen(screens, kName),
      on_log_off_(std::move(log_off)),
      push_effect_(*this, app, kArrivalSeconds, ArriveOutsidePushScreenEffect::any_side) {
  const std::string name = kName;
  exit_ = make_dialog_button(control(), name + "/exit", "root/buttons/exit_menu/@label", [this] { on_exit(); });
  log_off_ = make_dialog_button(control(), name + "/logoff", "root/buttons/logoff/@label", [this] { on_log_off(); });
  cancel_ = make_dialog_button(control(), name + "/cancel", "root/buttons/cancel/@label",
                               [this] { screen_system().request_pop_screen(); });
  question_.reset(new kite::StaticText(&control(), name + "/text"));
  fit_centred(*question_);
}

MenuExitScreen::MenuExitScreen(App& app, boost::function<void()> log_off)
    : MenuExitScreen(app, app.screens(), std::move(log_off)) {}

MenuExitScreen::~MenuExitScreen() = default;

void MenuExitScreen::on_log_off() {
  screen_system().request_pop_screen();
  // The pop above is only requested, so this menu still exists while the callback runs. Calling an
  // empty boost::function would throw, hence the test.
  if (on_log_off_) on_log_off_();
}

}  // namespace vindels
}  // namespace dravo
