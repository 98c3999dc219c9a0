// The bouquet buyers' tutorial over the play screen and the game's bouquets panel: it waits
// for the buyers, explains the orders, explains a clicked buyer's order, records what it
// showed, and gives up without a record when the panel or the level goes first.
#include "game/frontend/TutorialBouquetsScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "dravo/kite/gui/Tooltip.h"
#include "game/frontend/TutorialBalloon.h"
#include "game/view/BalloonPlacement.h"
#include "game/view/BouquetsBuyer.h"
#include "tests/game/frontend/TutorialFixture.h"

namespace frontend_test {
namespace {

using dravo::math::Point2;

class BouquetsTutorial : public TutorialFixture {
 protected:
  void TearDown() override {
    own.reset();  // before the context it reads from goes
    TutorialFixture::TearDown();
  }
  // The tutorial pushed by the play screen of "polyana_06"; null when none came.
  TutorialBouquetsScreen* start() {
    play("polyana_06");
    step();  // the push asked at the first update
    return top_as<TutorialBouquetsScreen>();
  }
  // Pushed by the test over another level.
  TutorialBouquetsScreen& push_over(const std::string& location) {
    play(location);
    own = std::make_unique<TutorialBouquetsScreen>(*context);
    app->screens().request_push_modal_screen(*own);
    step();
    return *own;
  }
  // A point of the panel on no buyer.
  Point2<int> panel_background() {
    const BouquetsControl& bouquets = panel();
    const Point2<int> at = bouquets.absolute_position();
    for (int y = at.y + 2; y < at.y + bouquets.size().height; y += 4) {
      const Point2<int> p(at.x + 4, y);
      const bool on_buyer = std::any_of(bouquets.buyers().begin(), bouquets.buyers().end(),
                                        [&](const boost::shared_ptr<BouquetsControl::Buyer>& b) { return b->contains(p); });
      if (!on_buyer) return p;
    }
    ADD_FAILURE() << "the panel is all buyers";
    return at;
  }
  void click_balloon(const TutorialBouquetsScreen& tutorial) {
    ASSERT_NE(tutorial.balloon(), nullptr);
    click_on(app->screens(), tutorial.balloon()->content());
  }

  std::unique_ptr<TutorialBouquetsScreen> own;
};

TEST_F(BouquetsTutorial, ABuyerClickedExplainsItsOrderAndRecordsBothAtOnce) {
  TutorialBouquetsScreen* tutorial = start();
  ASSERT_NE(tutorial, nullptr);
  EXPECT_FALSE(context->game()->in_tutorial()) << "the game runs until the buyers have come";
  ASSERT_TRUE(step_until([&] { return tutorial->mode() == 1; }));
  EXPECT_TRUE(panel().all_buyers_present());
  EXPECT_TRUE(context->game()->in_tutorial());
  ASSERT_TRUE(step_until([&] { return tutorial->mode() == 2; }));
  ASSERT_NE(tutorial->balloon(), nullptr);
  const TutorialBalloon* first = tutorial->balloon();
  EXPECT_TRUE(first->tooltip().is_flipped_vertically()) << "below its anchor";

  const BouquetsControl::Buyer& buyer = *panel().buyers()[1];
  const Point2<int> centre = buyer.centre();
  left_click(centre.x, centre.y);
  step();
  EXPECT_EQ(tutorial->mode(), 3);
  EXPECT_TRUE(buyer.order()) << "the buyer was clicked: it ordered";
  EXPECT_TRUE(shown("bouquets_buers_order"));
  EXPECT_TRUE(shown("bouquets_buers_comb"));
  ASSERT_NE(tutorial->balloon(), nullptr);
  const dravo::kite::Tooltip& order = *buyer.balloon();
  const Point2<int> anchor(order.absolute_position().x + order.size().width / 2,
                           order.absolute_position().y + order.size().height);
  // Below the order, clear of it and of the buyer's picture.
  const dravo::kite::Tooltip& explained = tutorial->balloon()->tooltip();
  const Point2<int> corner = order.absolute_position();
  const Point2<int> face = buyer.absolute_position();
  EXPECT_EQ(explained.position(),
            place_beside(tutorial_balloon_position(explained, {anchor.x, anchor.y}), explained.size(),
                         {{corner.x, corner.y, corner.x + order.size().width, corner.y + order.size().height},
                          {face.x, face.y, face.x + buyer.picture()->mWidth, face.y + buyer.picture()->mHeight}},
                         {800, 600}));

  const Point2<int> background = panel_background();
  left_click(background.x, background.y);
  step();
  EXPECT_EQ(tutorial->mode(), 4);
  EXPECT_FALSE(context->game()->in_tutorial());
  ASSERT_TRUE(step_until([&] { return app->screens().top_screen() == screen.get(); }));
}

// The first balloon closes on a click on it or beside the buyers, on Enter or on Escape.
TEST_F(BouquetsTutorial, AClickOffTheBuyersEnterOrEscapeClosesTheFirstBalloonAndRecordsOnlyTheOrders) {
  const std::function<void(TutorialBouquetsScreen&)> dismissals[] = {
      [&](TutorialBouquetsScreen& t) { click_balloon(t); },
      [&](TutorialBouquetsScreen&) {
        const Point2<int> background = panel_background();
        left_click(background.x, background.y);
      },
      [&](TutorialBouquetsScreen&) { press_key(app->screens(), w32::VK_RETURN); },
      [&](TutorialBouquetsScreen&) { press_key(app->screens(), w32::VK_ESCAPE); }};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    if (i > 0) context->current_user()->shown.clear();
    TutorialBouquetsScreen* tutorial = start();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_TRUE(step_until([&] { return tutorial->mode() == 2; }));
    dismissals[i](*tutorial);
    step();
    EXPECT_EQ(tutorial->mode(), 4);
    EXPECT_TRUE(shown("bouquets_buers_order"));
    EXPECT_FALSE(shown("bouquets_buers_comb"));
    EXPECT_FALSE(context->game()->in_tutorial());
    EXPECT_EQ(screen->game_menu(), nullptr) << "Escape went no further";
    // Read before its pop is carried out: the play screen then lets it go.
    ASSERT_TRUE(step_until([&] { return tutorial->mode() == TutorialBouquetsScreen::kDone; }));
    EXPECT_EQ(tutorial->shade_alpha(), 0.0f);
    ASSERT_TRUE(step_until([&] { return app->screens().top_screen() == screen.get(); }));
    app->screens().request_pop_screen();
    step();
    screen.reset();
  }
}

TEST_F(BouquetsTutorial, AUserWhoSawItGetsNone) {
  context->current_user()->shown.insert("bouquets_buers_order");
  EXPECT_EQ(start(), nullptr);
  steps(60);
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "bouquets_buers_order"), 0);
  EXPECT_EQ(app->screens().top_screen(), screen.get());
}

TEST_F(BouquetsTutorial, APanelThatFillsWithTwoBuyersGoesOn) {
  TutorialBouquetsScreen& tutorial = push_over("meadow");
  ASSERT_TRUE(step_until([&] { return tutorial.mode() == 2; }));
  EXPECT_FALSE(panel().all_buyers_present());
  EXPECT_EQ(panel().engaged(), 2);
}

TEST_F(BouquetsTutorial, WithoutThePanelOrOnceTheLevelHasEndedItPopsAndRecordsNothing) {
  struct Case {
    const char* name;
    const char* location;
    bool end_level;
  };
  for (const Case c : {Case{"no panel", "glade", false}, Case{"the level ended", "meadow", true}}) {
    SCOPED_TRACE(c.name);
    if (c.end_level) {
      play(c.location);
      played_level().finish([] {}, true);  // the panel closes
      own = std::make_unique<TutorialBouquetsScreen>(*context);
      app->screens().request_push_modal_screen(*own);
      step();
    } else {
      push_over(c.location);
    }
    // A closed panel fades out in a second, then the level lets it go.
    ASSERT_TRUE(step_until([&] { return app->screens().top_screen() == screen.get(); }, 60));
    EXPECT_EQ(own->mode(), TutorialBouquetsScreen::kDone);
    EXPECT_FALSE(shown("bouquets_buers_order"));
    EXPECT_FALSE(context->game()->in_tutorial());
    own.reset();
    app->screens().request_pop_screen();
    step();
    screen.reset();
  }
}

}  // namespace
}  // namespace frontend_test
