#pragma once
// The end of a survival game, "root/game_over": a header and a table of the game's statistics
// (points, moves, the largest avalanche of any level, combs, butterflies and the play time),
// read once when the screen is made. OK, Enter and Escape close it; it slides in from a side
// chosen anew at every push.
//
// Live properties of "root/game_over", each applied at once and on every change: "dimensions",
// "header_pos" (the point the header is centred on), "row_height", "col_0_width",
// "col_1_width" and "table_pos". The values are right-aligned in their column.
//
//   over = std::make_unique<GameOverScreen>(app, game.game_stat());
//   app.screens().request_push_modal_screen(*over);
#include <boost/shared_ptr.hpp>

#include "dravo/kite/KitePropertyHolder.h"
#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/StringButton.h"
#include "dravo/kite/gui/StringSpot.h"
#include "dravo/kite/gui/StringTableSpot.h"
#include "game/frontend/EndScreenParts.h"
#include "game/frontend/PushScreenEffects.h"

namespace dravo {
namespace kite {
class App;
}  // namespace kite

namespace vindels {

class GameStat;

class GameOverScreen : public kite::BasicScreen {
 public:
  static constexpr float kArrivalSeconds = 0.15f;
  static constexpr int kRows = kStatisticsRows;

  // The statistics are read here and not kept.
  GameOverScreen(kite::App& app, const GameStat& stat);
  ~GameOverScreen() override;

  void on_escape_key() override { close_screen_(); }
  void on_enter_key() override { close_screen_(); }
  void draw(Kite::Graphics* g) override;
  boost::shared_ptr<kite::PushScreenEffect> create_push_effect() override { return borrow_effect(push_effect_); }

  kite::StringButton& ok_button() { return ok_; }
  const kite::StringSpot& header() const { return header_; }
  const kite::StringTableSpot& table() const { return table_; }

 private:
  void close_screen_() { screen_system().request_pop_screen(); }

  kite::StringButton ok_;
  ArriveOutsidePushScreenEffect push_effect_;
  kite::StringSpot header_;
  kite::StringTableSpot table_;
  kite::KitePropertyHolder holder_;
};

}  // namespace vindels
}  // namespace dravo
