// The scenery: the adventure map and its location emblems, the play screen's decor and
// backdrops, the main menu's and the loading screen's backgrounds, the navigator bar.
#include <cmath>
#include <string>

#include "ArtOutput.h"
#include "ArtShapes.h"
#include "MapScenery.h"

namespace artgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

void EmblemTree(Svg& svg, double x, double y, double s) {
  svg.Rect(x - 3 * s, y, 6 * s, 14 * s, 2, Inked(kWood, 2));
  svg.Circle(x, y - 6 * s, 13 * s, Inked(kMeadow, 2.5));
  svg.Ellipse(x - 4 * s, y - 11 * s, 5 * s, 3 * s, Filled("#FFFFFF", 0.4));
}

// Each location's emblem on a round meadow badge, drawn in a 100 x 100 box.
void Emblem(Svg& svg, const std::string& name) {
  svg.Circle(50, 50, 46, Paint{svg.Gradient("#BFE3A8", kMeadow), kInk, 3, 1});
  if (name == "prehistory") {
    for (int i = 0; i < 5; ++i) {
      double a = kPi * (0.15 + 0.175 * i);
      svg.Rect(50 - 34 * std::cos(a) - 6, 66 - 30 * std::sin(a) - 14, 12, 26, 3, Inked("#A8A39A", 2.5));
    }
  } else if (name == "fairy_wood") {
    EmblemTree(svg, 30, 55, 1.1);
    EmblemTree(svg, 70, 58, 1.0);
    EmblemTree(svg, 50, 48, 1.3);
  } else if (name == "polyana_06") {
    for (int i = 0; i < 5; ++i) {
      double x = 22 + i * 14, y = 50 + (i % 2) * 14;
      svg.Path("M" + Num(x) + " " + Num(y) + "V" + Num(y + 20), Line(Shade(kMeadow, -0.4), 2.5));
      svg.Raw(StarShape(x, y, 9, 4, 5) + " fill=\"" + (i % 2 ? kRose : kGold) + "\" stroke=\"" + kInk +
              "\" stroke-width=\"2\"/>");
    }
  } else if (name == "old_mill") {
    svg.Polygon({38, 84, 62, 84, 56, 40, 44, 40}, Inked(kParchment));
    svg.Polygon({36, 42, 64, 42, 50, 28}, Inked(kRose));
    svg.BeginGroup(50, 40, 20);
    for (int i = 0; i < 4; ++i) {
      svg.BeginGroup(0, 0, i * 90);
      svg.Rect(-4, -32, 8, 28, 2, Inked(kWood, 2));
      svg.EndGroup();
    }
    svg.EndGroup();
  } else if (name == "fairy_glade") {
    for (int i = 0; i < 6; ++i) {
      double a = i * kPi / 3, x = 50 + 28 * std::cos(a), y = 55 + 18 * std::sin(a);
      svg.Rect(x - 2.5, y - 2, 5, 8, 1, Inked("#FFF8E2", 1.5));
      svg.Path(
          "M" + Num(x - 8) + " " + Num(y) + "Q" + Num(x) + " " + Num(y - 12) + " " + Num(x + 8) + " " + Num(y) + "Z",
          Inked(kRose, 2));
    }
    Butterfly(svg, 50, 50, 24, kGold);
  } else if (name == "sunny_hill") {
    svg.Circle(64, 34, 14, Inked(kGold));
    svg.Path("M6 78Q40 36 94 70V84H6Z", Inked(Shade(kMeadow, -0.2)));
  } else if (name == "willow_brook") {
    svg.Path("M8 70Q30 56 50 68T92 64", Line("#3C8DC8", 9));
    EmblemTree(svg, 28, 46, 0.9);
    Butterfly(svg, 66, 38, 20, kRose);
  } else if (name == "shepherd_hut") {
    svg.Rect(30, 50, 40, 30, 2, Inked(kParchment));
    svg.Polygon({24, 52, 76, 52, 50, 26}, Inked(kWood));
    svg.Rect(45, 62, 10, 18, 1, Inked(Shade(kWood, -0.3), 2));
  } else if (name == "frost_valley") {
    svg.Path("M6 80L34 40L50 60L66 34L94 80Z", Inked("#E8F4FB"));
    svg.Raw(StarShape(50, 30, 14, 4, 6) + " fill=\"#FFFFFF\" stroke=\"" + kInk + "\" stroke-width=\"2\"/>");
  } else if (name == "berry_thicket") {
    svg.Circle(50, 56, 28, Inked(Shade(kMeadow, -0.3)));
    for (int i = 0; i < 6; ++i) svg.Circle(34 + (i % 3) * 16, 48 + (i / 3) * 16, 5, Inked(kRose, 1.5));
  } else if (name == "misty_marsh") {
    for (int i = 0; i < 3; ++i) svg.Path("M" + Num(30 + i * 20) + " 80V" + Num(44 + (i % 2) * 8), Line(Shade(kMeadow, -0.4), 3));
    for (int i = 0; i < 3; ++i) svg.Ellipse(50, 40 + i * 14, 34 - i * 6, 6, Filled("#E6ECF2", 0.85));
  } else if (name == "old_bridge") {
    svg.Rect(8, 62, 84, 18, 4, Inked("#5FA8D8"));
    svg.Path("M12 66Q50 26 88 66", Line(kInk, 14));
    svg.Path("M12 66Q50 26 88 66", Line("#A8A39A", 9));
  } else if (name == "stone_circle") {
    for (int i = 0; i < 7; ++i) {
      double a = 2 * kPi * i / 7;
      svg.Rect(50 + 30 * std::cos(a) - 5, 54 + 16 * std::sin(a) - 12, 10, 20, 3, Inked("#A8A39A", 2));
    }
  } else if (name == "thunder_peak") {
    svg.Path("M8 82L46 24L92 82Z", Inked("#A8A39A"));
    svg.Polygon({56, 14, 44, 44, 54, 44, 46, 70, 68, 36, 58, 36, 66, 14}, Inked(kGold, 2));
  } else if (name == "gloom_castle") {
    svg.Rect(26, 40, 48, 42, 1, Inked("#6B6480"));
    for (double x : {22.0, 60.0}) svg.Rect(x, 26, 18, 56, 1, Inked("#5A536E"));
    svg.Path("M44 82V64Q50 56 56 64V82Z", Inked(kInk, 1));
  } else if (name == "homecoming") {
    svg.Circle(50, 36, 14, Inked(kGold));
    for (int i = 0; i < 3; ++i) Vindel(svg, i, VindelState::kNormal, Mood::kHappy, 28 + i * 22, 70 - (i % 2) * 6, 11);
  } else {
    svg.Ellipse(50, 62, 36, 18, Paint{svg.Gradient("#9FD8F5", "#3C8DC8"), kInk, 3, 1});
    svg.Raw(StarShape(50, 34, 16, 7, 5) + " fill=\"" + kGold + "\" stroke=\"" + kInk + "\" stroke-width=\"2.5\"/>");
  }
}

const char* const kLocations[] = {"prehistory",    "fairy_wood",   "polyana_06",   "old_mill",     "fairy_glade",
                                  "sunny_hill",    "willow_brook", "shepherd_hut", "star_lake",    "frost_valley",
                                  "berry_thicket", "misty_marsh",  "old_bridge",   "stone_circle", "thunder_peak",
                                  "gloom_castle",  "homecoming"};

bool HasPicture(const std::string& name) {
  for (const char* location : kLocations)
    if (name == location) return true;
  return false;
}

// A place's picture: its emblem's 100 x 100 box drawn at the spot's size.
void PlacePicture(Svg& svg, const std::string& name, double spot) {
  svg.BeginGroup(0, 0, 0, spot / 100);
  Emblem(svg, name);
  svg.EndGroup();
}

void Backdrop(Svg& svg, const std::string& top, const std::string& bottom) {
  svg.Rect(0, 0, 800, 600, 0, Filled(svg.Gradient(top, bottom)));
  for (int i = 0; i < 9; ++i) {
    double x = 40 + i * 95, y = 470 + (i % 3) * 35;
    svg.Ellipse(x, y, 70, 26, Filled(Shade(kMeadow, -0.1 * (i % 2)), 0.8));
  }
}

std::string PathData(const CubicPath& path, bool closed) {
  std::string d = "M" + Num(path[0].x) + " " + Num(path[0].y);
  for (size_t i = 1; i + 2 < path.size(); i += 3) {
    d += "C";
    for (size_t k = i; k < i + 3; ++k) d += Num(path[k].x) + " " + Num(path[k].y) + (k < i + 2 ? " " : "");
  }
  return closed ? d + "Z" : d;
}

// A tree inside its circle: the crown in the upper three quarters, the trunk under it.
void MapTree(Svg& svg, const Tree& tree) {
  const double x = tree.centre.x, y = tree.centre.y, r = tree.radius;
  svg.Rect(x - 0.16 * r, y + 0.3 * r, 0.32 * r, 0.62 * r, 2, Inked(kWood, 2.5));
  svg.Circle(x, y - 0.25 * r, 0.75 * r, Inked(kMeadow, 3));
  svg.Ellipse(x - 0.28 * r, y - 0.55 * r, 0.3 * r, 0.17 * r, Filled("#FFFFFF", 0.35));
}

void MapPicture(Svg& svg, const MapPlan& plan, const MapScenery& scenery) {
  svg.Rect(0, 0, svg.width(), svg.height(), 0, Filled(svg.Gradient("#A9D98F", kMeadow)));
  for (const Patch& patch : scenery.patches)
    svg.Ellipse(patch.centre.x, patch.centre.y, patch.rx, patch.ry, Filled("#4E8F4B", 0.25));
  const std::string water = svg.Gradient("#9FD8F5", "#3C8DC8");
  const std::string river = PathData(scenery.river, false);
  svg.Path(river, Line(kInk, kRiverWidth));
  svg.Path(river, Line(water, kRiverWidth - 8));
  const Lake& lake = scenery.lake;
  if (lake.rx > 0) svg.Ellipse(lake.centre.x, lake.centre.y, lake.rx, lake.ry, Paint{water, kInk, 4, 1});
  for (const Hill& hill : scenery.hills) {
    svg.Path(PathData(HillOutline(hill), true), Inked("#7DBA6A", 4));
    const double x = hill.base.x, y = hill.base.y - hill.height * 0.72, w = hill.half_width * 0.45;
    svg.Path("M" + Num(x - w) + " " + Num(y + hill.height * 0.18) + "Q" + Num(x) + " " + Num(y - hill.height * 0.12) +
                 " " + Num(x + w * 0.4) + " " + Num(y),
             Line("#FFFFFF", 4, 0.35));
  }
  std::string roads;
  for (const Segment& road : scenery.roads)
    roads += "M" + Num(road.from.x) + " " + Num(road.from.y) + "L" + Num(road.to.x) + " " + Num(road.to.y);
  svg.Path(roads, Line(kInk, kRoadWidth));
  svg.Raw("<path d=\"" + roads + "\" fill=\"none\" stroke=\"#E9D2A0\" stroke-width=\"" + Num(kRoadWidth - 6) +
          "\" stroke-dasharray=\"30 14\" stroke-linecap=\"round\"/>");
  for (const Tree& tree : scenery.trees) MapTree(svg, tree);
  // Every place of the adventure stands on the map, finished or still ahead, as its spot's own
  // picture, so that its name answers where it is seen; an open place's control draws the same
  // picture over it, and the zoom into a place, which shows only this map, keeps it as it was.
  for (const MapPlace& place : plan.places) {
    if (!place.location || !HasPicture(place.name)) continue;
    svg.BeginGroup(place.x, place.y);
    PlacePicture(svg, place.name, plan.spot);
    svg.EndGroup();
  }
}

}  // namespace

void Scenery(const MapPlan& plan) {
  Image("images/map/bkg", static_cast<int>(plan.width), static_cast<int>(plan.height),
        [&](Svg& svg) { MapPicture(svg, plan, LayOutScenery(plan)); });
  const int spot = static_cast<int>(plan.spot);
  for (const char* name : kLocations)
    Image(std::string("images/map/") + name, spot, spot, [&](Svg& svg) { PlacePicture(svg, name, plan.spot); });
  // The navigator's bar, and apart from it the plate of its row of places, which shows only
  // while there is a place to name on it.
  Image("images/map/navigator_bar", 800, 60, [](Svg& svg) {
    svg.Rect(1.5, 1.5, 797, 57, 12, Paint{svg.Gradient(Shade(kWood, 0.15), Shade(kWood, -0.15)), kInk, 3, 1});
  });
  Image("images/map/navigator_plate", 528, 48, [](Svg& svg) { svg.Rect(2, 2, 524, 44, 8, Inked(kParchment, 2)); });
  // The play screen's decor: a wooden frame around the window, open in the middle. The panels
  // bring their own plates and trays, so a level without one leaves no empty box behind.
  Image("images/game/decor", 800, 600, [](Svg& svg) {
    svg.Path("M0 0H800V600H0ZM12 12V588H788V12Z", Paint{svg.Gradient(Shade(kWood, 0.2), Shade(kWood, -0.2)), "", 0, 1});
    svg.Rect(10.5, 10.5, 779, 579, 10, Line(kInk, 3));
    for (double x : {12.0, 788.0})
      for (double y : {12.0, 588.0}) svg.Circle(x, y, 9, Inked(kGold, 2.5));
  });
  Image("images/game/background_meadow", 800, 600, [](Svg& svg) { Backdrop(svg, "#CFEAF7", "#A8D99A"); });
  Image("images/game/background_wood", 800, 600, [](Svg& svg) {
    Backdrop(svg, "#B9DDB0", "#5C8F4E");
    for (int i = 0; i < 6; ++i) EmblemTree(svg, 60 + i * 140, 560, 2.2);
  });
  // The main menu: a framed board holding one wooden plate per button (the buttons' boxes in
  // the skin: 200 x 48 from (300, 210), one every 60 px). The player line brings its own plate,
  // so that no empty one shows while nobody is chosen.
  Image("images/backgrounds/main_menu", 800, 600, [](Svg& svg) {
    Backdrop(svg, "#BFE4F8", "#B5E0A0");
    for (int i = 0; i < 8; ++i)
      Vindel(svg, i, VindelState::kNormal, Mood::kHappy, i < 4 ? 60 + i * 60 : 560 + (i - 4) * 60, 420 + (i % 2) * 50,
             24);
    Panel(svg, 266, 194, 268, 322, 18);
    for (int i = 0; i < 5; ++i) {
      const double y = 210 + i * 60;
      svg.Rect(296.5, y + 0.5, 207, 47, 16, Paint{svg.Gradient(Shade(kWood, -0.25), Shade(kWood, -0.5)), kInk, 3, 1});
      svg.Path("M306 " + Num(y + 20) + "Q306 " + Num(y + 7) + " 330 " + Num(y + 7), Line("#FFFFFF", 2.5, 0.35));
    }
  });
  Image("images/ui/logoff_plate", 382, 40, [](Svg& svg) {
    svg.Rect(1.5, 1.5, 379, 37, 14, Paint{svg.Gradient(Shade(kWood, -0.35), Shade(kWood, -0.5)), kInk, 3, 1});
  });
  Image("images/backgrounds/loading", 800, 600, [](Svg& svg) {
    Backdrop(svg, "#2B2340", "#4A3F63");
    for (int i = 0; i < 30; ++i)
      svg.Raw(StarShape(std::fmod(i * 263.0, 800), std::fmod(i * 97.0, 380), 3 + i % 3, 1.2, 4) + " fill=\"" + kGold +
              "\"/>");
  });
}

}  // namespace artgen
