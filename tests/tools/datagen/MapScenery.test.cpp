// The adventure map's scenery as the art generator lays it out, over the game's own places and
// roads and over a small plan of the test's: trees stand clear of the roads, the river, the
// lake, the places and one another; hills are closed mounds; nothing but the river is cut by
// the map's edge.
#include "MapScenery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "MapPlan.h"
#include "tests/support/FileFixtures.h"

namespace artgen {
namespace {

MapPlan GamePlan() {
  MapPlan plan;
  std::string error;
  EXPECT_TRUE(ReadMapPlan(KITE_REPO_DIR "/data/xml/en/skin_en.xml", KITE_REPO_DIR "/data/xml/levels.xml", plan, error))
      << error;
  return plan;
}

// Three places on a small map, a road straight across its middle and a bend down to a corner.
MapPlan SmallPlan() {
  MapPlan plan;
  plan.width = 800;
  plan.height = 600;
  plan.places = {{"west", 20, 260}, {"east", 700, 260}, {"star_lake", 560, 480}};
  plan.AddRoad(0, 1);
  plan.AddRoad(1, 2);
  return plan;
}

bool InsideMap(const Point& p, const MapPlan& plan) {
  return p.x >= 0 && p.y >= 0 && p.x <= plan.width && p.y <= plan.height;
}

// Why the tree does not stand clear, or empty.
std::string Crowding(const Tree& tree, const MapScenery& scenery, const MapPlan& plan) {
  const double r = tree.radius + kTreeGap;
  if (!InsideMap(Point{tree.centre.x - r, tree.centre.y - r}, plan) ||
      !InsideMap(Point{tree.centre.x + r, tree.centre.y + r}, plan))
    return "cut by the map's edge";
  for (const Segment& road : scenery.roads)
    if (DistanceToSegment(tree.centre, road) < r + kRoadWidth / 2) return "on a road";
  if (DistanceToPolyline(tree.centre, Sample(scenery.river, 64)) < r + kRiverWidth / 2) return "in the river";
  const Lake& lake = scenery.lake;
  if (lake.rx > 0 && EllipseMeasure(tree.centre, lake.centre, lake.rx + r, lake.ry + r) < 1) return "in the lake";
  for (const MapPlace& place : plan.places) {
    const double dx = std::max(std::abs(tree.centre.x - place.x - plan.spot / 2) - plan.spot / 2, 0.0);
    const double dy = std::max(std::abs(tree.centre.y - place.y - plan.spot / 2) - plan.spot / 2, 0.0);
    if (std::hypot(dx, dy) < r) return "on the place " + place.name;
  }
  for (const Tree& other : scenery.trees)
    if (&other != &tree && Distance(tree.centre, other.centre) < tree.radius + other.radius + kTreeGap)
      return "into another tree";
  return "";
}

void ExpectTreesClear(const MapPlan& plan, const char* which) {
  const MapScenery scenery = LayOutScenery(plan);
  EXPECT_GT(scenery.trees.size(), plan.width * plan.height / 40000) << which << ": a wooded land";
  for (const Tree& tree : scenery.trees) {
    const std::string fault = Crowding(tree, scenery, plan);
    EXPECT_EQ(fault, "") << which << ": the tree at " << tree.centre.x << ", " << tree.centre.y;
  }
}

TEST(MapScenery, TreesStandClearOfRoadsWaterPlacesAndOneAnother) {
  ExpectTreesClear(GamePlan(), "the game's map");
  ExpectTreesClear(SmallPlan(), "a small map");
}

TEST(MapScenery, HillsAreClosedMoundsInsideTheMapAndOutOfTheWater) {
  const MapPlan plan = GamePlan();
  const MapScenery scenery = LayOutScenery(plan);
  ASSERT_FALSE(scenery.hills.empty());
  const std::vector<Point> river = Sample(scenery.river, 64);
  for (const Hill& hill : scenery.hills) {
    const CubicPath outline = HillOutline(hill);
    const std::string name = std::to_string(static_cast<int>(hill.base.x)) + ", " + std::to_string(static_cast<int>(hill.base.y));
    ASSERT_GE(outline.size(), 4u);
    EXPECT_EQ(Distance(outline.front(), outline.back()), 0) << name << ": its outline ends where it began";
    // No straight stretch: every piece bends away from the line between its ends.
    for (size_t i = 0; i + 3 < outline.size(); i += 3) {
      const Segment chord{outline[i], outline[i + 3]};
      const double bend = std::max(DistanceToSegment(outline[i + 1], chord), DistanceToSegment(outline[i + 2], chord));
      EXPECT_GT(bend, 8) << name << ": piece " << i / 3 << " is a straight cut";
    }
    for (const Point& p : Sample(outline, 32)) {
      EXPECT_TRUE(InsideMap(p, plan)) << name << ": cut by the map's edge at " << p.x << ", " << p.y;
      EXPECT_GT(DistanceToPolyline(p, river), kRiverWidth / 2) << name << ": in the river at " << p.x << ", " << p.y;
    }
  }
}

TEST(MapScenery, TheLakeAndThePatchesLieInsideTheMapClearOfTheRoads) {
  const MapPlan plan = GamePlan();
  const MapScenery scenery = LayOutScenery(plan);
  const Lake& lake = scenery.lake;
  ASSERT_GT(lake.rx, 0) << "beside the star lake";
  EXPECT_TRUE(InsideMap(Point{lake.centre.x - lake.rx, lake.centre.y - lake.ry}, plan));
  EXPECT_TRUE(InsideMap(Point{lake.centre.x + lake.rx, lake.centre.y + lake.ry}, plan));
  for (const Segment& road : scenery.roads)
    for (double t = 0; t <= 1; t += 0.02) {
      const Point p{road.from.x + t * (road.to.x - road.from.x), road.from.y + t * (road.to.y - road.from.y)};
      EXPECT_GE(EllipseMeasure(p, lake.centre, lake.rx + kRoadWidth / 2, lake.ry + kRoadWidth / 2), 1)
          << "a road through the lake at " << p.x << ", " << p.y;
    }
  for (const Patch& patch : scenery.patches) {
    EXPECT_TRUE(InsideMap(Point{patch.centre.x - patch.rx, patch.centre.y - patch.ry}, plan)) << patch.centre.x;
    EXPECT_TRUE(InsideMap(Point{patch.centre.x + patch.rx, patch.centre.y + patch.ry}, plan)) << patch.centre.x;
  }
}

// The roads follow the adventure: a fork's two places each lead on to the place queued after both.
TEST(MapPlan, RoadsLeadFromEachPlaceToThePlacesItOpens) {
  const MapPlan plan = GamePlan();
  ASSERT_EQ(plan.places.size(), 17u);
  const auto road = [&plan](const std::string& a, const std::string& b) {
    for (const auto& r : plan.roads) {
      const std::string& from = plan.places[r.first].name;
      const std::string& to = plan.places[r.second].name;
      if ((from == a && to == b) || (from == b && to == a)) return true;
    }
    return false;
  };
  for (const auto& pair : {std::make_pair("prehistory", "fairy_wood"), std::make_pair("fairy_glade", "sunny_hill"),
                           std::make_pair("fairy_glade", "willow_brook"), std::make_pair("sunny_hill", "shepherd_hut"),
                           std::make_pair("willow_brook", "shepherd_hut"), std::make_pair("gloom_castle", "homecoming")})
    EXPECT_TRUE(road(pair.first, pair.second)) << pair.first << " - " << pair.second;
  EXPECT_FALSE(road("fairy_glade", "shepherd_hut")) << "the queued place is reached through the fork";
  EXPECT_EQ(plan.roads.size(), 18u);
}

// The map pictures the places the game puts a spot on: a location's map id, its name when it
// has none; a place of the skin that no location of the adventure names stays bare.
TEST(MapPlan, TheAdventuresLocationsMarkTheirPlaces) {
  kite_test::TempDir dir;
  ASSERT_TRUE(kite_test::WriteFile(dir.path() + "/skin.xml", R"(<root><global_map><locations>
    <west position="0, 0"/><mill position="100, 0"/><spare position="200, 0"/><loner position="300, 0"/>
    </locations></global_map></root>)"));
  ASSERT_TRUE(kite_test::WriteFile(dir.path() + "/levels.xml", R"(<root>
    <adventure><west enable="second"/><second map="mill"/></adventure>
    <survival><loner/></survival></root>)"));
  MapPlan plan;
  std::string error;
  ASSERT_TRUE(ReadMapPlan(dir.path() + "/skin.xml", dir.path() + "/levels.xml", plan, error)) << error;
  for (const auto& want : {std::make_pair("west", true), std::make_pair("mill", true), std::make_pair("spare", false),
                           std::make_pair("loner", false)}) {
    ASSERT_NE(plan.Find(want.first), nullptr) << want.first;
    EXPECT_EQ(plan.Find(want.first)->location, want.second) << want.first;
  }
  for (const MapPlace& place : GamePlan().places) EXPECT_TRUE(place.location) << "the game's " << place.name;
}

TEST(MapPlan, AMissingFileIsNamed) {
  MapPlan plan;
  std::string error;
  EXPECT_FALSE(ReadMapPlan("no-such-skin.xml", KITE_REPO_DIR "/data/xml/levels.xml", plan, error));
  EXPECT_NE(error.find("no-such-skin.xml"), std::string::npos) << error;
}

}  // namespace
}  // namespace artgen
