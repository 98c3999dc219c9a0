#pragma once
// What the goldens of the main menu's dialogs share: the game's data with "Common" loaded and
// the main menu's screen at the bottom of the stack for the dialogs to show over, and the
// statistics of a game of one level for the screens that end a game.
#include <cstdint>
#include <memory>

#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/Skin.h"
#include "game/rules/EngineFakes.h"
#include "game/rules/GameStat.h"
#include "tests/game/frontend/ScreenAppFixture.h"

namespace frontend_test {

class MenuDialogGoldensFixture : public PackScreensFixture {
 protected:
  // The main menu's screen made before "Common" is loaded finds no picture: the dialogs show
  // over black.
  enum class Ground { black, main_menu };

  explicit MenuDialogGoldensFixture(Ground ground = Ground::main_menu) : ground_(ground) {}
  void SetUp() override {
    PackScreensFixture::SetUp();
    if (IsSkipped()) return;
    if (ground_ == Ground::black) make_backdrop();
    dravo::kite::Skin::instance()->load_resources("Common");
    if (ground_ == Ground::main_menu) make_backdrop();
    screens().request_push_screen(*backdrop);
    screens().update();
  }

  // The game's statistics after one level with these counters, played for `seconds`.
  const dravo::vindels::GameStat& one_level_game(int32_t points, int32_t moves, int32_t best_chain, int32_t combs,
                                                 int32_t butterflies, float seconds) {
    dravo::vindels::LevelStat level;
    level.points = points;
    level.moves = moves;
    level.best_chain = best_chain;
    level.combs = combs;
    level.butterflies = butterflies;
    stat.add_level_stat(level);
    stat.set_play_time(seconds);
    return stat;
  }

  std::unique_ptr<dravo::kite::BasicScreen> backdrop;
  rules_test::TestGame game;
  dravo::vindels::GameStat stat{game};

 private:
  void make_backdrop() { backdrop.reset(new dravo::kite::BasicScreen(screens(), "root/main_menu")); }

  Ground ground_;
};

}  // namespace frontend_test
