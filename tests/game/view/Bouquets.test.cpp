#include <gtest/gtest.h>

#include <algorithm>

#include "BouquetsFixture.h"
#include "dravo/kite/gui/StaticImage.h"
#include "dravo/kite/gui/StaticText.h"
#include "dravo/kite/gui/Tooltip.h"
#include "game/rules/Comb.h"
#include "game/rules/CombSet.h"
#include "game/rules/RulesFactories.h"
#include "game/view/ImageWithTextControl.h"
#include "game/view/MoveImageController2.h"
#include "platform/base/Rand.h"
#include "support/StreamReader.h"

namespace view_test {
namespace {

using dravo::math::Point2;
using Buyer = BouquetsControl::Buyer;

class Bouquets : public BouquetsFixture {};

TEST_F(Bouquets, BuyersDrawTheirWaitsInOrderAndTheFirstComeOneToTwoSecondsIn) {
  Level& level = make_level(3);
  crt::srand(1);
  BouquetsControl fresh(nullptr, "root/bouquets", level, &widgets);
  const float waits[3][2] = {{1.0063f, 1.5636f}, {1.9665f, 1.8087f}, {3.9250f, 1.4799f}};
  for (size_t i = 0; i < 3; ++i) {
    const Buyer& b = *fresh.buyers()[i];
    EXPECT_NEAR(b.order_wait(), waits[i][0], 1e-4f) << i;
    EXPECT_NEAR(b.arrival_wait(), waits[i][1], 1e-4f) << i;
    EXPECT_FALSE(b.is_present());
  }
  // At 0.1 s a step: the third (1.48 s) after 15 steps, the second (1.81 s) after 19.
  int steps = 0;
  while (!fresh.all_buyers_present() && steps < 100) fresh.update(0.1f), ++steps;
  EXPECT_EQ(steps, 19);
  EXPECT_EQ(fresh.engaged(), 3);
  EXPECT_EQ(std::count(played().begin(), played().end(), "/bouquets/wait"), 3);
}

TEST_F(Bouquets, NoMoreBuyersAreEngagedThanCombsRemainToBeFormed) {
  make_level(2);
  for (int i = 0; i < 50; ++i) panel().update(0.1f);
  EXPECT_EQ(panel().engaged(), 2);
  EXPECT_FALSE(panel().all_buyers_present());
  EXPECT_TRUE(panel().any_buyer_present());
}

TEST_F(Bouquets, AllBuyersHaveArrivedOnceNoAbsentOneCanStillCome) {
  struct Case {
    int32_t combs;
    int32_t engaged;
  };
  // One or two combs engage that many buyers and the rest never come; three fill the panel.
  for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 3}}) {
    game.clear_current_level();
    make_level(c.combs);
    EXPECT_FALSE(panel().all_buyers_arrived()) << c.combs;
    ASSERT_NE(update_until([&] { return panel().all_buyers_arrived(); }), 0) << c.combs;
    EXPECT_EQ(panel().engaged(), c.engaged) << c.combs;
    EXPECT_EQ(panel().all_buyers_present(), c.combs == 3) << c.combs;
    panel().close();
    EXPECT_FALSE(panel().all_buyers_arrived()) << c.combs << ": closed, its buyers gone";
  }
}

TEST_F(Bouquets, ABuyerOrdersOnlyOnceTheCursorHasLeftIt) {
  make_level(1);
  Buyer& b = first_buyer();
  const Point2<int> at = b.centre();
  screens.on_window_message(w32::WM_MOUSEMOVE, 0, (at.y << 16) | at.x);
  for (int i = 0; i < 100; ++i) panel().update(0.1f);
  EXPECT_EQ(b.balloon(), nullptr);
  EXPECT_EQ(b.order(), nullptr);
  screens.on_window_message(w32::WM_MOUSEMOVE, 0, (5 << 16) | 5);
  panel().update(0.1f);
  ASSERT_NE(b.balloon(), nullptr);
  EXPECT_NE(b.order(), nullptr);
  EXPECT_EQ(played().back(), "/bouquets/order");
  EXPECT_TRUE(widgets.HasWidget(&b.balloon()->widget()));
}

// Nobody has to click a buyer: once its wait has run out it orders, and its balloon shows the
// bouquet's shape with the words of what to do under it. The comb is one the board cannot
// form yet; a click on the ordered buyer or its balloon changes nothing.
TEST_F(Bouquets, AnOfferShowsTheShapeOrderedAndWhatToDo) {
  Level& level = make_level(1);
  Buyer& b = first_buyer(true);
  ASSERT_NE(b.order(), nullptr);
  EXPECT_EQ(b.order_wait(), 0.0f);
  EXPECT_TRUE(level.combs_manager().contains(*b.order()));
  const auto& content = dynamic_cast<const dravo::kite::StaticImage&>(*b.balloon()->content());
  // The comb's picture over the words: "Line up" in the block font, 6 pixels a letter, 10 high.
  const Comb& comb = *b.order();
  EXPECT_EQ(content.image_size().width, std::max(comb.width(), 42));
  EXPECT_EQ(content.image_size().height, comb.height() + 2 + 10);
  EXPECT_TRUE(std::any_of(font.draws.begin(), font.draws.end(), [](const auto& d) { return d.text == "Line up"; }));
  const Point2<int> balloon = b.balloon()->absolute_position();
  click_at(balloon.x + 6, balloon.y + 6);
  b.click();
  EXPECT_EQ(level.combs_manager().active().size(), 1u);
}

// The buyers' balloons, each no taller than a buyer (100), stand one under another, left of
// their buyers but never past the roll's left edge (611), beyond which the board lies.
TEST_F(Bouquets, TheBalloonsStandLeftOfTheirBuyersLevelWithTheirMiddlesWithinTheRoll) {
  make_level(2);
  ASSERT_NE(update_until([&] {
              int shown = 0;
              for (const auto& b : panel().buyers()) shown += b->balloon() != nullptr;
              return shown == 2;
            }),
            0);
  int bottom = 0;
  for (const auto& b : panel().buyers()) {
    if (!b->balloon()) continue;
    const dravo::kite::Tooltip& balloon = *b->balloon();
    // Inside borders 4 + 10 and 4 + 6; the buyer 90 by 100.
    const Point2<int> at = b->absolute_position();
    const dravo::math::Dimensions2<int> inner = balloon.content()->size();
    EXPECT_EQ(at.x, 651);
    EXPECT_EQ(balloon.size(), dravo::math::Dimensions2<int>(inner.width + 14, inner.height + 10));
    EXPECT_EQ(balloon.position(), Point2<int>(std::max(611, at.x - balloon.size().width + 5),
                                              std::max(0, at.y + (100 - balloon.size().height) / 2)));
    EXPECT_LE(bottom, balloon.position().y) << "below the one before";
    bottom = balloon.position().y + balloon.size().height;
  }
}

// The first buyer stands near the window's top: a balloon taller than the room above its
// middle is moved down to stay whole in the window.
TEST_F(Bouquets, ATallBalloonStaysInsideTheWindow) {
  load(R"(<root><bouquets position="611, 0" dimensions="189, 380">
            <buyer_1 position="40, 20" dimensions="90, 100"/><buyer_2 position="40, 140" dimensions="90, 100"/>
            <buyer_3 position="40, 260" dimensions="90, 100"/></bouquets>
          <tooltips><buyer_baloon><border left="4" top="60" right="10" bottom="6"/></buyer_baloon></tooltips></root>)",
       R"(<root><tooltips bouquet_offer="Line up" bouquet_order_hint="Wait" bouquet_comb_hint="Make it"/></root>)");
  make_level(3);
  ASSERT_NE(update_until([&] {
              for (const auto& b : panel().buyers())
                if (b->absolute_position().y == 20 && b->balloon()) return true;
              return false;
            }),
            0);
  for (const auto& b : panel().buyers()) {
    if (!b->balloon()) continue;
    const int height = b->balloon()->content()->size().height + 66;
    EXPECT_EQ(b->balloon()->size().height, height);
    EXPECT_EQ(b->balloon()->position().y, std::max(0, b->absolute_position().y + (100 - height) / 2));
  }
}

TEST_F(Bouquets, AnOrderComesFromTheLevelsCombSetAndUsesItUp) {
  record.comb_set = {{"small", 1}};
  Level& level = make_level(2);
  level.comb_set() = {{"small", 1}};
  Buyer& b = first_buyer();
  b.click();
  ASSERT_NE(b.order(), nullptr);
  EXPECT_STREQ(b.order()->kind_name(), "small");
  EXPECT_TRUE(level.comb_set().empty());
}

// A kind the set counts at 0 (or below, from a saved game) is never ordered: whatever the draw,
// the buyer asks for the one kind still counted, and the others stay as they were.
TEST_F(Bouquets, AKindCountedAtZeroIsNeverOrdered) {
  const CombSet set = {{"large", 0}, {"penta", 0}, {"quadro", -1}, {"small", 3}};
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    game.clear_current_level();
    record.comb_set = set;
    Level& level = make_level(3);
    level.comb_set() = set;
    Buyer& b = first_buyer();
    crt::srand(seed);
    b.click();
    ASSERT_NE(b.order(), nullptr) << "seed " << seed;
    EXPECT_STREQ(b.order()->kind_name(), "small") << "seed " << seed;
    EXPECT_EQ(level.comb_set(), (CombSet{{"large", 0}, {"penta", 0}, {"quadro", -1}, {"small", 2}})) << "seed " << seed;
  }
}

TEST_F(Bouquets, APaidBuyerIsCollectedByAClickOnItsBalloon) {
  Level& level = make_level(1);
  Buyer& b = first_buyer();
  b.click();
  const boost::shared_ptr<Comb> comb = b.order();
  ASSERT_NE(comb, nullptr);
  const int32_t price = comb->price();
  panel().deliver(comb);
  EXPECT_EQ(b.reward(), "points");
  EXPECT_EQ(b.order(), nullptr);
  EXPECT_EQ(panel().engaged(), 0);
  EXPECT_EQ(played().back(), "/bouquets/gold");
  const dravo::kite::Control& content = *b.balloon()->content();
  const Point2<int> centre(content.absolute_position().x + content.size().width / 2,
                           content.absolute_position().y + content.size().height / 2);
  const int32_t points_before = level.statistics().points;
  const int32_t game_points_before = game.game_stat().points();
  crt::srand(9);
  click_at(centre.x, centre.y);
  EXPECT_FALSE(b.is_present());
  EXPECT_EQ(b.balloon(), nullptr);
  EXPECT_EQ(b.reward(), "");
  EXPECT_EQ(played().back(), "/bouquets/gather_gold");
  EXPECT_EQ(level.statistics().points, points_before + price);
  EXPECT_EQ(game.game_stat().points(), game_points_before + price);
  EXPECT_GE(b.arrival_wait(), 5.0f);
  EXPECT_LE(b.arrival_wait(), 10.0f);
  // "+price" floats from the balloon's middle by (-75, -20).
  FloatStringForSubmitController& strings = *presentation.bouquets_view->effects.strings;
  ASSERT_EQ(strings.chains().size(), 1u);
  const auto& rise = dynamic_cast<const MoveImageController2&>(*strings.chains().front());
  EXPECT_FLOAT_EQ(rise.position().x, static_cast<float>(centre.x));
  const auto& drift = dynamic_cast<const MoveImageController2&>(*rise.next());
  EXPECT_FLOAT_EQ(drift.position().x, static_cast<float>(centre.x - 75));
  EXPECT_FLOAT_EQ(drift.position().y, static_cast<float>(centre.y - 20));
  EXPECT_EQ(font.draws.back().text, "+" + std::to_string(price));
}

TEST_F(Bouquets, APaidBuyerCollectsByItselfAfterThirtySeconds) {
  make_level(1);
  Buyer& b = first_buyer();
  b.click();
  panel().deliver(b.order());
  EXPECT_EQ(update_until([&] { return !b.is_present(); }), 300);
}

// The last comb of the level made, nothing more is to come: its buyer pays within two seconds,
// and the panel, settled, closes.
TEST_F(Bouquets, OnceEveryCombIsMadeAPaidBuyerCollectsByItselfAfterTwoSeconds) {
  Level& level = make_level(1);
  Buyer& b = first_buyer();
  b.click();
  const boost::shared_ptr<Comb> comb = b.order();
  ASSERT_NE(comb, nullptr);
  level.combs_manager().on_comb_submitted(*level.board_controller(), comb, {});
  level.combs_manager().remove_comb(comb);
  panel().deliver(comb);
  EXPECT_EQ(update_until([&] { return !b.is_present(); }), 21);
  panel().update(0.1f);
  EXPECT_TRUE(panel().is_closing());
}

TEST_F(Bouquets, ACombNoBuyerHoldsChangesNothing) {
  make_level(1);
  Buyer& b = first_buyer();
  panel().deliver(boost::make_shared<SmallComb>(6));
  panel().deliver(nullptr);
  EXPECT_EQ(b.reward(), "");
  EXPECT_EQ(panel().engaged(), 1);
  EXPECT_EQ(panel().buyer_point_for_comb(boost::make_shared<SmallComb>(6)).x, 0);
}

TEST_F(Bouquets, WithBothPicturesInUseTheThirdBuyerTakesTheFirstAfterTwentyDraws) {
  make_level(3);
  crt::srand(4);
  update_until([&] { return panel().all_buyers_present(); });
  std::map<std::string, int> names;
  for (const auto& b : panel().buyers()) ++names[b->picture_name()];
  EXPECT_EQ(names, (std::map<std::string, int>{{"root/buyers/buyer_0", 2}, {"root/buyers/buyer_1", 1}}));
}

TEST_F(Bouquets, WithoutPicturesNoBuyerComes) {
  // The loaded first picture replaced by a record never loaded: the skin finds no picture.
  add_image("root/buyers/buyer_0", nullptr);
  make_level(2);
  for (int i = 0; i < 50; ++i) panel().update(0.1f);
  EXPECT_FALSE(panel().any_buyer_present());
  EXPECT_EQ(panel().engaged(), 0);
}

TEST_F(Bouquets, AClosedPanelLetsItsBuyersGoAndFadesOutInASecond) {
  make_level(1);
  Buyer& b = first_buyer(true);
  const Kite::Widget* balloon = &b.balloon()->widget();
  ASSERT_TRUE(widgets.HasWidget(balloon));
  panel().close();
  EXPECT_FALSE(widgets.HasWidget(balloon));
  EXPECT_FALSE(panel().any_buyer_present());
  EXPECT_EQ(update_until([&] { return panel().is_done(); }), 10);
  EXPECT_FLOAT_EQ(panel().alpha(), 0.0f);
}

TEST_F(Bouquets, ABuyerGoneWithoutClosingTakesItsBalloonWithIt) {
  Level& level = make_level(1);
  Buyer& b = first_buyer(true);
  const Kite::Widget* balloon = &b.balloon()->widget();
  level.detach_controls();
  EXPECT_FALSE(widgets.HasWidget(balloon));
}

TEST_F(Bouquets, BuyersComeBackFromTheirRecordsAsFarAsTheListsGo) {
  make_level(3);
  const boost::shared_ptr<Comb> comb = boost::make_shared<SmallComb>(6);
  const std::vector<BuyerRecord> records{{"root/buyers/buyer_1", comb, "", 0, 0.0f, 0.0f},
                                         {"root/buyers/buyer_gone", nullptr, "points", 10, 0.0f, 7.0f},
                                         {"root/buyers/buyer_0", nullptr, "", 0, 0.0f, 2.0f},
                                         {"root/buyers/buyer_0", nullptr, "", 0, 0.0f, 9.0f}};
  panel().restore_buyers(records);
  EXPECT_EQ(buyer(0).order(), comb);
  EXPECT_NE(buyer(0).balloon(), nullptr) << "the comb it ordered";
  // A picture this skin lacks: the other one, free.
  EXPECT_EQ(buyer(1).picture_name(), "root/buyers/buyer_0");
  EXPECT_EQ(buyer(1).reward(), "points");
  EXPECT_NE(buyer(1).balloon(), nullptr);
  EXPECT_TRUE(buyer(2).is_present());
  EXPECT_NE(buyer(2).order(), nullptr) << "its order wait had run out: it orders";
  EXPECT_NE(buyer(2).balloon(), nullptr);
  EXPECT_FLOAT_EQ(buyer(2).arrival_wait(), 2.0f);
  // Holding an order (1) and ordering as it came back (1).
  EXPECT_EQ(panel().engaged(), 2);
  std::vector<BuyerRecord> saved;
  panel().save_buyers(saved);
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved[1].picture, "root/buyers/buyer_0");
  EXPECT_EQ(saved[0].order, comb);
}

TEST_F(Bouquets, ARestoredPictureTheSkinLacksLeavesTheBuyerAwayWithItsOrder) {
  make_level(3);
  update_until([&] { return panel().all_buyers_present(); });  // both pictures in use... and the first again
  const boost::shared_ptr<Comb> comb = boost::make_shared<SmallComb>(7);
  panel().restore_buyers({{"root/buyers/buyer_9", comb, "", 0, 1.0f, 1.0f}});
  EXPECT_EQ(buyer(0).order(), comb);
  EXPECT_TRUE(buyer(0).is_present()) << "a free picture or the first after twenty draws";
}

}  // namespace
}  // namespace view_test

namespace view_test {
namespace {

// A saved game whose two buyers hold formed combs: read back, their balloons show the combs'
// pictures at their sizes (combs are read without pictures; the panel has them made again).
TEST_F(Bouquets, ASavedGameBringsBackTheOrderedCombsWithTheirPictures) {
  register_rules_factories();
  const auto cell = kite_test::SolidImage(40, 30, 0xFF40A040u);
  make_level(2);
  const std::map<int32_t, Kite::Image*> images{{60, cell.get()}, {70, cell.get()}};
  presentation.bouquets_view->effects.images = images;
  presentation.bouquets_view->effects.comb_scale = 0.5f;
  update_until([&] {
    return panel().engaged() == 2 && panel().any_buyer_present() && [&] {
      int present = 0;
      for (const auto& b : panel().buyers()) present += b->is_present();
      return present == 2;
    }();
  });
  std::vector<boost::shared_ptr<Comb>> ordered;
  for (const auto& b : panel().buyers()) {
    if (!b->is_present()) continue;
    b->click();
    ASSERT_NE(b->order(), nullptr);
    ordered.push_back(b->order());
  }
  ASSERT_EQ(ordered.size(), 2u);
  const std::string bytes = kite_test::Written([&](dravo::io::OStream& out) { game.level()->save_data(out); });

  auto loaded = std::make_unique<rules_test::TestKind>(game, record);
  rules_test::TestKind& level = *loaded;
  game.set_current_level(std::move(loaded));
  kite_test::StreamReader reader(bytes, 0);
  level.load_data(reader.in);
  ASSERT_TRUE(reader.in.readable());
  // As the saved game's reader does: the holder read with the combs becomes the game's.
  ASSERT_EQ(level.combs_manager().active().size(), 2u);
  game.set_holder(level.combs_manager().active().front()->game().lock());
  EXPECT_EQ(level.combs_manager().active().front()->width(), 0) << "read back without its picture";
  presentation.bouquets_view->effects.images = images;  // the new level's view, the same skin
  presentation.bouquets_view->effects.comb_scale = 0.5f;
  level.attach_controls();
  level.disable_slide_in();
  level.play_board_arrive();
  game.update(0.1f);  // the board is ready: the buyers come back
  int shown = 0;
  for (const auto& b : panel().buyers()) {
    if (!b->order()) continue;
    ASSERT_GT(b->order()->width(), 0);
    ASSERT_NE(b->balloon(), nullptr);
    const auto& content = dynamic_cast<const dravo::kite::StaticImage&>(*b->balloon()->content());
    EXPECT_GE(content.image_size().width, b->order()->width());
    EXPECT_GT(content.image_size().height, b->order()->height()) << "the shape over its words";
    ++shown;
  }
  EXPECT_EQ(shown, 2);
}

}  // namespace
}  // namespace view_test

namespace view_test {
namespace {

TEST_F(Bouquets, AHoveredBuyerHintsAtWhatItWantsUntilItHasPaid) {
  make_level(1);
  EXPECT_EQ(buyer(0).tooltip(), nullptr) << "absent";
  Buyer& b = first_buyer();
  {
    SCOPED_TRACE("choosing: words, no picture of the buyer");
    const auto tip = boost::dynamic_pointer_cast<dravo::kite::Tooltip>(b.tooltip());
    ASSERT_NE(tip, nullptr);
    const auto* words = dynamic_cast<const dravo::kite::StaticText*>(tip->content().get());
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->spot().text(), "Click me");
  }
  b.click();
  ASSERT_NE(b.order(), nullptr);
  {
    SCOPED_TRACE("ordered: the comb's shape");
    const auto tip = boost::dynamic_pointer_cast<dravo::kite::Tooltip>(b.tooltip());
    ASSERT_NE(tip, nullptr);
    const auto& content = dynamic_cast<const ImageWithTextControl&>(*tip->content());
    EXPECT_EQ(content.text_spot().text(), "Make it");
    EXPECT_EQ(content.picture_spot().image_size().width, b.order()->width());
    EXPECT_FLOAT_EQ(content.picture_spot().scale(), 0.75f);
  }
  panel().deliver(b.order());
  EXPECT_EQ(b.tooltip(), nullptr) << "paid";
}

}  // namespace
}  // namespace view_test
