/*
 * A manager of born ice sources is driven move by move, without stepping the engine, to check when
 * a source freezes a neighbour and which kind of ice it makes. Sources are collected from flagged
 * cells of the board, so the flags must be set before collecting. The rest covers property
 * changes, removal of a source, and the stored record, including damaged ones.
 */
#include "game/rules/BornIceManager.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "EngineFakes.h"
#include "dravo/properties/Properties.h"
#include "dravo/properties/Property.h"
#include "dravo/stream.h"
#include "platform/base/Rand.h"
#include "support/PropertyFixture.h"
#include "support/StreamBytes.h"

namespace {

using namespace dravo::vindels;
using kite_test::StreamBytes;
using rules_test::make_board;
using rules_test::TestGame;
using rules_test::TestLevel;

// One source in the middle of a 5 x 5 board, where it has neighbours on all sides. The level is
// declared before the manager, which is built on it.
struct BornIceTest : kite_test::PropertyTest {
  BornIceTest() : level(game, make_board({"ABCDE", "FGHAB", "CDEFG", "HABCD", "EFGHA"})), manager(level) {
    level.board().at(2, 2).flags |= flag_born_ice_source;
    level.board().at(2, 2).cover = cover_born_ice;
    engine = &level.attach();
    manager.collect_sources();
  }
  void moves(int n) {
    // Reports a finished rotation straight to the manager; no cells are turned, so the board
    // changes only by freezing.
    for (int i = 0; i < n; ++i) manager.on_rotation_done(*engine, {});
  }
  // Freezes made by the first source only. Born ice adds further sources behind it, which do not
  // disturb this number.
  int32_t first_born() const { return manager.sources().at(0).born; }
  void set_property(const std::string& name, const std::string& value) { manager_set()->find(name)->set_value(value); }
  boost::shared_ptr<dravo::properties::Properties> manager_set() {
    return manager_instance().find_set("root/born_ice");
  }
  dravo::properties::PropertyManager& manager_instance() { return *dravo::properties::PropertyManager::instance(); }

  TestGame game;
  TestLevel level;
  BornIceManager manager;
  BoardController* engine = nullptr;
};

TEST_F(BornIceTest, WithTheDefaultsASourceFreezesAfterMovesFiveElevenAndEighteen) {
  crt::srand(3);
  ASSERT_EQ(manager.sources().size(), 1u);
  std::vector<int> freezes;
  for (int move = 1; move <= 18; ++move) {
    const int32_t before = first_born();
    moves(1);
    if (first_born() != before) freezes.push_back(move);
  }
  // The waits are 5, 6 and 7 moves: each freeze makes the source's next wait one longer.
  EXPECT_EQ(freezes, (std::vector<int>{5, 11, 18}));
}

TEST_F(BornIceTest, AFreezeMakesBornIceExactlyWhenTheDrawIsAtMost3276) {
  for (const int draw : {3276, 3277}) {
    SCOPED_TRACE(draw);
    Board& board = level.board();
    for (int32_t i = 0; i < 25; ++i) {
      // Index 12 is the source at (2, 2). The other cells are made anew with their kinds, which
      // clears the ice of the previous pass.
      if (i != 12) board.at(i % 5, i / 5) = Cell(board.at(i % 5, i / 5).kind);
    }
    // Drops the source that the previous pass may have added and starts the countdown afresh, so
    // the fifth move freezes again.
    manager.collect_sources();
    game.played.clear();
    moves(4);
    // The target pick draws once (every neighbour qualifies), then the kind of ice.
    crt::set_rand_state(rules_test::rand_state_giving(draw, 1));
    moves(1);
    const bool born = draw == 3276;
    EXPECT_EQ(game.played, (std::vector<std::string>{born ? "/board/born_ice" : "/board/born_snowflake"}));
    // Born ice is itself a source, so there are now two; plain ice adds none.
    EXPECT_EQ(manager.sources().size(), born ? 2u : 1u);
    int iced = 0;
    for (const Cell& cell : level.board().cells()) {
      if (cell.cover == (born ? cover_born_ice : cover_ice)) {
        ++iced;
        EXPECT_NE(cell.flags & (born ? flag_born_ice_source : flag_ice), 0);
      }
    }
    // Born ice is counted on the old source as well as the new cell, plain ice only on the new
    // one.
    EXPECT_EQ(iced, born ? 2 : 1);
  }
}

TEST_F(BornIceTest, ASourceWithNoQualifyingNeighbourTriesAgainAfterEveryMove) {
  PositionList around;
  neighbours(level.board(), {2, 2}, around);
  for (const Position& p : around) level.board().at(p).state = state_ill;
  // The wait ends after the fifth move, but the fifth and sixth both find only ill neighbours.
  moves(6);
  EXPECT_EQ(first_born(), 0);
  level.board().at(around[3]).state = state_healthy;
  // No new wait begins after a failed try: a single healthy neighbour is frozen on the very next
  // move.
  moves(1);
  EXPECT_EQ(first_born(), 1);
  // The flags are 1 for present plus one ice bit, so taking 1 away must leave just that bit,
  // whichever kind of ice was drawn.
  EXPECT_EQ(level.board().at(around[3]).flags & (flag_ice | flag_born_ice_source),
            level.board().at(around[3]).flags - 1);
}

TEST_F(BornIceTest, APropertyChangeAltersLaterWaitsNotRunningCountdowns) {
  set_property("born_ice_prc", "0");
  std::vector<int> freezes;
  for (int move = 1; move <= 15; ++move) {
    if (move == 6) set_property("swaps_to_born", "2");
    const int32_t before = first_born();
    moves(1);
    if (first_born() != before) freezes.push_back(move);
  }
  // The freeze at move 5 had already fixed a wait of 5 + 1, so the next is still at 11. Only then
  // does the new base count: 2 plus two freezes makes 4, giving 15.
  EXPECT_EQ(freezes, (std::vector<int>{5, 11, 15}));
}

TEST_F(BornIceTest, ARemovedSourceStops) {
  // (1, 1) is no source, so its removal changes nothing.
  manager.on_cell_removed(*engine, {1, 1});
  EXPECT_EQ(manager.sources().size(), 1u);
  manager.on_cell_removed(*engine, {2, 2});
  EXPECT_TRUE(manager.sources().empty());
}

std::string written(const BornIceManager& manager) {
  std::stringbuf bytes(std::ios_base::out | std::ios_base::binary);
  dravo::io::OStream out(&bytes);
  write_born_ice(out, manager);
  return bytes.str();
}

TEST_F(BornIceTest, TheRecordRoundTripsAndADamagedOneLeavesTheSources) {
  manager.set_sources({{{2, 2}, 3, 1}, {{4, 0}, -1, 7}});
  const std::string expected =
      StreamBytes().i32(0).i32(2).i32(0).i32(2).i32(2).i32(3).i32(1).i32(0).i32(4).i32(0).i32(-1).i32(7);
  ASSERT_EQ(written(manager), expected);

  BornIceManager back(level);
  {
    // The first 8 bytes, the leading 0 and the count, are replaced by the long form of the count:
    // -2, then 2.
    std::stringbuf bytes(StreamBytes().i32(0).i32(-2).i32(2).raw(expected.substr(8)), std::ios_base::in);
    dravo::io::IStream in(&bytes);
    read_born_ice(in, back);
    EXPECT_TRUE(in.good());
  }
  EXPECT_EQ(written(back), expected);

  const std::string huge = StreamBytes().i32(0).i32(0x7FFFFFFF);
  // Tries each length from 0 bytes upwards; the one extra pass, beyond the full size, uses the
  // huge count with no entries behind it.
  for (std::size_t cut = 0; cut <= expected.size() + 1; ++cut) {
    const std::string damaged = cut > expected.size() ? huge : expected.substr(0, cut);
    // The full length is the undamaged record, which would be read without failure.
    if (damaged == expected) continue;
    SCOPED_TRACE(cut);
    std::stringbuf bytes(damaged, std::ios_base::in);
    dravo::io::IStream in(&bytes);
    // Keeps the failure in the stream's state instead of throwing it, so the loop can go on.
    in.set_exceptions(0);
    read_born_ice(in, back);
    EXPECT_FALSE(in.good());
    // The same manager is used for all passes, so sources lost in one would show here.
    EXPECT_EQ(written(back), expected);
  }
}

}  // namespace
