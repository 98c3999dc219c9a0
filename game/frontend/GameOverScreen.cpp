/*
 * Fills the end dialog once, in the constructor, and afterwards only draws the header and the
 * table. The OK button and both key handlers end in the same pop request. holder_ is declared
 * last, so it is destroyed before the header and the table it lays out.
 */
#include "game/frontend/GameOverScreen.h"

#include <string>

#include "dravo/kite/gui/App.h"
#include "dravo/kite/gui/ScreenSystem.h"
#include "game/frontend/DialogParts.h"
#include "game/frontend/EndScreenParts.h"
#include "game/frontend/GameMenuScreen.h"

namespace dravo {
namespace vindels {
namespace {

const char kName[] = "root/game_over";

// Puts a part under this screen's root: "/ok" becomes "root/game_over/ok".
std::string key(const char* part) { return std::string(kName) + part; }

}  // namespace

GameOverScreen::GameOverScreen(kite::App& app, const GameStat& stat)
    : BasicScreen(*app.screen_system(), kName),
      ok_(&control(), key("/ok"), kNormalButtonStyle),
      push_effect_(*this, app, kArrivalSeconds, ArriveOutsidePushScreenEffect::any_side),
      holder_(kName) {
  ok_.set_text(skin_text("root/buttons/ok/@label"));
  ok_.set_callback([this] { close_screen_(); });
  bind_dialog_size(*this, holder_);
  set_up_header(header_, holder_, key("/header"), "root/headers/@game_over", "header_pos");
  set_up_statistics_table(table_, holder_, kName);
  fill_statistics_table(table_, stat);
}

GameOverScreen::~GameOverScreen() = default;

void GameOverScreen::draw(Kite::Graphics* g) {
  header_.draw_spot(g);
  table_.draw_spot(g);
}

}  // namespace vindels
}  // namespace dravo
