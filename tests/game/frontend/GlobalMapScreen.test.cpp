// The adventure map's geometry over a skin of the test's own: the clamp, the spots and icons
// where the view centre puts them, the glide to a lone open location, and the hint's timing.
#include "game/frontend/GlobalMapScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dravo/kite/gui/StaticImage.h"
#include "game/frontend/DelayedHint.h"
#include "game/rules/Game.h"
#include "game/rules/LevelFakes.h"
#include "game/rules/RulesFactories.h"
#include "game/view/LocationControl.h"
#include "game/view/MapNavigatorControl.h"
#include "tests/game/frontend/GameScreensFixture.h"

namespace frontend_test {
namespace {

using namespace dravo::vindels;
using dravo::math::Dimensions2;
using dravo::math::Point2;

// "fairy_wood" has three levels, so passing one leaves two icons. "star_lake" borrows the map id
// "old_mill", and "nowhere" has no picture in the skin below.
const char kLevels[] = R"(<root>
  <boards><small width="4" height="3" position="150, 55" dimensions="425, 500" cells="5;5;5;5;1;1;1;1;1;1;1;1"/></boards>
  <adventure board="small" vindels_count="4" turns_to_ill="15" dead_limit="5">
    <prehistory enable="fairy_wood"/>
    <fairy_wood>
      <level mode="gather_vindels" count="50"/><level mode="gather_vindels" count="50"/>
      <level mode="gather_vindels" count="50"/>
    </fairy_wood>
    <old_mill/>
    <star_lake map="old_mill"/>
    <nowhere/>
  </adventure>
</root>)";

// Location positions are in map pixels. With the 100 x 80 spot, the centre of "fairy_wood" is
// (1050, 740) and that of "prehistory" is (150, 1040).
const char kSkin[] =
    "<root><global_map position=\"0, 0\" dimensions=\"800, 600\"><locations>"
    "<prehistory position=\"100, 1000\"/><fairy_wood position=\"1000, 700\"/><old_mill position=\"300, 300\"/>"
    "</locations><map_navigator position=\"0, 540\" dimensions=\"800, 60\">"
    "<locations position=\"140, 10\" dimensions=\"520, 40\"/></map_navigator>"
    "<locations_hint_baloon position=\"400, 520\"/></global_map></root>";

class MapGeometryTest : public GameScreensFixture {
 protected:
  MapGeometryTest() {
    register_rules_factories();
    kite_test::WriteFile("levels.xml", kLevels);
    add_image("root/global_map/bkg", map_picture);
    for (const char* id : {"root/global_map/locations/prehistory", "root/global_map/locations/fairy_wood",
                           "root/global_map/locations/old_mill"}) {
      add_image(id, spot);
    }
    add_image("root/talk_icon", talk_icon);
    add_image("root/level_icon", level_icon);
    add_image("root/global_map/menu_button/menu_back", spot);
    add_image("root/global_map/map_navigator/bar", spot);
    add_image("root/tooltips/tooltip", spot);
    add_image("root/tooltips/baloon", spot);
    load_skin(kSkin, "<root/>",
              {"root/tooltips/tooltip/font", "root/tooltips/baloon/font", "root/global_map/map_navigator/points/font"});
    front_end.levels_path = folder->path() + "/levels.xml";
    front_end.make_game_presentation = [](GameContext&) {
      return std::unique_ptr<GamePresentation>(new rules_test::FakeGamePresentation);
    };
    GameContext& c = make_context();
    c.set_current_user(c.user_list().create_user("Ann"));
    c.start_adventure(true);  // no map maker: the game alone, "prehistory" open
  }
  // Registers the bare pointer while the fixture's member keeps ownership. The icon test compares
  // against talk_icon.get(), so the same object has to reach the controls.
  void add_image(const char* id, const std::unique_ptr<Kite::MemoryImage>& image) {
    resources.AddImage("Common", id, image.get());
  }
  Game& game() { return *context->game(); }
  // Null when the location is not among the map's open ones, so callers assert the result before
  // using it.
  const LocationControl* open_location(const GlobalMapScreen& map, const std::string& id) {
    for (const auto& location : map.open_locations())
      if (location->id() == id) return location.get();
    return nullptr;
  }

  // The picture sizes feed the expected positions in the tests: a 1600 x 1200 map, 100 x 80 spots,
  // a 20 x 20 talk icon and 16 x 12 level icons. Changing one here means reworking those numbers.
  std::unique_ptr<Kite::MemoryImage> map_picture = kite_test::SolidImage(1600, 1200, 0xFF204060u);
  std::unique_ptr<Kite::MemoryImage> spot = kite_test::SolidImage(100, 80, 0xFFFFFFFFu);
  std::unique_ptr<Kite::MemoryImage> talk_icon = kite_test::SolidImage(20, 20, 0xFF00FF00u);
  std::unique_ptr<Kite::MemoryImage> level_icon = kite_test::SolidImage(16, 12, 0xFFFF0000u);
};

TEST_F(MapGeometryTest, TheViewCentreStaysHalfAScreenInsideTheMap) {
  GlobalMapScreen map(*context);
  EXPECT_EQ(map.view_centre(), Point2<int>(1050, 740)) << "the first view centres fairy_wood";
  struct Case {
    const char* name;
    Point2<int> point;
    Point2<int> clamped;
  };
  // Half of the 800 x 600 screen is kept on each side of the 1600 x 1200 map, so x may run from
  // 400 to 1200 and y from 300 to 900.
  const Case cases[] = {{"inside", {700, 500}, {700, 500}},
                        {"left of and above the margins", {100, 20}, {400, 300}},
                        {"right of and below them", {1500, 1150}, {1200, 900}}};
  for (const Case& c : cases) {
    Point2<int> p = c.point;
    map.clamp_view_centre(p);
    EXPECT_EQ(p, c.clamped) << c.name;
  }
  const std::vector<uint32_t> small(600 * 400, 0xFF204060u);
  // Shrinks the shared picture before the second screen is built over it. The near margins are now
  // (400, 300) and the far ones (200, 100), so both cannot hold; the point (100, 100) ends at
  // (200, 100).
  map_picture->SetPixels(small.data(), 600, 400, true);
  GlobalMapScreen narrow(*context);
  Point2<int> p(100, 100);
  narrow.clamp_view_centre(p);
  EXPECT_EQ(p, Point2<int>(600 - 400, 400 - 300)) << "a map narrower than the screen: the far margins win";
}

TEST_F(MapGeometryTest, SpotsAndIconsFollowTheViewCentre) {
  game().open_location("fairy_wood");
  game().pass_level("fairy_wood");
  GlobalMapScreen map(*context);
  map.rebuild();
  // This centre already lies within the clamp's range, so it is kept as given and the sums below
  // can use 900 and 800 directly.
  map.scroll_to(Point2<int>(900, 800));
  ASSERT_EQ(map.open_locations().size(), 2u);
  const LocationControl* wood = open_location(map, "fairy_wood");
  ASSERT_NE(wood, nullptr);
  // Screen position is half the screen minus the view centre plus the map position: (500, 200)
  // here.
  EXPECT_EQ(wood->position(), Point2<int>(400 - 900 + 1000, 300 - 800 + 700));
  EXPECT_EQ(map.background().position(), Point2<int>(400 - 900, 300 - 800));
  const std::vector<dravo::kite::StaticImage*> levels = map.icons_of(*wood);
  ASSERT_EQ(levels.size(), 2u) << "three levels, one passed";
  // Two 16-pixel icons make a row 32 wide, centred on the 100-wide spot: 500 + 50 - 16 = 534 for
  // the first and 550 for the second, with their top at 200 + 80 - 12 = 268.
  const int x0 = wood->position().x + 100 / 2 - 2 * 16 / 2;
  const int y = wood->position().y + 80 - 12;
  EXPECT_EQ(levels[0]->position(), Point2<int>(x0, y));
  EXPECT_EQ(levels[1]->position(), Point2<int>(x0 + 16, y)) << "a row centred on the bottom edge";

  const LocationControl* talk = open_location(map, "prehistory");
  ASSERT_NE(talk, nullptr);
  const std::vector<dravo::kite::StaticImage*> icon = map.icons_of(*talk);
  ASSERT_EQ(icon.size(), 1u);
  EXPECT_EQ(icon[0]->image(), talk_icon.get());
  // A single icon follows the same rule, centred and resting on the bottom edge. The spot is at
  // (-400, 500), so the icon is placed at (-360, 560) although that is off the screen.
  EXPECT_EQ(icon[0]->position(), Point2<int>(talk->position().x + 50 - 10, talk->position().y + 80 - 20));

  // Closed: a spot for the skin's picture, one per map id (two locations share old_mill), none
  // without a picture.
  ASSERT_EQ(map.other_locations().size(), 2u);
  EXPECT_EQ(map.other_locations()[0]->position(), Point2<int>(400 - 900 + 300, 300 - 800 + 300));
  // The navigator has a point for the open location and none for the closed one, even though the
  // closed one has a spot on the map.
  EXPECT_NE(map.navigator()->point("prehistory"), nullptr);
  EXPECT_EQ(map.navigator()->point("old_mill"), nullptr);
}

TEST_F(MapGeometryTest, ALoneOpenLocationIsGlidedToAfterEachRebuild) {
  GlobalMapScreen map(*context);
  // The second round shows that a rebuild starts the glide again, not just the first time. Each
  // round begins at the far corner, so there is a distance to cover.
  for (int round = 0; round < 2; ++round) {
    map.scroll_to(Point2<int>(1200, 300));
    map.rebuild();
    ASSERT_TRUE(map.scroller().is_scrolling()) << round;
    // The map is not on a screen stack here, so the test drives the scroller itself. The limit of
    // 200 steps makes an endless glide fail instead of hanging.
    for (int i = 0; i < 200 && map.scroller().is_scrolling(); ++i) map.scroller().update(0.033f);
    Point2<int> expected(100 + 50, 1000 + 40);
    // The centre of "prehistory", (150, 1040), is too near the map's corner to be centred, so the
    // glide is expected to end at (400, 900).
    map.clamp_view_centre(expected);
    EXPECT_EQ(map.view_centre(), expected) << round;
  }
  // The last glide has run out by now, so scrolling after this rebuild could only come from the
  // rebuild itself.
  game().open_location("fairy_wood");
  map.rebuild();
  EXPECT_FALSE(map.scroller().is_scrolling()) << "two open: no glide";
}

}  // namespace
}  // namespace frontend_test
