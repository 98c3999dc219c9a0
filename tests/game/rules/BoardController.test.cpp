/*
 * Drives the engine through moves, falls, arrivals and removals on small lettered boards, against
 * fakes that record sounds, events and animations. A test builds a level over the shared game,
 * prepares covers, flags or the kinds to arrive, and then attaches the engine, which starts
 * filling holes at once. Single steps expose the counts in mid-animation, while settle_all lets
 * running work finish before the board is compared.
 */
#include "game/rules/BoardController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardFixture.h"
#include "EngineFakes.h"

namespace {

using namespace dravo::vindels;
using rules_test::EngineJournal;
using rules_test::make_board;
using rules_test::TestGame;
using rules_test::TestLevel;

// No chain anywhere: the middle row shares no kind with the others.
const std::vector<std::string> kQuiet = {"ABCD", "EFGH", "ABCD"};

// Rows are joined with '/', and kind 0 prints as A, so a generator fed 7, 6, 5 shows up as H, G,
// F. An empty cell is a dot and grass a hash.
std::string kinds(const Board& board) {
  std::string out;
  for (int32_t r = 0; r < board.height(); ++r) {
    if (r) out += '/';
    for (int32_t c = 0; c < board.width(); ++c) {
      const int32_t k = board.at(c, r).kind;
      out += k == kind_none ? '.' : k == kind_grass ? '#' : static_cast<char>('A' + k);
    }
  }
  return out;
}

// One game serves every level built in a test, so what it records carries over from case to case;
// loops that check sounds or bonus steps clear those lists first.
struct EngineTest : testing::Test {
  TestGame game;
};

TEST_F(EngineTest, AMoveCountsItsPositionsUntilTheSwapEndsThenMovesEachVindelOneStep) {
  struct Case {
    const char* name;
    PositionList positions;
    const char* after;
  };
  // Each vindel goes to the next position in the list and the last one to the first: in the
  // triangle A moves to (1, 0), B to (0, 1), and E from there to (0, 0).
  const Case cases[] = {
      {"triangle", {{0, 0}, {1, 0}, {0, 1}}, "EACD/BFGH/ABCD"},
      {"seven", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {2, 1}, {1, 1}}, "FABC/EGHD/ABCD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestLevel level(game, make_board(kQuiet));
    BoardController& engine = level.attach();
    level.settle_all();
    engine.rotate(c.positions);
    EXPECT_EQ(engine.rotating_count(), static_cast<int32_t>(c.positions.size()));
    EXPECT_TRUE(level.view().is_busy(c.positions[0]));
    EXPECT_EQ(level.stat.moves, 1);
    level.step();
    EXPECT_EQ(engine.rotating_count(), static_cast<int32_t>(c.positions.size()));
    level.step();
    EXPECT_EQ(engine.rotating_count(), 0);
    EXPECT_FALSE(level.view().is_busy(c.positions[0]));
    EXPECT_EQ(kinds(level.board()), c.after);
  }
}

TEST_F(EngineTest, AMoveThatFormsNothingGivesOneIdleEventAndAnEmptyMoveNothing) {
  TestLevel level(game, make_board(kQuiet));
  EngineJournal counter;
  game.events().add_listener(&counter);
  BoardController& engine = level.attach();
  level.settle_all();
  EXPECT_EQ(counter.idle, 0) << "nothing moved yet";

  engine.rotate({});
  level.settle_all();
  EXPECT_EQ(counter.idle, 0);
  EXPECT_EQ(level.stat.moves, 0);
  EXPECT_TRUE(game.played.empty());

  engine.rotate({{0, 0}, {1, 0}, {0, 1}});
  // More steps than the swap needs, so that a repeated idle event would show.
  for (int i = 0; i < 5; ++i) level.step();
  EXPECT_EQ(counter.idle, 1);
  EXPECT_TRUE(counter.chains.empty());
  ASSERT_EQ(counter.moves.size(), 1u);
  EXPECT_EQ(game.played, (std::vector<std::string>{"/board/rotate"}));
  // The counter is a local and the game outlives it, so it must be taken off before the test
  // returns.
  game.events().remove_listener(&counter);
}

// The engine keeps the rules itself: a selection with a cell the rules keep still is not
// turned, whoever asks.
TEST_F(EngineTest, ARotationTheRulesRefuseAnywhereTurnsNothingAndCountsNoMove) {
  struct Case {
    int32_t cover;  // on (1, 0)
    bool turns;
  };
  // One covered cell among the three is enough to refuse the whole turn; a web does not hold its
  // cell still.
  const Case cases[] = {{cover_weed, false}, {cover_ice, false}, {cover_born_ice, false}, {cover_web, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cover);
    game.played.clear();
    TestLevel level(game, make_board(kQuiet));
    level.board().at(1, 0).cover = c.cover;
    BoardController& engine = level.attach();
    level.settle_all();
    engine.rotate({{0, 0}, {1, 0}, {0, 1}});
    level.settle_all();
    EXPECT_EQ(kinds(level.board()), c.turns ? "EACD/BFGH/ABCD" : "ABCD/EFGH/ABCD");
    EXPECT_EQ(level.stat.moves, c.turns ? 1 : 0);
    EXPECT_EQ(game.played.size(), c.turns ? 1u : 0u);
  }
  // Cells still turning are busy: a second move over one of them waits for nothing, it is refused.
  TestLevel level(game, make_board(kQuiet));
  BoardController& engine = level.attach();
  level.settle_all();
  engine.rotate({{0, 0}, {1, 0}, {0, 1}});
  engine.rotate({{1, 0}, {2, 0}, {1, 1}});
  EXPECT_EQ(engine.rotating_count(), 3);
  level.settle_all();
  EXPECT_EQ(kinds(level.board()), "EACD/BFGH/ABCD");
  EXPECT_EQ(level.stat.moves, 1);
}

TEST_F(EngineTest, TheArrivalLimitLetsOneFewerArriveThenNoneAndReadsMinusOne) {
  struct Case {
    int32_t limit;
    const char* top_row;
  };
  // Arrivals fill the top row from the right with H, G, F. Limit 0 means no limit and stays 0;
  // limit 3 lets H and G in and then reads -1, leaving (0, 0) empty; limit 1 lets none in.
  for (const Case& c : {Case{0, "FGH"}, Case{1, "..."}, Case{3, ".GH"}}) {
    SCOPED_TRACE(c.limit);
    TestLevel level(game, make_board({"...", "ABC", "DEA"}));
    level.generator.set({7, 6, 5});
    // Built by hand because the limit has to be in place before attach begins the arrivals.
    level.engine = std::make_unique<BoardController>(level);
    level.engine->set_arrival_limit(c.limit);
    level.engine->attach();
    level.settle_all();
    EXPECT_EQ(kinds(level.board()).substr(0, 3), c.top_row);
    EXPECT_EQ(level.engine->arrival_limit(), c.limit == 0 ? 0 : -1);
  }
}

TEST_F(EngineTest, HolesAreFilledFromStraightAboveElseFromTheOtherUpperNeighbour) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    Position hole;
    std::vector<Position> held;  // cells that may not fall
    int32_t flag;
    char expected;
  };
  // Even rows have their upper neighbours in the same column and one to the left, odd rows in the
  // same column and one to the right. For the hole (1, 2) these are E and D, for (1, 1) they are B
  // and C.
  const Case cases[] = {
      {"even row, straight above", {"ABC", "DEF", "G.H"}, {1, 2}, {}, 0, 'E'},
      {"even row, ice above: upper left", {"ABC", "DEF", "G.H"}, {1, 2}, {{1, 1}}, flag_ice, 'D'},
      {"odd row, straight above", {"ABC", "D.F", "GHA"}, {1, 1}, {}, 0, 'B'},
      {"odd row, fairy above: upper right", {"ABC", "D.F", "GHA"}, {1, 1}, {{1, 0}}, flag_fairy, 'C'},
      {"odd row, both held", {"ABC", "D.F", "GHA"}, {1, 1}, {{1, 0}, {2, 0}}, flag_born_ice_source, '.'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestLevel level(game, make_board(c.rows));
    for (const Position& p : c.held) level.board().at(p).flags |= c.flag;
    level.generator.set({7});
    level.attach();
    level.step();
    level.step();
    const int32_t k = level.board().at(c.hole).kind;
    EXPECT_EQ(k == kind_none ? '.' : static_cast<char>('A' + k), c.expected);
  }
}

TEST_F(EngineTest, ARemovedCellIsRefilledOnTheArrivalMaskElseFromAbove) {
  for (const bool masked : {true, false}) {
    SCOPED_TRACE(masked);
    TestLevel level(game, make_board({"ABC", "DEF", "GAB"}));
    if (masked) level.arrival_mask.insert({1, 2});
    level.generator.set({7});
    BoardController& engine = level.attach();
    level.settle_all();
    engine.remove(1, 2, remove_at_once);
    level.settle_all();
    // On the mask, H arrives straight in the hole. Otherwise E falls into (1, 2), B follows into
    // (1, 1), and H arrives at the top in (1, 0).
    EXPECT_EQ(kinds(level.board()), masked ? "ABC/DEF/GHB" : "AHC/DBF/GEB");
  }
}

TEST_F(EngineTest, RemovalIgnoresBusyAndEmptyCellsAndPlaysTheIceSounds) {
  TestLevel level(game, make_board({"ABC", "D.F", "GHA"}));
  level.board().at(0, 2).cover = cover_ice;
  level.board().at(1, 2).cover = cover_born_ice;
  level.generator.set({7});
  BoardController& engine = level.attach();
  // (1, 0) is falling into the hole.
  ASSERT_EQ(engine.falling_count(), 1);
  engine.remove(1, 0, remove_fade);
  engine.remove(1, 1, remove_fade);
  EXPECT_EQ(engine.removing_count(), 0);
  level.settle_all();

  game.played.clear();
  engine.remove(0, 2, remove_at_once);
  engine.remove(1, 2, remove_at_once);
  // This cell has no ice, so it is removed like the others but adds no sound.
  engine.remove(2, 2, remove_at_once);
  EXPECT_EQ(engine.removing_count(), 3);
  EXPECT_EQ(game.played, (std::vector<std::string>{"/board/dead_snowflake", "/board/dead_ice"}));
  level.step();
  EXPECT_EQ(engine.removing_count(), 0);
  // The ice stays on the hole until a vindel replaces the cell.
  EXPECT_EQ(level.board().at(0, 2).kind, kind_none);
  EXPECT_EQ(level.board().at(0, 2).cover, cover_ice);
}

TEST_F(EngineTest, ALockedPositionIsRemovedAfterAWaitWhateverTypeWasAsked) {
  TestLevel level(game, make_board(kQuiet));
  level.locked.insert({1, 1});
  BoardController& engine = level.attach();
  level.settle_all();
  engine.remove(1, 1, remove_at_once);
  ASSERT_EQ(level.presentation_impl.animations_impl.removals.size(), 1u);
  EXPECT_EQ(level.presentation_impl.animations_impl.removals[0].type, remove_wait);
  // A removal at once is over after one step in the test above; this one needs two, which shows
  // that the wait was really used.
  level.step();
  EXPECT_EQ(engine.removing_count(), 1);
  level.step();
  EXPECT_EQ(engine.removing_count(), 0);
}

TEST_F(EngineTest, ACatalogueBonusFliesToItsButtonOnlyWhileThePanelShowsIt) {
  for (const bool panel : {true, false}) {
    SCOPED_TRACE(panel);
    TestLevel level(game, make_board(kQuiet));
    level.board().at(2, 1).bonus_name = "cut";
    game.catalogue = {"cut"};
    game.bonus_steps.clear();
    // Being in the catalogue is not enough: without a button position neither a bonus step nor a
    // flight is recorded.
    if (panel) level.bonus_buttons["cut"] = {700, 40};
    BoardController& engine = level.attach();
    level.settle_all();
    engine.remove(2, 1, remove_fade);
    level.settle_all();
    EXPECT_EQ(game.bonus_steps, panel ? std::vector<std::string>{"cut"} : std::vector<std::string>{});
    EXPECT_EQ(level.presentation_impl.journal,
              panel ? std::vector<std::string>{"fly 2,1 to 700,40"} : std::vector<std::string>{});
  }
}

TEST_F(EngineTest, ArrivalsTakeALocalBonusAndAvoidReadyChains) {
  // The arrival at (1, 0) touches (0, 1) and (1, 1), both A, so a third A would complete a chain;
  // it takes G from the next draw instead.
  TestLevel level(game, make_board({"...", "AAB", "CDE"}));
  // The first draw for (2, 0) would not chain; (1, 0) gets A, which would, so it is redrawn.
  level.generator.set({5, 0, 6, 7});
  game.local_bonuses = {"bomb"};
  level.attach();
  level.settle_all();
  EXPECT_EQ(level.board().at(2, 0).bonus_name, "bomb");
  EXPECT_EQ(level.board().at(1, 0).bonus_name, "");
  EXPECT_EQ(level.stat.best_chain, 0);
}

TEST_F(EngineTest, DetachingWhileCellsFallArriveAndVanishFinishesTheirAnimationsUncalled) {
  TestLevel level(game, make_board({"A.C", "D.F", "GHA"}));
  level.generator.set({7, 6});
  EngineJournal counter;
  game.events().add_listener(&counter);
  BoardController& engine = level.attach();
  engine.remove(0, 2, remove_fade);
  ASSERT_GT(engine.arriving_count() + engine.falling_count(), 0);
  ASSERT_EQ(engine.removing_count(), 1);
  // Detaches with work in flight: the animations must run out by themselves without reaching the
  // engine, hence none alive and no idle event after the steps.
  level.detach();
  for (int i = 0; i < 6; ++i) level.step();
  EXPECT_EQ(level.presentation_impl.animations_impl.alive, 0);
  EXPECT_EQ(counter.idle, 0);
  EXPECT_TRUE(level.controllers().empty());

  // The board stays with the level, so a new attach finds the holes left behind and fills them.
  level.attach();
  level.settle_all();
  EXPECT_EQ(kinds(level.board()).find('.'), std::string::npos);
  game.events().remove_listener(&counter);
}

}  // namespace
