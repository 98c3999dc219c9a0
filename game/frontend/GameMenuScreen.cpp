/*
 * Runs the menu over a level, with buttons for leaving the game, restarting, the options and
 * returning. Leaving and restarting only set a flag and close the menu, so acting on the choice is
 * left to whoever reads the flags. The options open as a modal screen on top, and when the menu is
 * entered again after them it closes itself too.
 */
#include "game/frontend/GameMenuScreen.h"

#include "dravo/kite/ValueParsers.h"
#include "dravo/kite/gui/ScreenSystem.h"
#include "dravo/properties/ValueUpdater.h"
#include "framework/graphics/Image.h"
#include "game/frontend/App.h"
#include "game/frontend/DialogParts.h"
#include "game/frontend/GameContext.h"

namespace dravo {
namespace vindels {
namespace {

const char kName[] = "root/game_menu";
const char kWithoutRestart[] = "/without_restart";
constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;

}  // namespace

// The size is the background picture's, or 800 x 600 without one. It is set at once and is also
// the default of "dimensions", which can resize the root later.
void bind_dialog_size(kite::BasicScreen& screen, kite::KitePropertyHolder& holder) {
  kite::ScreenControl& root = screen.control();
  kite::IntPair size(kWindowWidth, kWindowHeight);
  if (const Kite::Image* background = root.background()) size = kite::IntPair(background->mWidth, background->mHeight);
  root.set_size(math::Dimensions2<int>(size.first, size.second));
  holder.get_int_pair("dimensions", size,
                      properties::make_bound_property_value_updater<math::Dimensions2<int>>(
                          static_cast<kite::Control*>(&root), &kite::Control::set_size));
}

GameMenuScreen::GameMenuScreen(kite::App& app, kite::ScreenSystem& screens, OptionsMaker make_options)
    : BasicScreen(screens, kName),
      push_effect_(*this, app, kArrivalSeconds, ArriveOutsidePushScreenEffect::any_side),
      make_options_(std::move(make_options)),
      holder_(kName) {
  build_buttons(true);
  bind_dialog_size(*this, holder_);
}

// The maker is looked up at each click through a reference to the context, which therefore has to
// outlive the menu.
GameMenuScreen::GameMenuScreen(GameContext& context)
    : GameMenuScreen(context.app(), context.app().screens(), [&context] {
        const FrontEnd& front_end = context.front_end();
        return front_end.make_options_screen ? front_end.make_options_screen(context)
                                             : std::unique_ptr<kite::BasicScreen>();
      }) {}

GameMenuScreen::~GameMenuScreen() = default;

void GameMenuScreen::build_buttons(bool with_restart) {
  // The two layouts read different properties: the exit button's path is
  // "root/game_menu/exit_game" with restart and "root/game_menu/without_restart/exit_game" without
  // it.
  const std::string path = std::string(kName) + (with_restart ? "" : kWithoutRestart);
  // Each new button replaces the old one: the old goes first, so the new one's properties are
  // the only ones bound to its path.
  exit_.reset();
  exit_ = make_dialog_button(control(), path + "/exit_game", "root/buttons/exit_game/@label", [this] {
    // Set before closing, so the choice is already there when the closing is noticed.
    exit_chosen_ = true;
    close_screen();
  });
  restart_.reset();
  if (with_restart) {
    restart_ = make_dialog_button(control(), std::string(kName) + "/restart", "root/buttons/restart/@label", [this] {
      restart_chosen_ = true;
      close_screen();
    });
  }
  options_.reset();
  options_ =
      make_dialog_button(control(), path + "/options", "root/buttons/options_but/@label", [this] { open_options_(); });
  return_.reset();
  return_ = make_dialog_button(control(), path + "/cancel", "root/buttons/return/@label", [this] { close_screen(); });
}

void GameMenuScreen::open_options_() {
  if (!make_options_) return;
  // Held in a member because the stack gets only a reference, and because on_entered tells by it
  // that the options were open.
  options_screen_ = make_options_();
  if (options_screen_) screen_system().request_push_modal_screen(*options_screen_);
}

void GameMenuScreen::on_entered() {
  BasicScreen::on_entered();
  // With no options screen held, this is an ordinary entry and the menu stays open.
  if (!options_screen_) return;
  // The options screen has been popped: it has left the stack and can go now.
  options_screen_.reset();
  close_screen();
}

}  // namespace vindels
}  // namespace dravo
