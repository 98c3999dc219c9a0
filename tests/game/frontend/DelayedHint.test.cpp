// The delayed hint: when its balloon appears at the fixed step, that it fires once per count,
// that a delay changed by the maker holds for the next count, and that the balloon leaves the
// widget manager with the hint.
#include "game/frontend/DelayedHint.h"

#include <gtest/gtest.h>

#include <memory>

#include "FrontEndFixture.h"
#include "dravo/kite/gui/Control.h"
#include "framework/app/WidgetManager.h"

namespace {

using namespace dravo::vindels;
using frontend_test::AppFixture;

constexpr float kStep = 0.033f;

struct DelayedHintTest : AppFixture {
  void SetUp() override { start(); }
  // Steps until the hint shows a balloon; the number of the step that showed it, 0 for none.
  int steps_until_shown(DelayedHint& hint, int limit) {
    for (int i = 1; i <= limit; ++i) {
      hint.update(kStep);
      if (hint.balloon()) return i;
    }
    return 0;
  }
  bool on_screen(const boost::shared_ptr<dravo::kite::Control>& balloon) const {
    return app->mWidgetManager->HasWidget(&balloon->widget());
  }
  DelayedHint::Maker maker() {
    return [this] {
      ++made;
      return boost::shared_ptr<dravo::kite::Control>(new dravo::kite::Control);
    };
  }
  int made = 0;
};

TEST_F(DelayedHintTest, TwoSecondsAtTheFixedStepShowTheBalloonAtTheSixtyFirstStepOnTopOfEverything) {
  DelayedHint hint(*app, 2.0f, maker());
  EXPECT_EQ(steps_until_shown(hint, 200), 61);
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(on_screen(hint.balloon()));
  // The balloon stays, and nobody is asked again, however long the owner goes on.
  EXPECT_EQ(steps_until_shown(hint, 100), 1);
  EXPECT_EQ(made, 1);
}

TEST_F(DelayedHintTest, HideTakesTheBalloonDownAndADelayTheMakerSetHoldsForTheNextCount) {
  DelayedHint* self = nullptr;
  DelayedHint hint(*app, 2.0f, [&] {
    ++made;
    self->set_delay(10.0f);
    return boost::shared_ptr<dravo::kite::Control>(new dravo::kite::Control);
  });
  self = &hint;
  ASSERT_EQ(steps_until_shown(hint, 200), 61);
  const boost::shared_ptr<dravo::kite::Control> first = hint.balloon();
  hint.hide();
  EXPECT_FALSE(hint.balloon());
  EXPECT_FALSE(on_screen(first));
  EXPECT_EQ(hint.elapsed(), 0.0f);
  // 10 s at 0.033 s: 303 steps make 9.999 s, the 304th passes the delay.
  EXPECT_EQ(steps_until_shown(hint, 400), 304);
  EXPECT_EQ(made, 2);
}

TEST_F(DelayedHintTest, TheBalloonLeavesTheScreenWithItsOwner) {
  boost::shared_ptr<dravo::kite::Control> balloon;
  {
    DelayedHint hint(*app, 0.1f, maker());
    ASSERT_NE(steps_until_shown(hint, 10), 0);
    balloon = hint.balloon();
    ASSERT_TRUE(on_screen(balloon));
  }
  EXPECT_FALSE(on_screen(balloon));
}

TEST_F(DelayedHintTest, AnEmptyBalloonShowsNothingAndTheMakerRestsUntilHide) {
  DelayedHint hint(*app, 0.1f, [this] {
    ++made;
    return boost::shared_ptr<dravo::kite::Control>();
  });
  EXPECT_EQ(steps_until_shown(hint, 100), 0);
  EXPECT_EQ(made, 1);
  hint.hide();
  EXPECT_EQ(steps_until_shown(hint, 100), 0);
  EXPECT_EQ(made, 2);
}

}  // namespace
