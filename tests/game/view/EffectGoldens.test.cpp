// What a player sees of the board's effects in the game's own art: rising points with their
// trails and a grade word; a comb flying to its buyer, a piece with its stars and a shot vindel
// on its way; buyers offering, waiting for their comb and paying; the celebration of a won
// level after 31 and 110 steps; a star burst. Seeded, at the GUI layer's step of 0.032 s.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "BouquetsFixture.h"
#include "EffectFixtures.h"
#include "dravo/kite/ParticleMath.h"
#include "dravo/kite/gui/Tooltip.h"
#include "framework/graphics/Graphics.h"
#include "game/rules/BoardFixture.h"
#include "game/view/CellSkin.h"
#include "game/view/CellView.h"
#include "game/view/FloatPointsFont.h"
#include "game/view/FlyCombController.h"
#include "game/view/GatherEffectController.h"
#include "game/view/GatherShootedVindelController.h"
#include "game/view/LevelCompleteEffectControl.h"
#include "game/view/StarExplosionControl.h"
#include "game/view/SubmitStringsFont.h"
#include "platform/base/Rand.h"
#include "tests/dravo/kite/gui/GuiFixtures.h"
#include "tests/game/view/DataSkin.h"

namespace view_test {
namespace {

using namespace dravo::vindels;
using dravo::math::Dimensions2;
using dravo::math::Point2;

// Each test builds an effect by hand, advances it by a chosen number of kDt steps, draws it onto a
// plain ground and compares the picture with a named golden. Before a test body runs, the fixture
// seeds both random generators, so the effects' random choices repeat from run to run. The order
// of construction, starts and updates is therefore part of the expected picture: one more random
// draw early on can shift those that follow.
constexpr float kDt = 0.032f;
constexpr uint32_t kGround = 0xFF284038u;

class EffectGoldens : public DataSkinTest {
 protected:
  void SetUp() override {
    DataSkinTest::SetUp();
    // A skip in the base SetUp just marks the test and returns from that function, so this one has
    // to leave by itself.
    if (IsSkipped()) return;
    crt::srand(7);
    dravo::kite::seed_random(7);
  }
};

TEST_F(EffectGoldens, PointsWithTheirTrailsAndAGradeWord) {
  const CellSkin skin("classic", "simple", {0, 0}, {400, 300});
  FloatStringForSubmitController strings(skin);
  const FloatPointsFont points;
  const SubmitStringsFont words;
  const Point2<int> end(100, 150);
  // The points get an end 70 above their start (220 to 150) and the word gets none, so one picture
  // covers both forms of the call.
  strings.add_float_string(points.make_image(25), Point2<int>(100, 220), &end);
  strings.add_float_string(words.make_image(5), Point2<int>(260, 220), nullptr);
  for (int i = 0; i < 6; ++i) strings.update(kDt);
  kite_test::Canvas canvas(400, 300, kGround);
  strings.draw(&canvas.graphics());
  EXPECT_TRUE(matches_golden(canvas.image(), "effects_floating_strings"));
}

TEST_F(EffectGoldens, ACombAPieceWithStarsAndAShotVindelOnTheirWays) {
  const CellSkin skin("classic", "simple", {0, 0}, {400, 300});
  // The comb: three cells as they lay on the board.
  auto comb = boost::make_shared<Kite::MemoryImage>();
  comb->Create(80, 70);
  // The three cells leave parts of the 80 x 70 uncovered; those keep what this clear puts there.
  comb->Clear();
  {
    // Scoped so that the drawing context is gone before the finished image is handed to the
    // flight.
    Kite::Graphics g(comb.get());
    g.DrawImage(skin.image_for(2, state_healthy), 20, 0);
    g.DrawImage(skin.image_for(2, state_healthy), 0, 30);
    g.DrawImage(skin.image_for(2, state_healthy), 40, 30);
  }
  FlyCombController combs{ControlHandle(), nullptr};
  combs.start_flight(comb, Point2<int>(20, 200), Point2<int>(340, 20), Dimensions2<int>(32, 28), [] {});
  GatherEffectController pieces{ControlHandle(), &skin};
  pieces.fly_piece(PiecePicture{PiecePicture::cover, cover_web}, {20, 40}, {360, 250}, {20, 20}, [] {});
  Cell cell(4);
  auto view = boost::make_shared<CellView>(cell, skin);
  // Place, half size and alpha are set before the controller takes the view, so the flight begins
  // from a view already shrunk and faded.
  view->set_position(200, 60);
  view->set_scale(0.5f);
  view->set_alpha(0.7f);
  GatherShootedVindelController shot(view, boost::make_shared<Cell>(4), ControlHandle(), {380, 280}, {30, 30});
  // Eight steps make 0.256 s for the three flights together; they are drawn afterwards in a fixed
  // order, a later one over an earlier.
  for (int i = 0; i < 8; ++i) {
    combs.update(kDt);
    pieces.update(kDt);
    shot.update(kDt);
  }
  kite_test::Canvas canvas(400, 300, kGround);
  combs.draw(&canvas.graphics());
  pieces.draw(&canvas.graphics());
  shot.draw(canvas.graphics());
  EXPECT_TRUE(matches_golden(canvas.image(), "effects_flights"));
}

TEST_F(EffectGoldens, BuyersOfferWaitForTheirCombAndPay) {
  const CellSkin skin("classic", "simple", {0, 0}, {400, 300});
  BouquetsGamePresentation presentation;
  Game game("adventure", presentation, "xml/levels.xml");
  LevelRecord record;
  record.location = "meadow";
  record.turns_to_ill = 10;
  record.dead_limit = 3;
  record.combs = 3;
  auto made = std::make_unique<rules_test::TestKind>(game, record);
  // The reference is taken before the move, since made is null afterwards. The game owns the level
  // from then on, and the reference holds until clear_current_level.
  rules_test::TestKind& level = *made;
  game.set_current_level(std::move(made));
  level.start();
  presentation.bouquets_view->effects.images = {{60, skin.image_for(6, state_healthy)},
                                                {70, skin.image_for(7, state_healthy)}};
  presentation.bouquets_view->effects.comb_scale = skin.comb_image_scale();
  level.attach_controls();
  BouquetsControl& panel = *presentation.bouquets_view->real;
  // Bounded at 400 steps, 12.8 s of game time, so buyers that fail to arrive fail the assertion
  // below instead of hanging the test.
  for (int i = 0; i < 400 && !panel.all_buyers_present(); ++i) panel.update(kDt);
  ASSERT_TRUE(panel.all_buyers_present());
  BouquetsControl::Buyer& waiting = *panel.buyers()[0];
  BouquetsControl::Buyer& paid = *panel.buyers()[1];
  waiting.click();
  paid.click();
  panel.deliver(paid.order());
  // Brings three states into one picture: the first buyer clicked and still waiting, the second
  // with its order delivered, the third showing its offer. It gives up after 200 steps, 6.4 s.
  for (int i = 0; i < 200 && !panel.buyers()[2]->balloon(); ++i) panel.update(kDt);
  kite_test::Canvas canvas(800, 400, kGround);
  panel.draw_to(&canvas.graphics(), panel.position().x, panel.position().y);
  for (const auto& buyer : panel.buyers()) {
    // Balloons are drawn separately and after the panel, so they lie over it. The cast is needed
    // because balloon() gives a const pointer.
    if (const dravo::kite::Tooltip* balloon = buyer->balloon()) {
      const_cast<dravo::kite::Tooltip*>(balloon)->draw_to(&canvas.graphics(), balloon->position().x,
                                                         balloon->position().y);
    }
  }
  EXPECT_TRUE(matches_golden(canvas.image(), "effects_buyers"));
  game.clear_current_level();
}

TEST_F(EffectGoldens, TheCelebrationOfAWonLevel) {
  dravo::kite::Control screen{nullptr, std::string()};
  screen.set_size(Dimensions2<int>(800, 600));
  SoundLog sounds;
  LevelCompleteEffectControl effect(&screen, sounds);
  // Seeded again once the control is built, so that numbers drawn during construction do not shift
  // those of the celebration.
  crt::srand(1);
  effect.start();
  int steps = 0;
  // The same effect runs on between the pictures: 31 steps (0.992 s), then 79 more up to 110 (3.52
  // s).
  for (const int shot : {31, 110}) {
    while (steps < shot) effect.update(kDt), ++steps;
    kite_test::Canvas canvas(800, 600, 0xFF6080A0u);
    effect.draw_to(&canvas.graphics(), 0, 0);
    EXPECT_TRUE(matches_golden(canvas.image(), "effects_level_complete_" + std::to_string(shot)));
  }
}

TEST_F(EffectGoldens, AStarBurst) {
  dravo::kite::Control screen{nullptr, std::string()};
  StarExplosionControl stars(&screen, "root/explosion/t", 4);
  stars.add_explosion(Point2<int>(200, 150), 30, 300, 0.3f, 200);
  // The explosions are stepped directly, without updating the parent screen; ten steps make 0.32
  // s.
  for (int i = 0; i < 10; ++i) stars.update_explosions(kDt);
  kite_test::Canvas canvas(400, 300, kGround);
  stars.draw(&canvas.graphics());
  EXPECT_TRUE(matches_golden(canvas.image(), "effects_star_burst"));
}

}  // namespace
}  // namespace view_test
