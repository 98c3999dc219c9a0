/*
 * Waves of falling vindels are launched, shot, picked by a click and faded out here, with the
 * falls stepped by hand. The rain controller adds flights, each holding a cell, its view, its fall
 * and, once shot, its rising points. The falls are also put in the level's controller list, so
 * updating the rain alone does not move them. All randomness comes from one shared generator,
 * which the fixture seeds for each test. The start_from property has to be written before a rain
 * is built, because the warm-up runs during construction.
 */
#include "game/view/ShootControllers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <boost/make_shared.hpp>

#include "dravo/kite/KitePropertyHolder.h"
#include "dravo/properties/Property.h"
#include "game/view/ShootCellsFader.h"
#include "platform/base/Rand.h"
#include "tests/game/rules/EngineFakes.h"
#include "tests/game/view/ViewFixture.h"

namespace view_test {
namespace {

const char kSettings[] = "root/levels/shoot_vindels/fall_settings";

class ShootTest : public ViewSkinFixture {
 protected:
  // A fixed seed gives each test the same depths and positions on every run.
  ShootTest() { crt::srand(11); }
  // The rain without its warm-up unless asked.
  boost::shared_ptr<ArriveCellForShootController> rain(float start_from = 0.0f, float step = 0.032f) {
    // The property outlives the rain that read it, so it is written on each call, even for the
    // default of 0.
    dravo::kite::KitePropertyHolder(kSettings).find_property("start_from", "0")->set_value(std::to_string(start_from));
    return boost::make_shared<ArriveCellForShootController>(level, skin, link, step);
  }
  CellSkin skin{"test", "simple", {0, 0}, {0, 0}};
  rules_test::TestGame game;
  rules_test::TestLevel level{game, make_board({"A"})};
  RedrawLinkPtr link = boost::make_shared<RedrawLink>();
};

TEST_F(ShootTest, AWaveOfThreeEverySixteenUpdates) {
  auto shoot = rain();
  std::vector<int> waves;
  std::size_t before = 0;
  for (int update = 1; update <= 40; ++update) {
    // Fifteen updates of 0.032 s make 0.48 s and sixteen make 0.512 s, so a 0.5 s timer fires on
    // every sixteenth update after the first wave.
    shoot->update(0.032f);
    if (shoot->flights().size() > before) waves.push_back(update);
    // The first update must launch a wave, since waves.back() needs an entry to read.
    EXPECT_EQ(shoot->flights().size() - before, waves.back() == update ? 3u : 0u) << update;
    before = shoot->flights().size();
  }
  EXPECT_EQ(waves, (std::vector<int>{1, 17, 33})) << "the timer restarts at 0.5 s, dropping the overshoot";
  float last = 0;
  // The order by scale holds over all nine flights, so a later wave is sorted in among the earlier
  // ones and not just appended.
  for (const ShootFlightPtr& flight : shoot->flights()) {
    EXPECT_GE(flight->view->scale(), last) << "smaller ones first";
    last = flight->view->scale();
    EXPECT_EQ(flight->cell->state, state_healthy);
    // Even the first wave is still at its starting height, because nothing here runs the level's
    // controllers.
    EXPECT_EQ(flight->view->position().y, -75);
    EXPECT_GE(flight->view->position().x, 50);
    EXPECT_LT(flight->view->position().x, 750);
  }
  EXPECT_EQ(level.controllers().size(), 9u) << "the falls join the level's list";
  shoot->stop();
  // Forty updates are 1.28 s, long enough for two more waves if the timer were still running.
  for (int update = 0; update < 40; ++update) shoot->update(0.032f);
  EXPECT_EQ(shoot->flights().size(), 9u) << "no more waves; those in the air stay";
}

TEST_F(ShootTest, AVindelAtHalfDepthFadesBelowTheMiddleOfTheScreen) {
  // The fourth draw of the fall picks the depth: 1 - 20479 x 0.8 / 32767 is 0.5.
  crt::set_rand_state(rules_test::rand_state_giving(20479, 3));
  // Building the cell and the view must not draw random numbers, or the fall's fourth draw would
  // no longer be 20479.
  Cell cell(3);
  auto view = boost::make_shared<CellView>(cell, skin);
  FallCellForShootController fall(view);
  EXPECT_NEAR(fall.depth(), 0.5f, 1e-4);
  EXPECT_NEAR(view->alpha(), 0.8f + 0.1f / 3.0f, 1e-4);
  EXPECT_NEAR(view->scale(), 0.5f, 1e-4);
  // Half depth cubed is 0.125, which caps the speed at 150 x 0.125 = 18.75.
  EXPECT_LE(fall.speed(), 150.0f * 0.125f) << "speeds times the depth cubed";
  float fading_since = -1, gone = -1;
  // The short step keeps the measured times fine enough for the 0.003 s tolerance below.
  const float dt = 0.001f;
  for (int i = 1; i <= 20000 && !fall.is_finished(); ++i) {
    const float before = view->float_position().y;
    fall.update(dt);
    if (fading_since < 0 && fall.is_fading()) {
      fading_since = i * dt;
      // The heights before and after the same update lie on either side of 300, so fading starts
      // in the very update that crosses it.
      EXPECT_GT(view->float_position().y, 300.0f);
      EXPECT_LE(before, 300.01f);
    }
    if (fall.is_finished()) gone = i * dt;
  }
  ASSERT_GE(fading_since, 0.0f);
  // An alpha of 0.8333 that is gone in 0.4167 s falls at a rate of 2 a second.
  EXPECT_NEAR(gone - fading_since, 0.4167f, 0.003f);
}

TEST_F(ShootTest, GatheredShotsInARowScoreMoreAndRiseAsPoints) {
  auto shoot = rain();
  shoot->update(0.032f);
  ASSERT_EQ(shoot->flights().size(), 3u);
  // The copies keep the flights alive after the rain drops them from its list, which the `points`
  // reference relies on until the last check.
  std::vector<ShootFlightPtr> flights(shoot->flights().begin(), shoot->flights().end());
  for (int i = 0; i < 2; ++i) {
    // Each fall is finished before its flight is handed to shoot(), and only then does the flight
    // have points to show.
    flights[i]->fall->finish();
    shoot->shoot(*flights[i]);
  }
  EXPECT_EQ(game.game_points, 15) << "5, then 10";
  EXPECT_EQ(level.stat.points, 15);
  shoot->reset_hits();
  flights[2]->fall->finish();
  shoot->shoot(*flights[2]);
  EXPECT_EQ(game.game_points, 20) << "a reset run starts at 5 again";
  const RisingPoints& points = *flights[1]->points;
  EXPECT_EQ(points.image->mWidth, 18) << "+10 in the test font";
  EXPECT_FLOAT_EQ(points.factor, flights[1]->view->scale());
  EXPECT_EQ(points.end_y, points.start_y - 100);
  EXPECT_EQ(points.start_y, flights[1]->view->position().y + 20);
  // 3 pixels a step until 100 pixels up, growing to full size on the way.
  int steps = 0;
  while (std::find(shoot->flights().begin(), shoot->flights().end(), flights[1]) != shoot->flights().end()) {
    // Stopping keeps new waves out while the points rise.
    shoot->stop();
    shoot->update(0.032f);
    ++steps;
    ASSERT_LT(steps, 100);
  }
  // Thirty-three steps of 3 pixels reach 99, so the thirty-fourth is the one that passes 100 and
  // removes the flight.
  EXPECT_EQ(steps, 34);
  EXPECT_FLOAT_EQ(points.factor, 1.0f);
}

TEST_F(ShootTest, AClickWhereFlightsOverlapHitsTheLargerOneOnTop) {
  auto shoot = rain();
  shoot->update(0.032f);
  std::vector<ShootFlightPtr> flights(shoot->flights().begin(), shoot->flights().end());
  // With all views at one place the click (320, 220) hits the middle of each 40 x 40 picture. The
  // list runs from small to large, so the hit has to be its last flight.
  for (const ShootFlightPtr& flight : flights) flight->view->set_position(300, 200);
  const ShootFlightPtr hit = shoot->flight_at({320, 220});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit, flights.back());
  EXPECT_GT(hit->view->scale(), flights.front()->view->scale());
  // A view at scale s covers its picture's middle s x 40 pixels.
  const float s = hit->view->scale();
  const int half = static_cast<int>(s * 40 + 0.5f) / 2;
  hit->fall->finish();
  EXPECT_NE(shoot->flight_at({320, 220}), hit) << "finished falls are skipped";
  for (const ShootFlightPtr& flight : flights) flight->fall->finish();
  EXPECT_FALSE(shoot->flight_at({320, 220}));
  EXPECT_FALSE(shoot->flight_at({320 - half - 25, 220}));
}

TEST_F(ShootTest, TheFaderEndsTheRainAndClearsItsFlights) {
  auto shoot = rain();
  shoot->update(0.032f);
  // An equal alpha for all flights makes the number of fading steps known.
  for (const ShootFlightPtr& flight : shoot->flights()) flight->view->set_alpha(0.8f);
  ShootCellsFader fader(nullptr, shoot);
  EXPECT_TRUE(shoot->is_stopped());
  // The count starts at 1 to include the update that returns false: seven updates return true and
  // the eighth ends the fade.
  int steps = 1;
  while (steps < 100 && fader.update(0.1f)) ++steps;
  EXPECT_EQ(steps, 8) << "0.8 s at 1 a second";
  for (const ShootFlightPtr& flight : shoot->flights()) EXPECT_EQ(flight->view->alpha(), 0.0f);
  const auto empty = rain();
  ShootCellsFader nothing_left(nullptr, empty);
  EXPECT_FALSE(nothing_left.update(0.1f)) << "false at once without flights";
  // The fader takes a weak pointer, so it does not keep the rain alive and has to end at once when
  // the rain is gone.
  boost::weak_ptr<ArriveCellForShootController> gone;
  {
    auto short_lived = rain();
    gone = short_lived;
  }
  EXPECT_FALSE(ShootCellsFader(nullptr, gone).update(0.1f));
}

TEST_F(ShootTest, TheWarmUpRunsTheRainBeforeTheLevelBegins) {
  struct Case {
    const char* name;
    float start_from, step;
    bool rains;
  } cases[] = {{"five seconds", 5.0f, 0.032f, true},
               {"none", 0.0f, 0.032f, false},
               {"a step of 0", 5.0f, 0.0f, false},
               {"a negative step", 5.0f, -0.1f, false},
               {"negative seconds", -3.0f, 0.032f, false}};
  // The flights are counted straight after construction, so any that exist come from the warm-up.
  // A step of 0 or less turns it off even when five seconds are asked for.
  for (const Case& c : cases) {
    auto shoot = rain(c.start_from, c.step);
    EXPECT_EQ(!shoot->flights().empty(), c.rains) << c.name;
  }
  EXPECT_EQ(clamp_start_from(std::numeric_limits<float>::quiet_NaN()), 0.0f);
  // Infinity becomes 0 like NaN and is not cut to the upper limit, while a finite 100 becomes 60.
  EXPECT_EQ(clamp_start_from(std::numeric_limits<float>::infinity()), 0.0f);
  EXPECT_EQ(clamp_start_from(-1.0f), 0.0f);
  EXPECT_EQ(clamp_start_from(100.0f), 60.0f);
  EXPECT_EQ(clamp_start_from(7.5f), 7.5f);
}

TEST_F(ShootTest, TheRainFinishesItsFallsWhenItGoes) {
  auto shoot = rain();
  shoot->update(0.032f);
  std::vector<ShootFlightPtr> flights(shoot->flights().begin(), shoot->flights().end());
  // The level's list also holds the falls, so they outlive the rain. Its destructor has to finish
  // them, or they would go on falling without an owner.
  shoot.reset();
  for (const ShootFlightPtr& flight : flights) EXPECT_TRUE(flight->fall->is_finished());
}

}  // namespace
}  // namespace view_test
