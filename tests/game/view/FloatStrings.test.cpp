/*
 * Steps the controller of floating pictures by hand and checks what it holds: chains whose stages
 * run one after another, the fading trails behind them and the blits they leave on a recording
 * image. The fixture registers fonts and images, loads the skin and only then builds the
 * controller. Pictures enter directly, as points summed per cell, as bonus words, or as grade
 * words for a submitted set of cells. Tests read the stages back through casts, so they depend on
 * the concrete stage types.
 */
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cmath>

#include "EffectFixtures.h"
#include "dravo/kite/gui/AnimationSpot.h"
#include "game/rules/BoardFixture.h"
#include "game/rules/EngineFakes.h"
#include "game/view/DefferedAddFloatPoints.h"
#include "game/view/FloatPointsFont.h"
#include "game/view/FloatStringForSubmitController.h"
#include "game/view/FloatStringsControl.h"
#include "game/view/MoveImageController2.h"
#include "game/view/SpotEffects2.h"
#include "game/view/StringForSubmitImageStarter.h"
#include "game/view/SubmitStringsFont.h"
#include "platform/base/Rand.h"

namespace view_test {
namespace {

using namespace dravo::vindels;
using dravo::math::Point2;
using rules_test::FakeGeometry;

// The update counts and the trail alpha expected below are worked out for this step; another value
// changes them.
constexpr float kDt = 0.032f;

class FloatStrings : public kite_test::SkinFixture {
 protected:
  FloatStrings() {
    add_font("root/float_points/font", &font);
    add_font("root/for_submit_strings/font", &font);
    add_font("root/bomb_float_string/font", &font);
    add_image("root/bonuses/lightning_bolt_effect", bolt.get());
    load(R"(<root><submit_string><l4 color="255; 0; 0"/></submit_string>
              <bonuses><lightning_bolt_effect play_time="0.5"/></bonuses></root>)",
         R"(<root><submit_string l4="good" l5="great" l12="wow"/><bonus_float_string bomb="Bomb"/></root>)");
    strings = boost::make_shared<FloatStringForSubmitController>(geometry);
  }
  // The first stage of the chain at `index`, or of its only chain.
  const MoveImageController2& stage(size_t index = 0) const {
    // A stage of another type makes the cast throw std::bad_cast and fails the test; the index
    // itself is not checked and must be below the number of chains.
    return dynamic_cast<const MoveImageController2&>(**std::next(strings->chains().begin(), index));
  }
  boost::shared_ptr<Kite::MemoryImage> picture() {
    return boost::shared_ptr<Kite::MemoryImage>(kite_test::SolidImage(20, 10, 0xFFFFFFFFu).release());
  }
  // Updates until the chains are gone; the number of updates it took.
  int updates_until_idle(int limit = 500) {
    // The limit turns a chain that never ends into a result of -1 instead of a hang. At least one
    // update runs, even on an idle controller.
    for (int i = 1; i <= limit; ++i) {
      strings->update(kDt);
      if (strings->is_idle()) return i;
    }
    return -1;
  }

  BlockFont font;
  std::unique_ptr<Kite::MemoryImage> bolt = kite_test::SolidImage(60, 20, 0xFFFFFFFFu);
  FakeGeometry geometry;  // board from (100, 50), 400 wide
  boost::shared_ptr<FloatStringForSubmitController> strings;
};

TEST_F(FloatStrings, PointsRiseToTheirEndThenDriftAHundredPixelsUpAndFade) {
  struct Case {
    int rise;
    int stage_one_updates;
    // Counted from the start, first stage included: 67 - 8 and 71 - 12 both leave 59 updates, so
    // the second stage takes equally long whatever the rise.
    int idle_after;
  } cases[] = {{50, 8, 67}, {100, 12, 71}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rise);
    strings = boost::make_shared<FloatStringForSubmitController>(geometry);
    const Point2<int> end(100, 300 - c.rise);
    strings->add_float_string(picture(), Point2<int>(100, 300), &end);
    // Stops one update short of the end: for a rise of 50 that is 7 updates, 0.224 s, and the
    // eighth at 0.256 s completes the stage.
    for (int i = 1; i < c.stage_one_updates; ++i) strings->update(kDt);
    EXPECT_LT(stage().progress(), 1.0f);
    strings->update(kDt);
    EXPECT_FLOAT_EQ(stage().progress(), 1.0f);
    EXPECT_FLOAT_EQ(stage().position().y, static_cast<float>(end.y));
    const int rest = updates_until_idle();
    EXPECT_EQ(c.stage_one_updates + rest, c.idle_after);
  }
}

TEST_F(FloatStrings, TheFirstStageLeavesAFadingTrailBehind) {
  const Point2<int> end(100, 250);
  strings->add_float_string(picture(), Point2<int>(100, 300), &end);
  strings->update(kDt);
  ASSERT_EQ(strings->trails().size(), 1u);
  // The new trail ages in the update that made it: 0.032 of its 0.25 s leaves 0.872 of its life,
  // and 0.654 is three quarters of that.
  EXPECT_NEAR(strings->trails().front().alpha, 0.654f, 1e-5);
  // Eight updates in all make eight copies. The first has aged 8 x 0.032 = 0.256 s and is gone,
  // the second only 0.224 s.
  for (int i = 0; i < 7; ++i) strings->update(kDt);
  EXPECT_EQ(strings->trails().size(), 7u);  // each copy lasts a quarter of a second: the first went
  while (!strings->is_idle()) strings->update(kDt);
  EXPECT_TRUE(strings->trails().empty());
}

TEST_F(FloatStrings, WithoutAnEndThePictureFliesAHundredPixelsInARandomDirection) {
  // The direction comes from the random generator, so the expected point holds for this seed and
  // for this being the first draw after it.
  crt::srand(1);
  strings->add_float_string(picture(), Point2<int>(400, 300), nullptr);
  const MoveImageController2& first = stage();
  // The second stage already stands where the first will end, so its position can be read without
  // an update. From (400, 300) the offset is about (-70.6, -70.9), 100 pixels long.
  const auto& drift = dynamic_cast<const MoveImageController2&>(*first.next());
  EXPECT_FLOAT_EQ(drift.position().x, 329.0f);  // aimed at (329.43, 229.15), rounded
  EXPECT_FLOAT_EQ(drift.position().y, 229.0f);
}

TEST_F(FloatStrings, TrailsAreDrawnUnderThePicturesOverTheScreen) {
  const Point2<int> end(100, 250);
  strings->add_float_string(picture(), Point2<int>(100, 300), &end);
  for (int i = 0; i < 3; ++i) strings->update(kDt);
  SpyImage screen;
  Kite::Graphics g(&screen);
  strings->draw(&g);
  // The first trail holds the stage's empty picture at scale 0; then two trails and the stage.
  ASSERT_EQ(screen.blits.size(), 3u);
  // Older trails come first and have faded longer, so alpha grows in drawing order; the picture
  // itself comes last and opaque.
  EXPECT_LT(screen.blits[0].color.mAlpha, screen.blits[1].color.mAlpha);
  EXPECT_EQ(screen.blits[2].source, stage().current_image().get());
  EXPECT_EQ(screen.blits[2].color.mAlpha, 255);
}

TEST_F(FloatStrings, OnlyRunningPicturesAskTheirControlForARedraw) {
  dravo::kite::Control screen(nullptr, std::string());
  screen.set_size(dravo::math::Dimensions2<int>(800, 600));
  {
    FloatStringsControl layer(&screen, strings);
    EXPECT_EQ(layer.size(), screen.size());
    // Cleared by hand so that the next check sees only what the idle update does.
    layer.widget().mDirty = false;
    strings->update(kDt);
    EXPECT_FALSE(layer.widget().mDirty);
    strings->add_float_string(picture(), Point2<int>(100, 300), nullptr);
    strings->update(kDt);
    EXPECT_TRUE(layer.widget().mDirty);
  }
  strings->update(kDt);  // the control has gone: nothing to ask
}

// The controller is released before the draw, which must then pass without it and leave no blit.
TEST_F(FloatStrings, ALayerOutlivingItsLevelDrawsNothing) {
  FloatStringsControl layer(nullptr, strings);
  strings.reset();
  SpyImage screen;
  Kite::Graphics g(&screen);
  layer.draw(&g);
  EXPECT_TRUE(screen.blits.empty());
}

TEST_F(FloatStrings, PointsOfOneCellShowAsOneSumAtItsFirstPoint) {
  const FloatPointsFont points;
  DefferedAddFloatPoints pending(*strings, points);
  // Nothing is shown until the update. Cell (1, 0) gets 5 + 7 = 12 and keeps (120, 80), the point
  // given first, not (130, 90).
  pending.add_points(5, {120, 80}, Position(1, 0));
  pending.add_points(3, {300, 80}, Position(0, 2));
  pending.add_points(7, {130, 90}, Position(1, 0));
  pending.update(kDt);
  EXPECT_TRUE(pending.is_finished());
  ASSERT_EQ(strings->chains().size(), 2u);
  // Column by column: (0, 2) first.
  EXPECT_FLOAT_EQ(stage(0).position().x, 300.0f);
  EXPECT_FLOAT_EQ(stage(1).position().x, 120.0f);
  // The last text drawn belongs to cell (1, 0), because its sum is made after that of (0, 2).
  EXPECT_EQ(font.draws.back().text, "+12");
  const auto& drift = dynamic_cast<const MoveImageController2&>(*stage(1).next());
  // The second stage starts where the rise ends: 80 - 50 = 30.
  EXPECT_FLOAT_EQ(drift.position().y, 30.0f);
}

TEST_F(FloatStrings, ALocalBonusWordAndTheLightningStayOnTheBoard) {
  strings->add_bonus_text("bomb", {200, 200});
  // A name without a text in the skin adds no chain, so the count stays at 1.
  strings->add_bonus_text("unknown", {200, 200});
  EXPECT_EQ(strings->chains().size(), 1u);
  EXPECT_EQ(font.draws.back().text, "Bomb");
  EXPECT_EQ(font.draws.back().color, Kite::Color(255, 0, 0));
  struct Case {
    int centre_x;
    // The bolt is 60 x 20 and the board spans x 100 to 500. Centred on 110 it would start at 80
    // and is moved to 100; on 300 it starts at 270; on 490 it would start at 460 and is moved to
    // 500 - 60 = 440.
    int left;
  } cases[] = {{110, 100}, {300, 270}, {490, 440}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.centre_x);
    strings->add_lightning_effect({c.centre_x, 100});
    const auto& effect = dynamic_cast<const DrawAnimationController2&>(*strings->chains().back());
    EXPECT_EQ(effect.spot()->position(), Point2<int>(c.left, 90));
    EXPECT_TRUE(effect.spot()->is_playing());
  }
}

// Adds a level and the listener that shows grade words. The starter is given the font, the
// controller and the game, so it is declared last and destroyed before the members it was built
// from.
class GradeWords : public FloatStrings {
 protected:
  GradeWords() : level(game, rules_test::make_board({"AAAAAA", "AAAAAA", "AAAAAA"})) {
    level.attach();
    starter = std::make_unique<StringForSubmitImageStarter>(words, *strings, game);
  }
  // Calls the handler directly, so the cells need not come from a chain played in the engine.
  void submit(const PositionSet& cells) { starter->on_chain_submitted(*level.engine, cells); }

  const SubmitStringsFont words;
  rules_test::TestGame game;
  rules_test::TestLevel level;
  std::unique_ptr<StringForSubmitImageStarter> starter;
};

TEST_F(GradeWords, AChainWithAWordShowsItFromItsMiddleCellWithItsSound) {
  crt::srand(7);
  submit({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  ASSERT_EQ(strings->chains().size(), 1u);
  // The third of four, (2, 0): board origin (100, 50) + (80, 0) + half of 40 x 30.
  EXPECT_FLOAT_EQ(stage().position().x, 200.0f);
  EXPECT_FLOAT_EQ(stage().position().y, 65.0f);
  EXPECT_EQ(game.played, (std::vector<std::string>{"/board/good"}));
}

TEST_F(GradeWords, TheMiddleIsTakenInRowThenColumnOrder) {
  submit({{4, 0}, {5, 0}, {0, 1}, {1, 1}, {2, 1}});
  // (4, 0), (5, 0), (0, 1): the odd row sits half a cell right.
  EXPECT_FLOAT_EQ(stage().position().x, 100.0f + 20.0f + 20.0f);
  EXPECT_FLOAT_EQ(stage().position().y, 50.0f + 30.0f + 15.0f);
  // The sound follows the chain length and not the word shown, which is "great" for five.
  EXPECT_EQ(game.played, (std::vector<std::string>{"/board/more_good"}));
}

TEST_F(GradeWords, LengthsWithoutAWordShowNothingAndLongOnesPlayTheBareName) {
  submit({{0, 0}, {1, 0}, {2, 0}});
  // Three cells have a sound name in grade_word, but without a word in the text file neither is
  // used.
  EXPECT_TRUE(strings->is_idle());
  EXPECT_TRUE(game.played.empty());
  PositionSet twelve;
  for (int32_t c = 0; c < 6; ++c) twelve.insert({c, 0}), twelve.insert({c, 1});
  submit(twelve);
  EXPECT_FALSE(strings->is_idle());
  // Twelve has a word but an empty sound name, so only the folder part is left.
  EXPECT_EQ(game.played, (std::vector<std::string>{"/board/"}));
}

}  // namespace
}  // namespace view_test
