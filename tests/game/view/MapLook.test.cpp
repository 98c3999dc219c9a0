// The adventure map's controls over the game's own art: the spots with one lit, the sparkles
// of the open locations, the navigator with the shipped points, and the fading picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dravo/kite/gui/Control.h"
#include "dravo/kite/gui/Skin.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/rules/GameStat.h"
#include "game/view/DrawHighlightLocationsControl.h"
#include "game/view/FadeImageControl.h"
#include "game/view/LocationControl.h"
#include "game/view/MapNavigatorControl.h"
#include "game/view/MapScroller.h"
#include "platform/base/Rand.h"
#include "support/PackedSkin.h"
#include "tests/game/rules/EngineFakes.h"
#include "tests/game/view/MapViewFake.h"
#include "tests/game/view/ViewGolden.h"

namespace dravo {
namespace vindels {
namespace {

using Point = math::Point2<int>;

const char kLocations[] = "root/global_map/locations/";
const char* const kMapIds[] = {"fairy_glade", "fairy_wood", "old_mill",  "polyana_06",
                               "prehistory",  "star_lake",  "sunny_hill"};

// The map as its screen shows it first: centred on "fairy_wood", every location's spot on the
// location layer, the sparkles above them and the navigator at the bottom.
class MapLookTest : public kite_test::PackedSkinTest {
 protected:
  void SetUp() override {
    kite_test::PackedSkinTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    crt::srand(5);
    map_image = skin().image("root/global_map/bkg");
    map.reset(new vindels_test::FakeMapView(map_image->mWidth, map_image->mHeight));
    const Point first = skin().position(std::string(kLocations) + "fairy_wood");
    const Kite::Image* first_image = skin().image(std::string(kLocations) + "fairy_wood");
    map->scroll_to(Point(first.x + first_image->mWidth / 2, first.y + first_image->mHeight / 2));
    origin = Point(400 - map->centre.x, 300 - map->centre.y);
    root.set_size({800, 600});
    layer.reset(new kite::Control(&root, ""));
    layer->set_size({800, 600});
    for (const char* id : kMapIds) {
      spots.emplace_back(new LocationControl(layer.get(), id, kLocations + std::string(id), {}));
      const Point at = spots.back()->position();
      spots.back()->set_position(Point(origin.x + at.x, origin.y + at.y));
    }
    sparkles.set_size({800, 600});
    root.add_child(sparkles);
    scroller.reset(new MapScroller(*map));
    stat.reset(new GameStat(game));
    navigator.reset(new MapNavigatorControl("root/global_map/map_navigator", *scroller, {}, *stat));
    for (const auto& spot : spots)
      navigator->add_point(spot->id(), spot->id(), spot->position(), boost::function<void()>(),
                           boost::function<void()>());
    root.add_child(*navigator);
  }
  void TearDown() override {
    sparkles.highlighter().clear();
    navigator.reset();
    spots.clear();
    kite_test::PackedSkinTest::TearDown();
  }
  LocationControl& spot(const std::string& id) {
    for (const auto& s : spots)
      if (s->id() == id) return *s;
    throw std::logic_error(id);
  }
  // The map picture under the controls.
  std::unique_ptr<Kite::MemoryImage> picture() {
    std::unique_ptr<Kite::MemoryImage> image(new Kite::MemoryImage());
    image->Create(800, 600);
    Kite::Graphics g(image.get());
    g.DrawImage(map_image, origin.x, origin.y);
    root.draw_to(&g, 0, 0);
    return image;
  }

  Kite::Image* map_image = nullptr;
  std::unique_ptr<vindels_test::FakeMapView> map;
  Point origin;
  kite::Control root;
  std::unique_ptr<kite::Control> layer;
  std::vector<std::unique_ptr<LocationControl>> spots;
  DrawHighlightLocationsControl sparkles;
  rules_test::TestGame game;
  std::unique_ptr<GameStat> stat;
  std::unique_ptr<MapScroller> scroller;
  std::unique_ptr<MapNavigatorControl> navigator;
};

TEST_F(MapLookTest, SpotsSparklesAndTheNavigator) {
  spot("fairy_wood").set_shown(true);
  for (const char* open : {"fairy_wood", "prehistory", "polyana_06"}) sparkles.highlighter().add_control(spot(open));
  stat->add_points(12345);
  // The map's step; the first stars fly out, end at the 19th update (0.6 s) and are followed by
  // a second flight from the 20th.
  const float step = 0.033f;
  for (int i = 0; i < 15; ++i) sparkles.highlighter().update(step);
  EXPECT_TRUE(vindels_test::MatchesViewGolden(*picture(), "map_sparkles_15"));
  for (int i = 15; i < 30; ++i) sparkles.highlighter().update(step);
  EXPECT_TRUE(vindels_test::MatchesViewGolden(*picture(), "map_sparkles_30"));
}

TEST_F(MapLookTest, APartingPictureHalfFaded) {
  boost::shared_ptr<Kite::MemoryImage> parting(new Kite::MemoryImage());
  parting->Create(800, 600);
  Kite::Graphics g(parting.get());
  g.DrawImage(skin().image("root/main_menu/background"), 0, 0);
  FadeImageControl fade(&root, parting);
  fade.set_alpha(0.5f);
  EXPECT_TRUE(vindels_test::MatchesViewGolden(*picture(), "map_under_half_faded_picture"));
}

}  // namespace
}  // namespace vindels
}  // namespace dravo
