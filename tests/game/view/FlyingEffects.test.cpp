// The flying layer and what flies on it: combs to their buyers, pieces with their stars, the
// idle gold effect.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <string>
#include <vector>

#include "EffectFixtures.h"
#include "StarSkin.h"
#include "framework/graphics/MemoryImage.h"
#include "game/view/FlyCombController.h"
#include "game/view/FlyVindelsEffectLayer.h"
#include "game/view/GatherEffectController.h"
#include "game/view/GetGoldEffectController.h"
#include "platform/base/Rand.h"

namespace view_test {
namespace {

using namespace dravo::vindels;
using dravo::math::Dimensions2;
using dravo::math::Point2;

// A path image whose points follow their colour values: (0, 0), then (10, 0), then (10, 5).
std::unique_ptr<Kite::MemoryImage> path_image() {
  // Zero pixels are not on the path. The index is y * 11 + x, so (10, 5) is 5 * 11 + 10 = 65, the
  // last of the 66 pixels.
  std::vector<uint32_t> pixels(11 * 6, 0);
  pixels[0] = 0xFF000001u;
  pixels[10] = 0xFF000002u;
  pixels[5 * 11 + 10] = 0xFF000003u;
  auto image = std::make_unique<Kite::MemoryImage>();
  image->SetPixels(pixels.data(), 11, 6, true);
  return image;
}

// Holds the skin images, a layer to fly on and a log that the landing callbacks write to, so that
// both their number and their order can be checked. The skin is loaded by each test that needs
// one, because some want it without paths.
class FlyingEffects : public kite_test::SkinFixture {
 protected:
  // With the comb and star paths, and stars of four 8 x 8 frames played in `star_time`.
  void load_skin(bool paths = true, const char* star_time = "0.1") {
    // Without a path image a flight runs straight from its start to its end.
    if (paths) {
      add_image("root/buyers/comb_path", path.get());
      add_image("root/gathered_vindels_control/star_path", path.get());
    }
    // All four variants share one sheet; the images are registered before the skin that names them
    // is loaded.
    for (int i = 0; i < 4; ++i) add_image("root/gather_effect/t" + std::to_string(i), star.get());
    load("<root><gather_effect>" + vindels_test::StarVariants(star_time, false) + "</gather_effect></root>");
  }
  boost::shared_ptr<Kite::Image> picture(int width, int height) {
    return boost::shared_ptr<Kite::Image>(kite_test::SolidImage(width, height, 0xFFFF0000u).release());
  }

  std::unique_ptr<Kite::MemoryImage> path = path_image();
  std::unique_ptr<Kite::MemoryImage> star = vindels_test::StarSheet(0xFFFFFFFFu);
  dravo::kite::Control screen{nullptr, std::string()};
  FlyVindelsEffectLayer layer{&screen};
  std::vector<std::string> landed;
};

TEST_F(FlyingEffects, TheLayerDrawsLiveVisualizersInOrder) {
  struct Named : FlyVindelsVisualizer {
    Named(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    void draw(Kite::Graphics*) override { log.push_back(name); }
    std::string name;
    std::vector<std::string>& log;
  };
  EXPECT_TRUE(layer.is_empty());
  auto first = boost::make_shared<Named>("first", landed);
  auto second = boost::make_shared<Named>("second", landed);
  layer.add_visualizer(first);
  layer.add_visualizer(second);
  // The only owner of this one is a temporary that dies with the statement. The layer does not
  // keep its visualizers alive, so it must skip this one when drawing.
  layer.add_visualizer(boost::make_shared<Named>("dropped", landed));
  EXPECT_FALSE(layer.is_empty());
  // A null target is fine here because Named only logs its name.
  layer.draw(nullptr);
  EXPECT_EQ(landed, (std::vector<std::string>{"first", "second"}));
}

TEST_F(FlyingEffects, ACombFollowsThePathLaidFromItsStartAndRunsStraightToItsEnd) {
  load_skin();
  FlyCombController flights(layer.redraw_link(), nullptr);
  flights.start_flight(picture(40, 20), Point2<int>(100, 100), Point2<int>(200, 100), Dimensions2<int>(16, 8),
                       [this] { landed.push_back("comb"); });
  // Path (0, 0), (10, 0), (10, 5), then (100, 0): from the start, the last leg to the end.
  flights.update(0.1f);  // speed 0: still at the start
  EXPECT_FLOAT_EQ(flights.first_position().x, 100.0f);
  // Now 400 a second over the 0.15 s spent on the way: 60 pixels, 45 into the last leg.
  flights.update(0.05f);
  // The two short legs use 10 + 5 of the 60 pixels. The last leg runs from (110, 105) to (200,
  // 100), so it is 90 across, 5 up and 90.1388 long.
  EXPECT_NEAR(flights.first_position().x, 110.0f + 45.0f * 90.0f / 90.1388f, 0.01f);
  EXPECT_NEAR(flights.first_position().y, 105.0f - 45.0f * 5.0f / 90.1388f, 0.01f);
  // Two updates are already done; the bound of 100 ends the loop if the flight never lands.
  int updates = 2;
  while (flights.has_flights() && updates < 100) flights.update(0.05f), ++updates;
  EXPECT_EQ(landed, (std::vector<std::string>{"comb"}));
}

TEST_F(FlyingEffects, AFlightWithoutAWayIsOverAtOnceAndLandsOnceAfterItsLastDraw) {
  load_skin(false);
  FlyCombController flights(layer.redraw_link(), nullptr);
  flights.start_flight(picture(40, 20), Point2<int>(50, 50), Point2<int>(50, 50), Dimensions2<int>(16, 8),
                       [this] { landed.push_back("there"); });
  // With no distance to cover the flight ends in this update but stays for one more draw. The
  // second update runs the callback, and the third shows that it is not run again.
  flights.update(0.01f);
  EXPECT_TRUE(landed.empty()) << "drawn once more where it ended";
  flights.update(0.01f);
  flights.update(0.01f);
  EXPECT_EQ(landed, (std::vector<std::string>{"there"}));
  EXPECT_FALSE(flights.has_flights());
}

TEST_F(FlyingEffects, CompletingAllRunsEveryCallbackInTheOrderTheFlightsStarted) {
  load_skin();
  FlyCombController flights(layer.redraw_link(), nullptr);
  // With no flights this must do nothing; the log checked below would show any stray callback.
  flights.complete_all();
  for (const char* name : {"a", "b"}) {
    flights.start_flight(picture(4, 4), Point2<int>(0, 0), Point2<int>(500, 0), Dimensions2<int>(2, 2),
                         [this, name] { landed.push_back(name); });
  }
  // Both flights are still at their start, so the callbacks run here without the way being flown.
  flights.complete_all();
  EXPECT_EQ(landed, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(flights.has_flights());
  // The flights were removed along with their callbacks, so a later update must not land them
  // again.
  flights.update(0.1f);
  EXPECT_EQ(landed.size(), 2u);
}

TEST_F(FlyingEffects, AFlyingPictureShrinksToItsFinalSize) {
  load_skin(false);
  FlyCombController flights(layer.redraw_link(), nullptr);
  flights.start_flight(picture(40, 20), Point2<int>(10, 10), Point2<int>(10, 110), Dimensions2<int>(16, 8), [] {});
  kite_test::Canvas canvas(200, 200, 0xFF000000u);
  // The first update moves at speed 0 and only sets the speed for the next one.
  flights.update(0.1f);
  // The path's 0.2 s at the new 400 a second put it at (10, 90); the progress counts the 40
  // pixels of this step's speed: 0.4, so 30 x 15.
  flights.update(0.1f);
  // Width 40 + (16 - 40) x 0.4 = 30.4 and height 20 + (8 - 20) x 0.4 = 15.2 are cut to 30 x 15.
  // The position is the top left corner, so the picture covers x 10 to 39 and y 90 to 104.
  flights.draw(&canvas.graphics());
  // Stretching filters: red within a step.
  EXPECT_GT(canvas.pixel(10, 90) >> 16 & 0xFF, 0xF0u);
  EXPECT_GT(canvas.pixel(39, 104) >> 16 & 0xFF, 0xF0u);
  // One pixel right of the last column, and below it one pixel under the last row: both keep the
  // background, which fixes the size exactly.
  EXPECT_EQ(canvas.pixel(40, 104), 0xFF000000u);
  EXPECT_EQ(canvas.pixel(39, 105), 0xFF000000u);
}

TEST_F(FlyingEffects, APieceTrailsAStarEachUpdateAndLandsOnce) {
  load_skin();
  // Keeps the random choices the same from run to run.
  crt::srand(3);
  GatherEffectController pieces(layer.redraw_link(), nullptr);
  const auto image = kite_test::SolidImage(20, 20, 0xFF00FF00u);
  pieces.fly_piece(image.get(), Point2<int>(0, 0), Point2<int>(800, 0), Dimensions2<int>(10, 10),
                   [this] { landed.push_back("piece"); });
  // Two steps of half a second bring the piece to its end, and each leaves one star. Arrival and
  // landing are separate updates, so the callback has not run after the second.
  pieces.update(0.5f);
  EXPECT_EQ(pieces.star_count(), 1u);
  pieces.update(0.5f);  // there: one more star
  EXPECT_EQ(pieces.star_count(), 2u);
  EXPECT_TRUE(landed.empty());
  pieces.update(0.05f);  // lands; the first star's animation (0.1 s) has ended
  EXPECT_EQ(landed, (std::vector<std::string>{"piece"}));
  EXPECT_EQ(pieces.piece_count(), 0u);
  // No piece is left to add stars, and 3 x 0.05 = 0.15 s outlasts the 0.1 s animation of the last
  // one.
  for (int i = 0; i < 3; ++i) pieces.update(0.05f);
  EXPECT_EQ(pieces.star_count(), 0u) << "stars live as long as their animations";
}

TEST_F(FlyingEffects, APieceWithoutAWayIsThereAtOnceAndLandsAtTheSecondUpdate) {
  load_skin();
  GatherEffectController pieces(layer.redraw_link(), nullptr);
  // A null picture is accepted: the flight and its callback work without one.
  pieces.fly_piece(nullptr, Point2<int>(5, 5), Point2<int>(5, 5), Dimensions2<int>(10, 10),
                   [this] { landed.push_back("piece"); });
  // A zero step shows that arriving and landing depend on the number of updates here and not on
  // time passed; the missing distance must not stall the piece either.
  pieces.update(0.0f);
  EXPECT_TRUE(landed.empty());
  pieces.update(0.0f);
  EXPECT_EQ(landed.size(), 1u);
}

TEST_F(FlyingEffects, ClearingDropsPiecesAndStarsWithoutTheirCallbacks) {
  load_skin();
  GatherEffectController pieces(layer.redraw_link(), nullptr);
  pieces.fly_piece(nullptr, Point2<int>(0, 0), Point2<int>(300, 0), Dimensions2<int>(10, 10),
                   [this] { landed.push_back("piece"); });
  pieces.update(0.1f);
  ASSERT_EQ(pieces.star_count(), 1u);
  // Cleared so that the mark checked below can only come from clear().
  layer.widget().mDirty = false;
  // Unlike complete_all() of the comb flights, this drops the callbacks unrun. It must ask for a
  // redraw, or the pieces and stars would stay on the screen.
  pieces.clear();
  EXPECT_TRUE(layer.widget().mDirty);
  EXPECT_EQ(pieces.piece_count() + pieces.star_count(), 0u);
  // Further updates show that no callback was kept for later.
  for (int i = 0; i < 5; ++i) pieces.update(0.1f);
  EXPECT_TRUE(landed.empty());
}

TEST_F(FlyingEffects, AGoneLayerTakesNoRedrawAndTheGoldEffectStaysIdle) {
  load_skin();
  // A layer of its own, so that it can be destroyed while the controller still holds its redraw
  // link. The next update must notice that the layer has gone.
  auto own_layer = std::make_unique<FlyVindelsEffectLayer>(&screen);
  GatherEffectController pieces(own_layer->redraw_link(), nullptr);
  pieces.fly_piece(nullptr, Point2<int>(0, 0), Point2<int>(300, 0), Dimensions2<int>(10, 10), [] {});
  own_layer.reset();
  pieces.update(0.1f);  // nothing to ask, nothing touched
  GetGoldEffectController gold;
  gold.update(1.0f);
  // The gold effect has nothing in flight even after a full second, yet it does not report itself
  // finished.
  EXPECT_FALSE(gold.has_flights());
  EXPECT_FALSE(gold.is_finished());
}

}  // namespace
}  // namespace view_test
