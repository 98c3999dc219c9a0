#pragma once
// What the two end screens share, the adventure complete screen and the game over: white
// headers centred on their skin points, and the table of a game's statistics (points, moves,
// the largest avalanche of any level, combs, butterflies and the play time) with its labels.
// Both follow live properties of the screen's property set.
//
//   set_up_header(header_, holder_, "root/game_over/header", "root/headers/@game_over", "header_pos");
//   set_up_statistics_table(table_, holder_, "root/game_over");
//   fill_statistics_table(table_, game.game_stat());
#include <string>

namespace dravo {
namespace kite {
class KitePropertyHolder;
class StringSpot;
class StringTableSpot;
}  // namespace kite

namespace vindels {

class GameStat;

constexpr int kStatisticsRows = 6;
constexpr int kStatisticsColumns = 2;

// The header's text in "root/fonts/headers" (which must exist), white, centred on the skin
// position of `skin_key`; the property `position_property` (default that position) moves it.
void set_up_header(kite::StringSpot& header, kite::KitePropertyHolder& holder, const std::string& skin_key,
                   const std::string& text_id, const std::string& position_property);

// At the skin position of screen name + "/table", in the font screen name + "/table/font"
// (which must exist), white, 6 rows by 2 columns, column 1 right-aligned. The properties
// "row_height", "col_0_width" and "col_1_width" (10 each) and "table_pos" (default the skin
// position) apply at once and on every change.
void set_up_statistics_table(kite::StringTableSpot& table, kite::KitePropertyHolder& holder,
                             const std::string& screen_name);
// The labels in column 0, the values in column 1: plain decimal numbers and the play time as
// format_play_time writes it.
void fill_statistics_table(kite::StringTableSpot& table, const GameStat& stat);

}  // namespace vindels
}  // namespace dravo
