#pragma once
// The dialog shown on the adventure map when the adventure has been played to its end,
// "root/adventure_complete_screen": two header lines and the table of the whole adventure's
// statistics (EndScreenParts.h), read once when the dialog is made. OK, Enter and Escape close
// it; what follows is the map's affair. It slides in from a side drawn at random.
//
// Live properties of "root/adventure_complete_screen", each applied at once and on every
// change: "dimensions", "header_1_pos" and "header_2_pos" (the points the headers are centred
// on), "row_height", "col_0_width", "col_1_width" and "table_pos".
//
//   complete_ = std::make_unique<AdventureCompleteScreen>(context);
//   app.screens().request_push_modal_screen(*complete_);
#include <boost/shared_ptr.hpp>

#include "dravo/kite/KitePropertyHolder.h"
#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/StringButton.h"
#include "dravo/kite/gui/StringSpot.h"
#include "dravo/kite/gui/StringTableSpot.h"
#include "game/frontend/PushScreenEffects.h"

namespace dravo {
namespace kite {
class App;
}  // namespace kite

namespace vindels {

class GameContext;
class GameStat;

class AdventureCompleteScreen : public kite::BasicScreen {
 public:
  static constexpr float kArrivalSeconds = 0.15f;

  // The statistics are read here and not kept.
  AdventureCompleteScreen(kite::App& app, const GameStat& stat);
  // Of the context's game, which must exist.
  explicit AdventureCompleteScreen(GameContext& context);
  ~AdventureCompleteScreen() override;

  void on_escape_key() override { close_screen_(); }
  void on_enter_key() override { close_screen_(); }
  void draw(Kite::Graphics* g) override;
  boost::shared_ptr<kite::PushScreenEffect> create_push_effect() override { return borrow_effect(push_effect_); }

  kite::StringButton& ok_button() { return ok_; }
  const kite::StringSpot& header_1() const { return header_1_; }
  const kite::StringSpot& header_2() const { return header_2_; }
  const kite::StringTableSpot& table() const { return table_; }

 private:
  void close_screen_() { screen_system().request_pop_screen(); }

  kite::StringButton ok_;
  ArriveOutsidePushScreenEffect push_effect_;
  kite::StringSpot header_1_;
  kite::StringSpot header_2_;
  kite::StringTableSpot table_;
  kite::KitePropertyHolder holder_;
};

}  // namespace vindels
}  // namespace dravo
