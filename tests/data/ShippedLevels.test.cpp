// Every shipped level of both games made as the game makes it, over the built pack and the
// rules' headless presentation: its board, once laid out, allows a move (of three cells, or of
// seven where the level says so) that makes a chain, and what its goal counts can be reached
// on that board.
#include <map>
#include <string>

#include "DataFiles.h"
#include "framework/common/DataFolders.h"
#include "game/rules/BoardController.h"
#include "game/rules/ClearCoverLevel.h"
#include "game/rules/FairyLevel.h"
#include "game/rules/FindPairsLevel.h"
#include "game/rules/Game.h"
#include "game/rules/GatherVindelsLevel.h"
#include "game/rules/LevelFakes.h"
#include "game/rules/LevelsDescription.h"
#include "game/rules/NoMoreConnectChecker.h"
#include "game/rules/Selection.h"
#include "game/rules/ShootVindelsLevel.h"
#include "platform/base/Rand.h"
#include "support/TempDir.h"

namespace data_test {
namespace {

using namespace dravo::vindels;

class NoSelectionDisplay : public SelectionDisplay {
 public:
  void buzz_towards(const Position&, ScreenPoint) override {}
  void show(int32_t, ScreenPoint, const std::string&) override {}
};

// The present cells of the laid-out board.
int32_t PresentCells(const Board& board) {
  int32_t present = 0;
  for (const Cell& cell : board.cells()) present += cell.flags != 0;
  return present;
}

// What the level's goal counts, against what its board and generator hold.
void ExpectGoalReachable(Level& level) {
  const LevelRecord& record = level.record();
  const int32_t present = PresentCells(level.board());
  std::vector<int32_t> kinds;
  level.cell_generator().get_kinds(kinds);
  EXPECT_GE(static_cast<int32_t>(kinds.size()), 3) << "too few kinds for a chain";
  if (auto* gather = dynamic_cast<GatherVindelsLevel*>(&level)) {
    EXPECT_GE(gather->gather_limit(), 1);
    EXPECT_EQ(gather->gathered_counts().size(), kinds.size()) << "every kind the board brings is gathered";
  } else if (dynamic_cast<ShootVindelsLevel*>(&level)) {
    EXPECT_LE(record.shoot, static_cast<int32_t>(kinds.size())) << "more kinds to shoot than the board brings";
    EXPECT_GE(record.count, 1);
  } else if (auto* cover = dynamic_cast<ClearCoverLevel*>(&level)) {
    EXPECT_GE(cover->covers_at_start(), 1) << "nothing to clear";
    EXPECT_LE(cover->covers_at_start(), present);
  } else if (auto* fairy = dynamic_cast<FairyLevel*>(&level)) {
    EXPECT_GE(fairy->fairy_cells_left(), 1) << "no fairy cell to free";
  } else if (record.mode == "puzzle") {
    // The picture is made of the very vindels the board starts with.
    std::map<int32_t, int32_t> wanted, laid;
    for (int32_t v : record.puzzle_map.cells)
      if (v > 0) ++wanted[v - 1];
    for (const Cell& cell : level.board().cells())
      if (cell.flags != 0) ++laid[cell.kind];
    EXPECT_EQ(laid, wanted);
  }
}

// Each level is laid out from a few random sequences, as different games would start it.
constexpr uint32_t kSeeds = 8;

TEST(ShippedLevels, EachStartsWithAMoveAndAGoalItsBoardCanReach) {
  Pack();
  kite_test::TempDir user;
  Kite::SetWritableDataFolder(user.path() + "/");
  int made = 0;
  for (const char* name : {"adventure", "survival"}) {
    const LevelsDescription description = load_levels_description(std::string("root/") + name);
    for (const auto& location : description.locations()) {
      for (int32_t index = 0; index < static_cast<int32_t>(location.second.levels.size()); ++index) {
        for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
          SCOPED_TRACE(std::string(name) + " " + location.first + " " + std::to_string(index) + ", seed " +
                       std::to_string(seed));
          rules_test::FakeGamePresentation presentation;
          Game game(name, presentation, levels_file_path());
          crt::srand(seed);
          ASSERT_TRUE(game.make_level_current(location.first, index)) << "no level made";
          Level& level = *game.level();
          level.attach_controls();
          ExpectGoalReachable(level);
          // Cards are turned over in the find-pairs game and vindels shot in the shoot game:
          // neither is played by rotations.
          if (!dynamic_cast<FindPairsLevel*>(&level) && !dynamic_cast<ShootVindelsLevel*>(&level)) {
            BoardController* engine = level.board_controller();
            ASSERT_NE(engine, nullptr);
            NoSelectionDisplay display;
            Selection selection(*engine, display);
            selection.set_seven_cell_mode(level.record().large_selection);
            MoveList moves;
            selection.collect_moves(moves);
            EXPECT_FALSE(moves.empty());
            EXPECT_TRUE(any_move_connects(*engine, moves)) << "no move makes a chain on the laid-out board";
          }
          game.clear_current_level();
          made += seed == 1;
        }
      }
    }
  }
  EXPECT_GE(made, 10);
  Kite::SetWritableDataFolder("");
}

}  // namespace
}  // namespace data_test
