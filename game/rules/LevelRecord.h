#pragma once
// The description of one level and of one location as the level descriptions give them: plain
// values, read once and then only looked at. The board record doubles as the puzzle map (which
// has no bonuses).
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/rules/Position.h"

namespace dravo {
namespace vindels {

struct BoardRecord {
  int32_t width = 0;
  int32_t height = 0;
  int32_t position_x = 0;
  int32_t position_y = 0;
  int32_t dimensions_width = 0;
  int32_t dimensions_height = 0;
  // One flag word per cell, row by row. A list shorter than width x height is allowed: the
  // readers of the board treat the missing words as holes (see flag_word).
  std::vector<int32_t> cells;
  std::map<Position, std::string> bonuses;
};

// The flag word of a cell; 0 (a hole) past the end of the list.
inline int32_t flag_word(const BoardRecord& board, int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < board.cells.size()
             ? board.cells[static_cast<std::size_t>(index)]
             : 0;
}

struct LevelRecord {
  std::string location;
  std::string background;
  int32_t index = -1;
  BoardRecord board;
  BoardRecord puzzle_map;
  int32_t vindels_count = 0;
  std::string vindels_set;
  std::string skin_size_set;
  std::string mode;
  int32_t count = 0;
  float percent = 0.0f;
  float ill = 0.0f;
  float grass = 0.0f;
  int32_t turns_to_ill = 0;
  int32_t dec_turns = 0;
  int32_t dead_limit = 0;
  int32_t combs = 0;
  int32_t butterfly = 0;
  std::string fairy_type = "red";
  float time = 300.0f;
  int32_t shoot = 1;
  std::set<std::string> deny_local_bonus;
  int32_t board_dim_columns = 4;
  int32_t board_dim_rows = 4;
  bool large_selection = false;
  // Comb kind name to the number still to order.
  std::map<std::string, int32_t> comb_set;
};

// The vindel image set of the level's cell skin: the record's "vindels_set", except that
// find-pairs levels always show the "sad" set.
inline std::string cell_image_set(const LevelRecord& record) {
  return record.mode == "find_pairs" ? std::string("sad") : record.vindels_set;
}

// One location of a game: its levels in file order and the name lists its completion applies.
struct LocationRecord {
  std::string name;
  std::string map;
  std::vector<LevelRecord> levels;
  std::vector<std::string> disable;
  std::vector<std::string> enable;
  std::vector<std::string> enable_bonuses;
  std::vector<std::string> bonus_prize;
  int32_t money_prize = 0;
  std::string enable_mode;
  std::vector<std::string> enable_local_bonus;
  std::vector<std::string> on_all_complete;
};

}  // namespace vindels
}  // namespace dravo
