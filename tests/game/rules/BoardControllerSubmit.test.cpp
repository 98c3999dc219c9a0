/*
 * Boards drawn as text are put under a level's engine, stepped, and checked for what a step takes:
 * runs of one kind as chains, combs offered by a replaceable finder, and cells struck by bonuses
 * lying in a run. Engine events reach the journal through the game's listener list, while
 * removals, sounds, texts and points are read from the level's and the game's fakes. A test
 * changes its level first, then attaches the engine through start(), and only then steps, because
 * the journal reads the chain counter through the engine pointer that start() sets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "BoardFixture.h"
#include "EngineFakes.h"
#include "game/rules/BoardController.h"
#include "game/rules/Comb.h"

namespace {

using namespace dravo::vindels;
using rules_test::make_board;
using rules_test::TestGame;
using rules_test::TestLevel;

// The step compares combs by identity: one object per id.
boost::shared_ptr<Comb> fake_comb(int id) {
  // Ids 0 and 1 are built from equal arguments, so only their addresses tell them apart. Being
  // static, the objects keep those addresses between calls, which lets a test compare get()
  // results. The id must be 0 to 2, as nothing checks it.
  static const boost::shared_ptr<Comb> combs[] = {boost::make_shared<SmallComb>(0), boost::make_shared<SmallComb>(0),
                                                  boost::make_shared<SmallComb>(1)};
  return combs[id];
}

// Holds a reference to the fixture's engine pointer, not to an engine, since the journal is built
// before a level is attached. The pointer must be set by the time a chain is submitted.
struct Journal : GameEventsListener {
  explicit Journal(BoardController*& engine) : engine_(engine) {}
  void on_chain_submitted(BoardController&, const PositionSet& cells) override {
    chains.push_back(cells);
    // Read during the event, so the list shows the number the counter had for that chain, not its
    // value after the step.
    counters.push_back(engine_->chain_counter());
  }
  void on_comb_submitted(BoardController&, const boost::shared_ptr<Comb>& comb, const PositionList& cells) override {
    combs.push_back(comb.get());
    comb_cells.push_back(cells);
  }
  std::vector<PositionSet> chains;
  std::vector<int32_t> counters;
  std::vector<Comb*> combs;
  std::vector<PositionList> comb_cells;

 private:
  BoardController*& engine_;
};

// The listener is registered in the constructor body, when the journal is already built, and taken
// off in the destructor body, before the journal is destroyed.
struct SubmitTest : testing::Test {
  SubmitTest() { game.events().add_listener(&journal); }
  ~SubmitTest() override { game.events().remove_listener(&journal); }

  // The level's engine attached, its first search not yet run.
  BoardController& start(TestLevel& level) {
    engine = &level.attach();
    return *engine;
  }
  // Flattens the recorded removals, in their order, to pairs that compare with a literal list. In
  // the expectations here the second value is 0 for a struck cell and 2 for a comb's cell.
  std::vector<std::pair<Position, int32_t>> removals(TestLevel& level) {
    std::vector<std::pair<Position, int32_t>> out;
    for (const auto& r : level.presentation_impl.animations_impl.removals) out.emplace_back(r.p, r.type);
    return out;
  }

  TestGame game;
  BoardController* engine = nullptr;
  Journal journal{engine};
};

using Removals = std::vector<std::pair<Position, int32_t>>;

TEST_F(SubmitTest, NothingPendingLooksForNoCombUntilTheNextChange) {
  TestLevel level(game, make_board({"ABCD", "EFGH", "ABCD"}));
  level.comb_finder = [](const BoardViewState&, std::vector<FormedComb>& out) {
    out.push_back({fake_comb(0), {{0, 0}, {1, 0}, {0, 1}}});
  };
  BoardController& e = start(level);
  // The board has no run, and with the pending cells cleared before the first step the finder's
  // comb is not taken, although it is on offer.
  e.finder().clear_pending();
  level.step();
  EXPECT_TRUE(journal.combs.empty());
  // The cell (3, 2) is not part of the comb: one changed cell anywhere is enough for the search to
  // run.
  e.finder().add({3, 2});
  level.step();
  EXPECT_EQ(journal.combs.size(), 1u);
  EXPECT_EQ(level.stat.combs, 1);
  EXPECT_EQ(removals(level), (Removals{{{0, 0}, 2}, {{1, 0}, 2}, {{0, 1}, 2}}));
}

TEST_F(SubmitTest, ACombIsTakenOnceAndACombSharingOneOfItsCellsWaits) {
  TestLevel level(game, make_board({"ABCD", "EFGH", "ABCD"}));
  // The order of the offers matters: the first one claims its comb and its cells, and later ones
  // are held against that. The fourth shares neither, so it is taken in the same step.
  level.comb_finder = [](const BoardViewState&, std::vector<FormedComb>& out) {
    out.push_back({fake_comb(0), {{0, 0}, {1, 0}, {0, 1}}});
    out.push_back({fake_comb(0), {{2, 2}, {3, 2}, {3, 1}}});  // the same comb placed again
    out.push_back({fake_comb(1), {{1, 0}, {2, 0}, {1, 1}}});  // shares (1, 0)
    out.push_back({fake_comb(2), {{3, 0}}});
  };
  start(level);
  level.step();
  EXPECT_EQ(journal.combs, (std::vector<Comb*>{fake_comb(0).get(), fake_comb(2).get()}));
  EXPECT_EQ(journal.comb_cells[0], (PositionList{{0, 0}, {1, 0}, {0, 1}}));
  EXPECT_EQ(game.played, (std::vector<std::string>{"/board/comb_submit", "/board/comb_submit"}));
}

TEST_F(SubmitTest, AChainThroughACombCellIsFoundButNotTakenAndItsBonusesStillFire) {
  TestLevel level(game, make_board({"AAAAA", "BCDEF", "GHBCD"}));
  // The sota lies at the end of the run, outside the comb, whose claim on (2, 0) is what keeps the
  // run of five from being taken.
  level.board().at(4, 0).bonus_name = "sota";
  level.comb_finder = [](const BoardViewState&, std::vector<FormedComb>& out) {
    out.push_back({fake_comb(0), {{2, 0}, {2, 1}, {3, 1}}});
  };
  start(level);
  level.step();
  EXPECT_TRUE(journal.chains.empty());
  EXPECT_EQ(engine->chain_counter(), 0);
  // The sota's neighbours outside the chain and the comb: (4, 1) only ((3, 1) is the comb's).
  EXPECT_EQ(removals(level), (Removals{{{4, 1}, 0}, {{2, 0}, 2}, {{2, 1}, 2}, {{3, 1}, 2}}));
  // Ten points for the single struck cell (4, 1); the comb's three cells add nothing to this
  // total.
  EXPECT_EQ(game.game_points, 10);
}

TEST_F(SubmitTest, CrossingRunsAreOneChain) {
  // A row of three and a falling diagonal of three through (1, 1).
  TestLevel level(game, make_board({"BAC", "AAA", "DEA"}));
  start(level);
  level.step();
  ASSERT_EQ(journal.chains.size(), 1u);
  // Odd rows sit half a cell to the right, so the diagonal is (1, 0), (1, 1), (2, 2). With the row
  // (0, 1) to (2, 1) that makes six entries but five cells, as (1, 1) is in both.
  EXPECT_EQ(journal.chains[0], (PositionSet{{1, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 2}}));
  EXPECT_EQ(journal.counters, (std::vector<int32_t>{1}));
  EXPECT_EQ(game.played, (std::vector<std::string>{"/board/chain_submit"}));
}

TEST_F(SubmitTest, ChainsOfOneStepAndOfTheCascadeAreNumberedOnUntilTheNextMove) {
  // Rows 1 holds two chains; when row 0 falls into it, the D at (0, 1) completes the diagonal
  // with (1, 2) and (1, 3).
  TestLevel level(game, make_board({"DEFGHC", "AAABBB", "CDEFGH", "EDGHCF"}));
  // Six values for the six cells vacated in row 1's columns. They all differ, so the refill cannot
  // form a run of its own.
  level.generator.set({2, 4, 6, 7, 5, 3});
  start(level);
  level.settle_all();
  EXPECT_EQ(journal.counters, (std::vector<int32_t>{1, 2, 3}));
  ASSERT_EQ(journal.chains.size(), 3u);
  EXPECT_EQ(journal.chains[2], (PositionSet{{0, 1}, {1, 2}, {1, 3}}));
  EXPECT_EQ(level.stat.best_chain, 3);

  engine->rotate({{3, 3}, {4, 3}, {4, 2}});
  // The counter is back at 0 as soon as the rotation is ordered, with no step in between.
  EXPECT_EQ(engine->chain_counter(), 0);
}

TEST_F(SubmitTest, OnAPuzzleBoardNoChainIsTakenButItsBonusesFire) {
  TestLevel level(game, make_board({"AAAB", "CDEF"}));
  level.rules = std::make_unique<PuzzleCellOperationRules>();
  level.board().at(1, 0).bonus_name = "bomb";
  // Gives the bomb a target, as it strikes cells of its own kind outside the run. The run's cells
  // must be missing from the removals below.
  level.board().at(3, 1).kind = 0;  // an A outside the run
  start(level);
  level.step();
  EXPECT_TRUE(journal.chains.empty());
  EXPECT_EQ(removals(level), (Removals{{{3, 1}, 0}}));
  EXPECT_EQ(level.listener.direct, (std::vector<PositionSet>{{{3, 1}}}));
}

// One step per case on a fresh level, compared with the whole record of strikes, presentation
// calls and sounds, so a change in their order fails too.
TEST_F(SubmitTest, LocalBonusesStrikeTheirAreas) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::vector<std::pair<Position, std::string>> bonuses;
    std::vector<Position> covered;  // web on these
    Removals struck;                // removals other than the chain's
    std::vector<std::string> journal;
    std::vector<std::string> sounds;
  };
  // Screen points follow from an origin of (100, 50), cells of 40 x 30 and odd rows shifted by 20:
  // the centre of (2, 1) is 100 + 80 + 20 + 20 = 220 across and 50 + 30 + 15 = 95 down. A bolt or
  // bomb cell scores 5, a sota cell 10. In the last case the second bomb shows only its text,
  // because the first already took the A cells at (1, 1) and (3, 1).
  const Case cases[] = {
      {"two bolts in one row fire once",
       {"AAAB#C", "DEFGHD"},
       {{{0, 0}, "lightning_bolt"}, {{2, 0}, "lightning_bolt"}},
       {},
       {{{3, 0}, 0}, {{5, 0}, 0}},
       {"text lightning_bolt 120,65", "lightning 120,65", "points 5 at 3,0 240,65", "points 5 at 5,0 320,65"},
       {"/board/chain_submit", "/board/local_bonus/lightning_bolt"}},
      {"bolts in two rows",
       {"AAAB", "CCCD"},
       {{{0, 0}, "lightning_bolt"}, {{2, 1}, "lightning_bolt"}},
       {},
       {{{3, 0}, 0}, {{3, 1}, 0}},
       {"text lightning_bolt 120,65", "lightning 120,65", "points 5 at 3,0 240,65", "text lightning_bolt 220,95",
        "lightning 220,95", "points 5 at 3,1 260,95"},
       {"/board/chain_submit", "/board/chain_submit", "/board/local_bonus/lightning_bolt"}},
      {"bomb by kind, covered cells included",
       {"AAAB", "CADA"},
       {{{1, 0}, "bomb"}},
       {{3, 1}},
       {{{1, 1}, 0}, {{3, 1}, 0}},
       {"text bomb 160,65", "particles data/particles/bomb_bonus.psi 180,95", "points 5 at 1,1 180,95",
        "particles data/particles/bomb_bonus.psi 260,95", "points 5 at 3,1 260,95"},
       {"/board/chain_submit", "/board/local_bonus/bomb"}},
      {"sota strikes grass",
       {"AAA#", "BCDE"},
       {{{2, 0}, "sota"}},
       {},
       {{{3, 0}, 0}, {{2, 1}, 0}, {{1, 1}, 0}},
       {"text sota 200,65", "particles data/particles/sota_bonus.psi 200,65", "points 10 at 3,0 240,65",
        "points 10 at 2,1 220,95", "points 10 at 1,1 180,95"},
       {"/board/chain_submit", "/board/local_bonus/sota"}},
      {"holes, arriving cells and a second strike score nothing",
       {"AAA._", "BACA_"},
       {{{1, 0}, "bomb"}, {{2, 0}, "bomb"}, {{0, 0}, "sota"}},
       {},
       {{{1, 1}, 0}, {{3, 1}, 0}, {{0, 1}, 0}},
       {"text bomb 160,65", "particles data/particles/bomb_bonus.psi 180,95", "points 5 at 1,1 180,95",
        "particles data/particles/bomb_bonus.psi 260,95", "points 5 at 3,1 260,95", "text bomb 200,65",
        "text sota 120,65", "particles data/particles/sota_bonus.psi 120,65", "points 10 at 0,1 140,95"},
       {"/board/arrive_cell", "/board/chain_submit", "/board/local_bonus/bomb", "/board/local_bonus/sota"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A game per case, so that sounds and points start from nothing. The fixture's journal does
    // not listen to it, hence the plain attach() below.
    TestGame local_game;
    TestLevel level(local_game, make_board(c.rows));
    for (const auto& b : c.bonuses) level.board().at(b.first).bonus_name = b.second;
    for (const Position& p : c.covered) level.board().at(p).cover = cover_web;
    level.attach();
    level.step();
    // Struck cells are removed at once, the chain's after them.
    Removals struck = removals(level);
    // Cuts off the chain's removals at the end. The minimum keeps resize from padding a list that
    // is too short with default entries, so a missing strike shows as it is.
    struck.resize(std::min(struck.size(), c.struck.size()));
    EXPECT_EQ(struck, c.struck);
    EXPECT_EQ(level.presentation_impl.journal, c.journal);
    EXPECT_EQ(local_game.played, c.sounds);
    EXPECT_EQ(level.listener.direct.size(), c.struck.size());
    EXPECT_EQ(level.stat.points, local_game.game_points);
  }
}

TEST_F(SubmitTest, ALevelThatCountsCellsAsOneScoresStruckCellsOne) {
  TestLevel level(game, make_board({"AAAB", "CDEF"}));
  level.scores_one = true;
  level.board().at(0, 0).bonus_name = "lightning_bolt";
  start(level);
  level.step();
  // The bolt strikes only (3, 0), which would score 5 on an ordinary level.
  EXPECT_EQ(game.game_points, 1);
  EXPECT_EQ(level.stat.points, 1);
}

}  // namespace
