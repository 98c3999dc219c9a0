/*
 * Builds the dialog in one pass: the constructor ties its size to the property holder, wires the
 * OK button, then sets up two headers and a table before filling that table from the statistics
 * handed in. Drawing then needs only those three spots. The button closes the dialog the same way
 * as the keys do, by asking the screen system for a pop.
 */
#include "game/frontend/AdventureCompleteScreen.h"

#include <stdexcept>
#include <string>

#include "dravo/kite/gui/App.h"
#include "dravo/kite/gui/ScreenSystem.h"
#include "game/frontend/App.h"
#include "game/frontend/DialogParts.h"
#include "game/frontend/EndScreenParts.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/GameMenuScreen.h"
#include "game/rules/Game.h"

namespace dravo {
namespace vindels {
namespace {

const char kName[] = "root/adventure_complete_screen";

std::string key(const char* part) { return std::string(kName) + part; }

const GameStat& stat_of(GameContext& context) {
  Game* game = context.game();
  // Thrown while the delegating constructor's arguments are evaluated, so no part of the screen
  // has been built yet.
  if (!game) throw std::logic_error("The adventure complete screen needs a game");
  return game->game_stat();
}

}  // namespace

AdventureCompleteScreen::AdventureCompleteScreen(kite::App& app, const GameStat& stat)
    : BasicScreen(*app.screen_system(), kName),
      ok_(&control(), key("/ok"), kNormalButtonStyle),
      push_effect_(*this, app, kArrivalSeconds, ArriveOutsidePushScreenEffect::any_side),
      holder_(kName) {
  bind_dialog_size(*this, holder_);
  ok_.set_callback([this] { close_screen_(); });
  ok_.set_text(skin_text("root/buttons/ok/@label"));
  // The headers and the table share holder_, which is declared after them and so is destroyed
  // first, while they still exist.
  set_up_header(header_1_, holder_, key("/header_1"), "root/headers/@adventure_complete_1", "header_1_pos");
  set_up_header(header_2_, holder_, key("/header_2"), "root/headers/@adventure_complete_2", "header_2_pos");
  set_up_statistics_table(table_, holder_, kName);
  fill_statistics_table(table_, stat);
}

AdventureCompleteScreen::AdventureCompleteScreen(GameContext& context)
    : AdventureCompleteScreen(context.app(), stat_of(context)) {}

AdventureCompleteScreen::~AdventureCompleteScreen() = default;

void AdventureCompleteScreen::draw(Kite::Graphics* g) {
  header_1_.draw_spot(g);
  header_2_.draw_spot(g);
  table_.draw_spot(g);
}

}  // namespace vindels
}  // namespace dravo
