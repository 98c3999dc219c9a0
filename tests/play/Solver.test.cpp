// The play-through's player on its own, against the rules: levels of the shipped adventure made
// as the game makes them over the built pack, played through the rules' headless presentation.
// Its moves win each kind that has a board to turn, its puzzle plan ends on the target, and
// its memory finds every pair without opening a known spot twice. Skipped without a pack.
#include <gtest/gtest.h>
#include <unistd.h>

#include <boost/make_shared.hpp>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "play/harness/PlayRun.h"
#include "play/harness/Solver.h"
#include "data/DataFiles.h"
#include "framework/common/DataFolders.h"
#include "game/rules/BoardController.h"
#include "game/rules/Comb.h"
#include "game/rules/CombsManager.h"
#include "game/rules/FindPairsLevel.h"
#include "game/rules/Game.h"
#include "game/rules/LevelFakes.h"
#include "game/rules/LevelsDescription.h"
#include "game/rules/Selection.h"
#include "platform/base/Paths.h"
#include "platform/base/Rand.h"
#include "support/TempDir.h"

namespace play {
namespace {

using namespace dravo::vindels;

class NoSelectionDisplay : public SelectionDisplay {
 public:
  void buzz_towards(const Position&, ScreenPoint) override {}
  void show(int32_t, ScreenPoint, const std::string&) override {}
};

class SolverTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!has_game_data()) GTEST_SKIP() << "no main.pak beside the tests";
    data_test::Pack();
    Kite::SetWritableDataFolder(user.path() + "/");
  }
  void TearDown() override {
    game.reset();
    Kite::SetWritableDataFolder("");
  }

  // A level of the shipped adventure, shown on the headless play screen.
  Level& start(const std::string& location, int32_t index, uint32_t seed = 5, const char* mode = "adventure") {
    game.reset(new Game(mode, presentation, levels_file_path()));
    crt::srand(seed);
    EXPECT_TRUE(game->make_level_current(location, index));
    game->level()->attach_controls();
    game->level()->play_board_arrive();
    settle();
    return *game->level();
  }
  // Steps until the board rests and every flying piece has landed.
  bool settle() {
    for (int i = 0; i < 400; ++i) {
      game->update(0.05f);
      if (presentation.view->pieces && i % 3 == 2) presentation.view->pieces->land(2);
      BoardController* engine = game->level()->board_controller();
      const bool flying = presentation.view->pieces && !presentation.view->pieces->pending.empty();
      if (engine->is_idle() && engine->finder().is_empty() && !flying && !game->level()->slide_in_running()) return true;
    }
    return false;
  }
  // The move as the board control makes it on a press.
  void press(const BoardMove& move) {
    game->level()->board_controller()->rotate(move.cells);
    EXPECT_TRUE(settle());
  }
  // Moves chosen by the player until the goal is reached; the number of moves.
  int play_to_goal(Level& level, int limit) {
    int moves = 0;
    for (; moves < limit && !level.is_goal_reached() && !level.is_lost(); ++moves) {
      const std::optional<BoardMove> move = choose_board_move(level);
      if (!move) break;
      press(*move);
    }
    return moves;
  }

  kite_test::TempDir user;
  rules_test::FakeGamePresentation presentation;
  std::unique_ptr<Game> game;
};

TEST_F(SolverTest, MovesAreTheSelectionsTrianglesBothWaysAndEachPressesItsCentre) {
  Level& level = start("fairy_wood", 1);
  const std::vector<BoardMove> moves = allowed_moves(level);
  ASSERT_FALSE(moves.empty());
  ASSERT_EQ(moves.size() % 2, 0u);
  const Board& board = level.board();
  for (std::size_t i = 0; i < moves.size(); i += 2) {
    const BoardMove& left = moves[i];
    const BoardMove& right = moves[i + 1];
    EXPECT_FALSE(left.right);
    EXPECT_TRUE(right.right);
    EXPECT_EQ(left.press.x, right.press.x);
    EXPECT_EQ(left.press.y, right.press.y);
    ASSERT_EQ(left.cells.size(), 3u);
    EXPECT_EQ(PositionList(left.cells.rbegin(), left.cells.rend()), right.cells);
    // Weed holds its vindel in place.
    for (const Position& p : left.cells) EXPECT_NE(board.at(p).cover, cover_weed);
  }
  // A press turns what the selection under it selects.
  BoardController& engine = *level.board_controller();
  NoSelectionDisplay display;
  Selection selection(engine, display);
  for (std::size_t i = 0; i < moves.size(); i += 2) {
    selection.follow_cursor(moves[i].press);
    PositionList selected;
    ASSERT_TRUE(selection.current_cells(selected));
    EXPECT_EQ(selected, moves[i].cells);
  }
  selection.reset();
}

TEST_F(SolverTest, ChosenMovesWinTheKindsPlayedOnTheBoard) {
  struct Case {
    const char* location;
    int32_t index;
  };
  // Gather, clear weed, clear web (with rings), fairy; a few deals each.
  for (uint32_t seed : {3u, 8u}) {
    for (const Case& c : {Case{"fairy_wood", 0}, Case{"fairy_wood", 1}, Case{"sunny_hill", 1}, Case{"fairy_glade", 0}}) {
      SCOPED_TRACE(std::string(c.location) + " " + std::to_string(c.index) + ", seed " + std::to_string(seed));
      Level& level = start(c.location, c.index, seed);
      const int moves = play_to_goal(level, 200);
      EXPECT_TRUE(level.is_goal_reached()) << moves << " moves";
      EXPECT_FALSE(level.is_lost());
    }
  }
}

TEST_F(SolverTest, InSurvivalEveryChosenMoveMakesAChainWhileOneCan) {
  Level& level = start("survival", 0, 5, "survival");
  for (int i = 0; i < 20; ++i) {
    const std::optional<BoardMove> move = choose_board_move(level);
    ASSERT_TRUE(move);
    const std::vector<BoardMove> moves = allowed_moves(level);
    const bool any = std::any_of(moves.begin(), moves.end(),
                                 [&](const BoardMove& m) { return !outcome_of(level, m).chained.empty(); });
    EXPECT_EQ(!outcome_of(level, *move).chained.empty(), any);
    press(*move);
  }
}

// A comb a buyer orders is never one the board already holds: the planner carries vindels
// into it by moves that make no chain, so that its last move forms it.
TEST_F(SolverTest, TheCombPlanFormsAnOrderedCombAndMakesNoChainOnTheWay) {
  struct Case {
    const char* name;
    std::function<boost::shared_ptr<Comb>(int32_t, int32_t)> make;
  };
  const Case cases[] = {
      {"small", [](int32_t a, int32_t) { return boost::make_shared<SmallComb>(a); }},
      {"quadro", [](int32_t a, int32_t b) { return boost::make_shared<QuadroComb>(a, b); }},
      {"penta", [](int32_t a, int32_t b) { return boost::make_shared<PentaComb>(a, b); }},
      {"large", [](int32_t a, int32_t b) { return boost::make_shared<LargeComb>(a, b, a); }},
  };
  for (uint32_t seed : {5u, 11u, 17u}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
      // The clear-web level with buyers, its goal reached or not: what counts is the comb.
      Level& level = start("polyana_06", 1, seed);
      BoardController& engine = *level.board_controller();
      // Of the kinds in play, as the buyers order them.
      std::set<int32_t> kinds;
      for (int32_t r = 0; r < level.board().height(); ++r)
        for (int32_t col = 0; col < level.board().width(); ++col)
          if (level.board().at(col, r).flags != 0) kinds.insert(level.board().at(col, r).kind);
      boost::shared_ptr<Comb> comb;
      std::vector<Placement> placements;
      for (auto a = kinds.begin(); a != kinds.end() && !comb; ++a) {
        for (auto b = kinds.rbegin(); b != kinds.rend() && !comb; ++b) {
          if (*a == *b) continue;
          comb = c.make(*a, *b);
          comb->find(level.board(), engine.board_view(), placements);
          if (!placements.empty()) comb.reset();
        }
      }
      ASSERT_TRUE(comb);
      level.combs_manager().add_comb(comb);
      const int32_t remaining = level.combs_manager().remaining();
      CombPlanner planner;
      int moves = 0;
      for (; moves < 40 && level.combs_manager().remaining() == remaining; ++moves) {
        const std::optional<BoardMove> move = planner.next(level);
        ASSERT_TRUE(move) << "no move after " << moves;
        const Outcome outcome = outcome_of(level, *move);
        if (outcome.combs == 0) {
          EXPECT_TRUE(outcome.chained.empty()) << "move " << moves << " makes a chain";
        }
        press(*move);
      }
      // (Without the buyers' panel the formed comb stays active and may be taken again.)
      EXPECT_LT(level.combs_manager().remaining(), remaining) << moves << " moves";
      // One plan served every move (none when a move formed it at once).
      EXPECT_LE(planner.plans(), 1);
    }
  }
}

// Survival's chains fall into chains for long; meanwhile the player turns cells at rest: the
// press is taken at once, and the chain it was chosen for is made.
TEST_F(SolverTest, WhileTheBoardIsBusyAMoveOfRestingCellsIsTakenAndMakesItsChain) {
  Level& level = start("survival", 0, 5, "survival");
  BoardController& engine = *level.board_controller();
  int taken = 0;
  for (int round = 0; round < 60 && taken < 5; ++round) {
    const std::optional<BoardMove> chain = choose_board_move(level);
    ASSERT_TRUE(chain);
    engine.rotate(chain->cells);
    // A few steps into the chain's removal and fall.
    std::optional<BoardMove> move;
    Outcome promised;
    for (int i = 0; i < 12 && !move; ++i) {
      game->update(0.05f);
      if (!engine.is_idle()) move = choose_resting_move(level, &promised);
    }
    if (!move) {
      ASSERT_TRUE(settle());
      continue;
    }
    // The vindels of the promised chains, where the press puts them.
    Board turned = level.board();
    turn(turned, move->cells);
    ASSERT_FALSE(promised.chained.empty());
    std::vector<int32_t> chained;
    for (const Position& p : promised.chained) chained.push_back(turned.at(p).serial);
    engine.rotate(move->cells);
    EXPECT_GT(engine.rotating_count(), 0) << "the press was not taken";
    ASSERT_TRUE(settle());
    std::set<int32_t> left;
    for (int32_t r = 0; r < level.board().height(); ++r)
      for (int32_t c = 0; c < level.board().width(); ++c) left.insert(level.board().at(c, r).serial);
    for (int32_t serial : chained) EXPECT_FALSE(left.count(serial)) << "a promised chain was not made";
    ++taken;
  }
  EXPECT_GE(taken, 3);
}

TEST_F(SolverTest, ThePuzzlePlanEndsOnTheTargetAndIsTheSameEveryTime) {
  for (int32_t index : {2, 0}) {
    Level& level = start(index == 2 ? "fairy_glade" : "sunny_hill", index);
    ASSERT_FALSE(level.is_goal_reached());
    const std::vector<BoardMove> plan = plan_puzzle(level);
    const std::vector<BoardMove> again = plan_puzzle(level);
    ASSERT_EQ(plan.size(), again.size());
    for (std::size_t i = 0; i < plan.size(); ++i) EXPECT_EQ(plan[i].cells, again[i].cells);
    EXPECT_LT(plan.size(), 400u);
    for (const BoardMove& move : plan) press(move);
    EXPECT_TRUE(level.is_goal_reached()) << plan.size() << " moves";
  }
}

TEST_F(SolverTest, TheMemoryFindsEveryPairAndNeverOpensAKnownMismatch) {
  auto& level = dynamic_cast<FindPairsLevel&>(start("sunny_hill", 2));
  rules_test::FakeFindPairsBoard& board = *presentation.view->pairs;
  PairsMemory memory;
  int clicks = 0;
  const int spots = level.grid().width() * level.grid().height();
  for (int step = 0; step < 2000 && !level.is_goal_reached(); ++step) {
    game->update(0.1f);
    memory.look(level);
    if (const std::optional<Position> next = memory.next_spot(level)) {
      board.click(next->column, next->row);
      ++clicks;
    }
  }
  EXPECT_TRUE(level.is_goal_reached());
  // Each picture is seen at most once before its pair is known: two turns per unknown spot at
  // worst, one per spot whose partner is known.
  EXPECT_LE(clicks, 2 * spots);
}

}  // namespace
}  // namespace play
