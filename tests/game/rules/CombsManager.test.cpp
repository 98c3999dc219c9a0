/*
 * Checks the bookkeeping of active combs against the number still to be submitted, and the search
 * for formed combs over the active list. The manager hears of submissions through the GameEvents
 * it was built with, so the tests fire the event instead of calling the manager.
 */
#include "game/rules/CombsManager.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "BoardFixture.h"

namespace {

using namespace dravo::vindels;
using rules_test::fake_source;

TEST(CombsManager, AddsWhileFewerAreActiveThanRemainAndNeverHoldsOneCombTwice) {
  GameEvents events;
  CombsManager manager(events, 2);
  const auto a = boost::make_shared<SmallComb>(1);
  const auto b = boost::make_shared<SmallComb>(1);  // equal, not the same
  EXPECT_TRUE(manager.empty());
  manager.add_comb(a);
  manager.add_comb(b);
  EXPECT_FALSE(manager.can_add());
  // Dropped silently: two are active and two remain.
  manager.add_comb(boost::make_shared<SmallComb>(2));
  EXPECT_EQ(manager.active(), (std::vector<boost::shared_ptr<Comb>>{a, b}));
  EXPECT_TRUE(manager.contains(SmallComb(1)));
  EXPECT_FALSE(manager.contains(SmallComb(2)));

  // A submission lowers the remaining count from 2 to 1 but leaves the comb active; taking it out
  // is a separate call.
  events.fire_comb_submitted(fake_source(), a, {});
  EXPECT_EQ(manager.remaining(), 1);
  EXPECT_TRUE(manager.remove_comb(a));
  EXPECT_FALSE(manager.remove_comb(a));
  EXPECT_FALSE(manager.can_add()) << "as many active as still needed";

  CombsManager roomy(events, 3);
  roomy.add_comb(a);
  roomy.add_comb(b);
  // Adding an active comb again moves it to the end.
  roomy.add_comb(a);
  EXPECT_EQ(roomy.active(), (std::vector<boost::shared_ptr<Comb>>{b, a}));
}

TEST(CombsManager, FormedCombsComeCombByCombInListOrder) {
  GameEvents events;
  CombsManager manager(events, 5);
  Board board = rules_test::make_board({"AAB", "ABB", "BBB"});
  rules_test::FakeView view(board);
  // The stale entry must go even when no comb is active.
  std::vector<FormedComb> out(1);
  manager.find_formed_combs(board, view, out);
  EXPECT_TRUE(out.empty());

  const auto of_b = boost::make_shared<SmallComb>(1);
  const auto of_a = boost::make_shared<SmallComb>(0);
  manager.add_comb(of_b);
  manager.add_comb(of_a);
  manager.find_formed_combs(board, view, out);
  std::vector<Placement> b_places, a_places;
  of_b->find(board, view, b_places);
  of_a->find(board, view, a_places);
  ASSERT_FALSE(b_places.empty());
  ASSERT_FALSE(a_places.empty());
  ASSERT_EQ(out.size(), b_places.size() + a_places.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Placements of the first comb fill the front, those of the second follow.
    const bool first = i < b_places.size();
    EXPECT_EQ(out[i].comb, first ? of_b : of_a);
    EXPECT_EQ(out[i].cells, first ? b_places[i] : a_places[i - b_places.size()]);
  }
}

}  // namespace
