/*
 * Turns a level record into a level object by looking its mode up in a fixed table of maker
 * functions. create_level fetches the record, walks the table to the first matching name and calls
 * that entry's maker. The makers share one signature, so a kind that needs a check before
 * construction can put its own function in the table, as find_pairs does.
 */
#include "game/rules/LevelFactory.h"

#include <array>
#include <utility>

#include "dravo/LogChannels.h"
#include "dravo/StreamLog.h"
#include "game/rules/ClearCoverLevel.h"
#include "game/rules/FairyLevel.h"
#include "game/rules/FindPairsLevel.h"
#include "game/rules/Game.h"
#include "game/rules/GatherVindelsLevel.h"
#include "game/rules/Level.h"
#include "game/rules/PuzzleLevel.h"
#include "game/rules/ShootVindelsLevel.h"
#include "game/rules/SurvivalLevel.h"

namespace dravo {
namespace vindels {
namespace {

// Gives each level class a plain function of the same type, since a constructor's address cannot
// be stored in the table.
template <class L>
std::unique_ptr<Level> make(Game& game, const LevelRecord& record) {
  return std::make_unique<L>(game, record);
}

// A board the pictures cannot be dealt on in pairs makes no level.
std::unique_ptr<Level> make_find_pairs(Game& game, const LevelRecord& record) {
  // The check comes before construction, so no level is built on a bad board: 5 x 3 gives 15
  // spots, an odd number, and the caller gets null and a logged warning.
  if (!FindPairsLevel::is_playable_board(record.board_dim_columns, record.board_dim_rows)) {
    io::log_line(warning_channel(), "levels: find-pairs level ", record.index, " of \"", record.location,
                 "\" has board_dim ", record.board_dim_columns, " x ", record.board_dim_rows,
                 ", not an even number of spots from 2 to ", FindPairsLevel::kMaxSpots);
    return nullptr;
  }
  return make<FindPairsLevel>(game, record);
}

// A new kind needs one entry here; its mode has to equal the text in the record, including case.
struct Kind {
  const char* mode;
  std::unique_ptr<Level> (*make)(Game&, const LevelRecord&);
};

// The order in which the modes are compared; a kind not built yet makes no level.
const std::array<Kind, 8>& kinds() {
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid.
  static const std::array<Kind, 8> table{{{"gather_vindels", make<GatherVindelsLevel>},
                                          {"clear_weed", make<ClearWeedLevel>},
                                          {"clear_web", make<ClearWebLevel>},
                                          {"fairy", make<FairyLevel>},
                                          {"puzzle", make<PuzzleLevel>},
                                          {"shoot_vindels", make<ShootVindelsLevel>},
                                          {"find_pairs", make_find_pairs},
                                          {"survival", make<SurvivalLevel>}}};
  return table;
}

}  // namespace

std::unique_ptr<Level> create_level(Game& game, const std::string& location, int32_t index) {
  const LevelsDescription& levels = game.levels_description();
  // Only the upper bound is tested here; an index of -1 passes and is left for the level lookup to
  // reject.
  if (index >= levels.level_count(location)) return nullptr;
  const LevelRecord& record = levels.level(location, index);
  for (const Kind& kind : kinds()) {
    // The first match decides the result, even when its maker returns null.
    if (record.mode == kind.mode) return kind.make ? kind.make(game, record) : nullptr;
  }
  return nullptr;
}

}  // namespace vindels
}  // namespace dravo
