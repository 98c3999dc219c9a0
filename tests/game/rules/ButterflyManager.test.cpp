/*
 * Drives a butterfly manager through the game's events and checks its counts, the covers on the
 * board, the sounds and the points. Submitted chains count down the wait to an arrival attempt,
 * while removed and dead cells take a butterfly off the board with different effects on how many
 * remain. Expected draws rest on a seeded generator, so the seed has to be set before the code
 * that draws. The last test covers the saved form of the counts.
 */
#include "game/rules/ButterflyManager.h"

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

struct Arrivals : GameEventsListener {
  void on_butterfly_arrived(BoardController&, const Position& p) override { at.push_back(p); }
  std::vector<Position> at;
};

struct ButterflyTest : kite_test::PropertyTest {
  ButterflyTest() : level(game, make_board({"ABCD", "EFGH", "ABCD"})) {
    engine = &level.attach();
    game.events().add_listener(&arrivals);
  }
  // The listener has to go first: arrivals is declared last and so destroyed before game, which
  // would still know its address.
  ~ButterflyTest() override { game.events().remove_listener(&arrivals); }
  // Counts the covers on the board itself, as a check apart from the manager's own count.
  int butterflies() {
    int n = 0;
    for (const Cell& cell : level.board().cells()) n += cell.cover == cover_butterfly;
    return n;
  }

  TestGame game;
  TestLevel level;
  BoardController* engine = nullptr;
  Arrivals arrivals;
};

// The wait is drawn in the constructor, hence the seed before it. Five chains take it from 6 to 1,
// and the sixth ends it and places the butterfly.
TEST_F(ButterflyTest, AfterSeedOneTheFirstAttemptComesWithTheSixthChain) {
  crt::srand(1);  // first draw 41: 5 + 41 % 5 = 6
  ButterflyManager manager(game, 1);
  EXPECT_EQ(manager.turns_to_next(), 6);
  for (int chain = 1; chain <= 5; ++chain) game.events().fire_chain_submitted(*engine, {});
  EXPECT_TRUE(arrivals.at.empty());
  game.events().fire_chain_submitted(*engine, {});
  ASSERT_EQ(arrivals.at.size(), 1u);
  EXPECT_EQ(level.board().at(arrivals.at[0]).cover, cover_butterfly);
  EXPECT_EQ(manager.present(), 1);
  EXPECT_EQ(game.played, (std::vector<std::string>{"/board/butterfly_arrive"}));

  // One at most while it is on the board.
  for (int chain = 0; chain < 30; ++chain) game.events().fire_chain_submitted(*engine, {});
  EXPECT_EQ(butterflies(), 1);
}

TEST_F(ButterflyTest, ACaughtButterflyIsUsedUpAndOneThatFliesAwayMayComeAgain) {
  ButterflyManager manager(game, 2);
  // The values are present, remaining and turns to next; the two covers below are laid by hand to
  // match the 2 present.
  manager.set_state({2, 2, 5});
  level.board().at(0, 0).cover = cover_butterfly;
  level.board().at(1, 0).cover = cover_butterfly;
  // Removal counts as a catch and takes both counts from 2 to 1. The death further down lowers
  // only the present count, so the remaining butterfly can still arrive.
  game.events().fire_cell_removed(*engine, {0, 0});
  EXPECT_EQ(manager.present(), 1);
  EXPECT_EQ(manager.remaining(), 1);
  game.events().fire_cell_died(*engine, {1, 0});
  EXPECT_EQ(manager.present(), 0);
  EXPECT_EQ(manager.remaining(), 1);
  EXPECT_EQ(butterflies(), 0);
  game.events().fire_cell_removed(*engine, {2, 0});  // no butterfly there
  EXPECT_EQ(manager.remaining(), 1);
}

TEST_F(ButterflyTest, AChainThroughAButterflyPaysThePrize) {
  ButterflyManager manager(game, 1);
  manager.set_state({1, 1, 5});
  level.board().at(1, 1).cover = cover_butterfly;
  // No cell removal is fired here: the submitted chain alone pays, because its second cell holds
  // the butterfly.
  game.events().fire_chain_submitted(*engine, {{0, 1}, {1, 1}, {2, 1}});
  EXPECT_EQ(level.stat.points, 1000);
  EXPECT_EQ(game.game_points, 1000);
  EXPECT_EQ(level.stat.butterflies, 1);
  EXPECT_EQ(level.presentation_impl.journal, (std::vector<std::string>{"prize 1000 root/butterfly/font 180,95"}));
  EXPECT_EQ(game.played, (std::vector<std::string>{"/board/butterfly_submit"}));
}

TEST_F(ButterflyTest, TwentyFailedTriesPlaceNothingAndAnEmptyBoardDrawsNothing) {
  ButterflyManager manager(game, 1);
  // Grass in all 4 x 3 cells leaves no place where a butterfly may land, so each try fails.
  for (int32_t i = 0; i < 12; ++i) level.board().at(i % 4, i / 4).kind = kind_grass;
  crt::srand(5);
  manager.try_arrive(*engine);
  EXPECT_EQ(manager.present(), 0);
  crt::srand(5);
  // Twenty tries of two draws each make forty, so the draw after try_arrive has to equal the
  // forty-first from the same seed.
  for (int i = 0; i < 40; ++i) crt::rand();
  const int after_forty = crt::rand();
  crt::srand(5);
  manager.try_arrive(*engine);
  EXPECT_EQ(crt::rand(), after_forty);

  TestLevel empty(game, Board());
  BoardController& none = empty.attach();
  const uint32_t state = crt::rand_state();
  manager.try_arrive(none);
  EXPECT_EQ(crt::rand_state(), state);
  // Points the game back at the fixture's level, since the local one is destroyed when the test
  // ends.
  game.level = &level;
}

TEST_F(ButterflyTest, PropertiesTuneTheWaitAndThePrize) {
  ButterflyManager manager(game, 3);
  auto set = dravo::properties::PropertyManager::instance()->find_set("root/common/butterlfy");
  ASSERT_TRUE(set);
  set->find("min_turns_to_next")->set_value("0");
  set->find("points")->set_value("250");
  // One turn is left, so the first chain brings an arrival. With a minimum of 0 the new wait is 0
  // whatever is drawn, and the next chain adds a second butterfly beside the first.
  manager.set_state({0, 3, 1});
  game.events().fire_chain_submitted(*engine, {});
  EXPECT_EQ(manager.turns_to_next(), 0);
  EXPECT_EQ(manager.present(), 1);
  game.events().fire_chain_submitted(*engine, {});
  EXPECT_EQ(manager.present(), 2) << "an attempt after every chain";
  EXPECT_EQ(manager.prize_text().points, 250);
  // Changed after an earlier prize_text call, so the text has to follow the property's current
  // value.
  set->find("font")->set_value("root/other/font");
  EXPECT_EQ(manager.prize_text().font, "root/other/font");
  EXPECT_EQ(manager.prize_text().color, "0; 0; 0");
}

std::string written(const ButterflyManager& manager) {
  std::stringbuf bytes(std::ios_base::out | std::ios_base::binary);
  dravo::io::OStream out(&bytes);
  write_butterflies(out, manager);
  return bytes.str();
}

TEST_F(ButterflyTest, TheRecordRoundTripsAndADamagedOneLeavesTheManager) {
  ButterflyManager manager(game, 4);
  manager.set_state({1, 3, 7});
  // The record is a leading 0 followed by present, remaining and turns to next.
  const std::string expected = StreamBytes().i32(0).i32(1).i32(3).i32(7);
  ASSERT_EQ(written(manager), expected);
  ButterflyManager back(game, 0);
  back.set_state({0, 0, 0});
  {
    std::stringbuf bytes(expected, std::ios_base::in);
    dravo::io::IStream in(&bytes);
    read_butterflies(in, back);
    EXPECT_TRUE(in.good());
  }
  EXPECT_EQ(written(back), expected);
  // Tries every proper prefix of the record, from no bytes up to one byte short.
  for (std::size_t cut = 0; cut < expected.size(); ++cut) {
    SCOPED_TRACE(cut);
    std::stringbuf bytes(expected.substr(0, cut), std::ios_base::in);
    dravo::io::IStream in(&bytes);
    in.set_exceptions(0);
    // 9 occurs nowhere in the record, so a present count taken from a partial read would show.
    back.set_state({9, 9, 9});
    read_butterflies(in, back);
    EXPECT_FALSE(in.good());
    EXPECT_EQ(back.present(), 9);
  }
}

}  // namespace
