// The level descriptions reader on arbitrary files: every board it keeps has a grid the game
// can hold, and every level of a location knows its place.
#include "game/rules/LevelsDescription.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzInputFile.h"
#include "dravo/LogRule.h"

namespace {

void check_board(const dravo::vindels::BoardRecord& board) {
  if (board.width < 0 || board.height < 0) std::abort();
  if (int64_t{board.width} * board.height > dravo::vindels::kMaxBoardCells) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    dravo::limit_log_levels(dravo::log_all_kinds, -2147483647);
    return true;
  }();
  (void)quiet;
  const std::string input = kite_fuzz::WriteInputFile(data, size, ".xml");
  const auto levels = dravo::vindels::load_levels_description("root/adventure", input);
  for (const auto& board : levels.boards()) check_board(board.second);
  for (const auto& map : levels.puzzle_maps()) check_board(map.second);
  for (const auto& location : levels.locations()) {
    const int32_t count = levels.level_count(location.first);
    for (int32_t i = 0; i < count; ++i) {
      const auto& level = levels.level(location.first, i);
      if (level.index != i || level.location != location.first) std::abort();
      check_board(level.board);
    }
  }
  return 0;
}
