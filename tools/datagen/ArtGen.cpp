// artgen SVG_FOLDER PNG_FOLDER XML_FOLDER: writes the generated art as SVG files under
// SVG_FOLDER (the build renders each to the same relative name with ".png") and the path images,
// which must be exact, straight as PNG under PNG_FOLDER/images/paths. The adventure map is drawn
// around the places of XML_FOLDER/en/skin_en.xml and the roads of XML_FOLDER/levels.xml.
//
// Sizes follow the game's layout: 50 x 50 cells, 110 x 105 and 160 x 150 selection frames,
// 60 x 60 back-board pieces, 90 x 90 find-pairs spots, 24 x 24 bonus icons.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ArtOutput.h"
#include "ArtPaths.h"
#include "ArtShapes.h"
#include "Svg.h"

namespace artgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

const char* const kStarColours[4] = {kGold, kRose, "#FFFFFF", "#56B4E9"};

// ---- cells and the board ----

void Cells() {
  const char* states[] = {"normal", "ill", "dead"};
  for (int set = 0; set < 2; ++set)
    for (int k = 0; k < kKinds; ++k)
      for (int s = 0; s < 3; ++s)
        Image(std::string("images/cells/") + (set ? "sad" : "classic") + "/k" + std::to_string(k + 1) + "_" + states[s],
              50, 50, [&](Svg& svg) {
                Vindel(svg, k, static_cast<VindelState>(s), set ? Mood::kSad : Mood::kHappy, 25, 26, 20);
              });
  Image("images/cells/grass", 50, 50, [](Svg& svg) {
    svg.Raw(KindShape(0, 25, 27, 22) + " fill=\"" + svg.Gradient(Shade(kMeadow, 0.3), kMeadow) + "\" stroke=\"" + kInk +
            "\" stroke-width=\"3\"/>");
    for (int i = 0; i < 4; ++i) {
      double x = 13 + i * 8;
      svg.Path("M" + Num(x) + " 38L" + Num(x - 3) + " 24M" + Num(x) + " 38L" + Num(x + 4) + " 27",
               Line(Shade(kMeadow, -0.35), 2));
    }
  });
  const std::string covers = "images/cells/simple/";
  Image(covers + "weed", 50, 50, [](Svg& svg) { Weed(svg, 50, 50); });
  Image(covers + "web", 50, 50, [](Svg& svg) { Web(svg, 50, 50); });
  Image(covers + "ice", 50, 50, [](Svg& svg) { Ice(svg, 50, 50, false); });
  Image(covers + "born_ice", 50, 50, [](Svg& svg) { Ice(svg, 50, 50, true); });
  Image(covers + "butterfly", 50, 50, [](Svg& svg) { Butterfly(svg, 38, 12, 22, kRose); });

  // Selection frames, each centred on its triangle (55, 57 / 55, 50) or ring (80, 75).
  struct Armed {
    const char* prefix;
    std::string colour;
  } armed[] = {{"", kGold}, {"cut_", kRose}, {"whirl_", "#56B4E9"}};
  for (const Armed& a : armed) {
    Image(covers + a.prefix + "selection_down", 110, 105, [&](Svg& svg) {
      svg.Polygon({14, 26, 96, 26, 55, 96}, Paint{"", kInk, 7, 1});
      svg.Polygon({14, 26, 96, 26, 55, 96}, Line(a.colour, 4));
    });
    Image(covers + a.prefix + "selection_up", 110, 105, [&](Svg& svg) {
      svg.Polygon({55, 9, 96, 79, 14, 79}, Paint{"", kInk, 7, 1});
      svg.Polygon({55, 9, 96, 79, 14, 79}, Line(a.colour, 4));
    });
    Image(covers + a.prefix + "selection_7", 160, 150, [&](Svg& svg) {
      std::vector<double> xy;
      for (int i = 0; i < 6; ++i) {
        double ang = kPi / 6 + i * kPi / 3;
        xy.push_back(80 + 72 * std::cos(ang));
        xy.push_back(75 + 70 * std::sin(ang));
      }
      svg.Polygon(xy, Paint{"", kInk, 7, 1});
      svg.Polygon(xy, Line(a.colour, 4));
    });
  }
}

void BackBoard() {
  for (int v = 0; v < 4; ++v) {
    Image("images/board/border_and_shadow_" + std::to_string(v), 60, 60, [&](Svg& svg) {
      svg.Circle(32, 33, 27, Filled("#000000", 0.3));
      svg.Circle(30, 30, 27 - v * 0.5, Paint{"", kWood, 5, 1});
    });
    Image("images/board/center_" + std::to_string(v), 60, 60,
          [&](Svg& svg) { svg.Circle(30, 30, 25 - v * 0.5, Filled("#FFFFFF")); });
  }
  for (int t = 0; t < 2; ++t)
    Image("images/board/board_back_" + std::to_string(t), 440, 512, [&](Svg& svg) {
      svg.Rect(0, 0, 440, 512, 0, Filled(t ? "#E9D9A8" : kParchment));
      for (int y = 0; y < 512; y += 32)
        for (int x = (y / 32) % 2 * 16; x < 440; x += 32) svg.Circle(x, y, 3, Filled(t ? kWood : kMeadow, 0.18));
    });
}

// ---- effects ----

void Effects() {
  for (int v = 0; v < 4; ++v) {
    const std::string n = std::to_string(v), colour = kStarColours[v];
    Strip("images/anim/star_t" + n, 8, 8, 40, 40, [&](Svg& svg, int, double t) {
      svg.Raw(StarShape(20, 20, 18 * (1 - t * 0.8), 7 * (1 - t * 0.8), 5, t * 144) + " fill=\"" + colour +
              "\" stroke=\"" + kInk + "\" stroke-width=\"1.5\" opacity=\"" + Num(1 - t * 0.7) + "\"/>");
    });
    Strip("images/anim/explosion_t" + n, 8, 8, 64, 64, [&](Svg& svg, int, double t) {
      for (int i = 0; i < 8; ++i) {
        double a = i * kPi / 4 + v * 0.3, r = 6 + 24 * t;
        svg.Raw(StarShape(32 + r * std::cos(a), 32 + r * std::sin(a), 7 * (1 - t * 0.6), 3, 4, t * 90) + " fill=\"" +
                colour + "\" opacity=\"" + Num(1 - t * 0.8) + "\"/>");
      }
    });
    Strip("images/anim/gather_t" + n, 6, 6, 24, 24, [&](Svg& svg, int, double t) {
      svg.Raw(StarShape(12, 12, 11 * (1 - t * 0.7), 4, 4, t * 90) + " fill=\"" + colour + "\" opacity=\"" +
              Num(1 - t * 0.6) + "\"/>");
    });
    Strip("images/anim/highlight_location_t" + n, 8, 8, 48, 48, [&](Svg& svg, int, double t) {
      double s = std::sin(t * kPi);
      svg.Raw(StarShape(24, 24, 4 + 18 * s, 2 + 4 * s, 4, 45 * v) + " fill=\"" + colour + "\"/>");
    });
    Strip("images/anim/web_highlight_t" + n, 6, 6, 60, 60, [&](Svg& svg, int, double t) {
      svg.Circle(30, 30, 10 + 18 * t, Paint{"", "#FFFFFF", 4 * (1 - t) + 1, 1 - t * 0.8});
    });
    Strip("images/anim/weed_highlight_t" + n, 6, 6, 60, 60, [&](Svg& svg, int, double t) {
      svg.Circle(30, 30, 10 + 18 * t, Paint{"", kMeadow, 4 * (1 - t) + 1, 1 - t * 0.8});
    });
  }
}

// ---- bonuses ----

void BonusIcon(Svg& svg, const std::string& name, double pulse, bool disabled = false) {
  const double s = 1 + 0.08 * pulse;
  svg.BeginGroup(12, 12, 0, s);
  const std::string ring = disabled ? "#B0B0B0" : kParchment;
  svg.Circle(0, 0, 10.5, Inked(ring, 2));
  const std::string c = disabled ? "#808080" : "";
  if (name == "bomb") {
    svg.Circle(0, 2, 6, Filled(c.empty() ? kInk : c));
    svg.Path("M3 -3Q5 -8 8 -7", Line(c.empty() ? kGold : c, 2));
  } else if (name == "lightning_bolt") {
    svg.Polygon({2, -8, -5, 1, 0, 1, -2, 8, 5, -1, 0, -1}, Inked(c.empty() ? kGold : c, 1));
  } else if (name == "sota") {
    svg.Raw(StarShape(0, 0, 8, 4, 6) + " fill=\"" + (c.empty() ? kGold : c) + "\" stroke=\"" + kInk + "\"/>");
  } else if (name == "x2") {
    svg.Path("M-6 -5L0 5M0 -5L-6 5M2 -4Q6 -7 6 -3Q6 0 2 5H7", Line(c.empty() ? kRose : c, 2));
  } else if (name == "cut") {
    svg.Path("M-6 -6L6 6M6 -6L-6 6", Line(kInk, 3.5));
    svg.Path("M-6 -6L6 6M6 -6L-6 6", Line(c.empty() ? kRose : c, 1.8));
  } else if (name == "heal_all" || name == "heal_all_ill") {
    svg.Path("M0 -6V6M-6 0H6", Line(kInk, 5));
    svg.Path("M0 -6V6M-6 0H6", Line(c.empty() ? (name == "heal_all" ? kMeadow : "#6E8F1E") : c, 3));
  } else {
    svg.Path("M0 0A2 2 0 0 1 4 0A4 4 0 0 1 -4 0A6 6 0 0 1 8 0", Line(c.empty() ? "#0072B2" : c, 2));
  }
  svg.EndGroup();
}

void Bonuses() {
  for (const char* name : {"bomb", "lightning_bolt", "sota", "x2", "cut", "heal_all", "whirl"})
    Strip(std::string("images/bonuses/") + name, 4, 4, 24, 24,
          [&](Svg& svg, int i, double) { BonusIcon(svg, name, std::sin(i * kPi / 2)); });
  for (const char* name : {"cut", "heal_all", "whirl", "heal_all_ill"})
    for (bool disabled : {false, true})
      Image(std::string("images/bonuses/select_") + name + (disabled ? "_disabled" : ""), 56, 56, [&](Svg& svg) {
        svg.Rect(2, 2, 52, 52, 12, Inked(disabled ? "#C8C8C8" : kParchment));
        // The icon up and to the left, clear of the badge: centred at (24, 24), 1.6 times its size.
        svg.BeginGroup(4.8, 4.8, 0, 1.6);
        BonusIcon(svg, name, 0, disabled);
        svg.EndGroup();
        // The count is written in black on a light badge, in the button's lower right quarter.
        svg.Circle(42, 42, 10.5, Paint{disabled ? "#E6E6E6" : "#FFFDF4", kInk, 1.5, 1});
      });
  Strip("images/bonuses/lightning_bolt_effect", 4, 1, 425, 60, [](Svg& svg, int i, double t) {
    std::string d = "M0 30";
    for (int x = 25; x <= 425; x += 25)
      d += "L" + std::to_string(x) + " " + Num(30 + ((x / 25 + i) % 2 ? 18 : -18) * (1 - t * 0.5));
    svg.Path(d, Paint{"", kGold, 9, 0.5 * (1 - t) + 0.2});
    svg.Path(d, Line("#FFFFFF", 3, 1 - t * 0.6));
  });
  Strip("images/bonuses/whirl_star", 6, 6, 32, 32, [](Svg& svg, int, double t) {
    svg.Raw(StarShape(16, 16, 14 * (1 - t * 0.6), 5, 5, t * 216) + " fill=\"#56B4E9\" stroke=\"" + kInk +
            "\" stroke-width=\"1.5\" opacity=\"" + Num(1 - t * 0.6) + "\"/>");
  });
}

// ---- panels of the level ----

// An empty slot of the side column, waiting to be filled: a recessed parchment pocket with a
// shadow along its top.
void EmptySlot(Svg& svg) {
  svg.Rect(3, 3, 54, 74, 10, Paint{svg.Gradient(Shade(kParchment, -0.12), "#FFFDF4"), kInk, 2.5, 1});
  svg.Path("M9 7.5H51", Line(Shade(kWood, -0.2), 3, 0.35));
}

// A dark wooden plate for light figures, framed in ink.
void DarkPlate(Svg& svg, double x, double y, double w, double h, double radius) {
  svg.Rect(x, y, w, h, radius, Paint{svg.Gradient(Shade(kWood, -0.3), Shade(kWood, -0.5)), kInk, 3, 1});
}

void Panels() {
  Image("images/panels/gathered_back", 60, 80, [](Svg& svg) { EmptySlot(svg); });
  Image("images/panels/gathered_gag", 60, 80, [](Svg& svg) { EmptySlot(svg); });
  // The tray the column's slots stand in, two by four.
  Image("images/panels/gathered_tray", 145, 365, [](Svg& svg) {
    svg.Rect(1.5, 1.5, 140, 362, 14, Paint{svg.Gradient(Shade(kWood, 0.1), Shade(kWood, -0.15)), kInk, 3, 1});
    svg.Rect(4.5, 4.5, 134, 356, 12, Line(Shade(kWood, 0.35), 2, 0.8));
  });
  // Half clear, so that the kind still to gather shows through the rising fill.
  Image("images/panels/gathered_fill", 60, 80, [](Svg& svg) {
    svg.Rect(3, 3, 54, 74, 10, Paint{svg.Gradient(Shade(kGold, 0.2), Shade(kGold, -0.1)), kInk, 3, 0.65});
  });
  // The plates of the figures go with their controls, so no empty plate is left where a level
  // has no such figure: the points, the clock and the dead-limit counter with its spider.
  Image("images/panels/score_back", 145, 40, [](Svg& svg) { DarkPlate(svg, 16.5, 4.5, 112, 34, 12); });
  Image("images/panels/clock_back", 110, 30, [](Svg& svg) { DarkPlate(svg, 1.5, 1.5, 107, 27, 10); });
  // The puzzle's target lies on a light card of the sample's size (145 x 168: the board's shape
  // inside a 6-pixel margin), so its small vindels read at a glance.
  Image("images/panels/puzzle_sample_back", 145, 168, [](Svg& svg) {
    svg.Rect(1.5, 1.5, 142, 165, 10, Paint{svg.Gradient("#FFFDF4", kParchment), kInk, 3, 1});
  });
  // Played backwards: the first frame is the completed slot, the last an empty one.
  Strip("images/panels/open_anim", 6, 6, 60, 80, [](Svg& svg, int, double t) {
    svg.Rect(3, 3, 54, 74, 10, Paint{Shade(kGold, t * 0.7), kInk, 3, 1});
    svg.Raw(StarShape(30, 40, 20 * (1 - t), 8 * (1 - t) + 0.5, 5) + " fill=\"#FFFFFF\" opacity=\"" + Num(1 - t) +
            "\"/>");
  });
  // The dead-limit counter's plate (90 x 40, its box) with the spider on its left.
  Image("images/panels/spider", 90, 40, [](Svg& svg) {
    DarkPlate(svg, 1.5, 1.5, 87, 37, 12);
    svg.BeginGroup(7, 0);
    for (int i = 0; i < 4; ++i) {
      double y = 12 + i * 6;
      svg.Path("M20 22L4 " + Num(y - 6) + "L1 " + Num(y + 2) + "M20 22L36 " + Num(y - 6) + "L39 " + Num(y + 2),
               Line(kInk, 2));
    }
    svg.Circle(20, 24, 10, Inked("#4A3F63"));
    svg.Circle(20, 12, 6, Inked("#4A3F63"));
    svg.Circle(17, 11, 1.6, Filled(kRose));
    svg.Circle(23, 11, 1.6, Filled(kRose));
    svg.EndGroup();
  });
  // The bonus buttons stand in a column: three 56 x 56 buttons 4 apart inside a 10-pixel rim.
  Image("images/panels/select_bonus_back", 76, 196, [](Svg& svg) { Panel(svg, 0, 0, 76, 196, 12); });
  Image("images/panels/roll", 189, 380, [](Svg& svg) {
    Panel(svg, 6, 10, 177, 360);
    svg.Rect(0, 0, 189, 20, 10, Inked(kWood));
    svg.Rect(0, 360, 189, 20, 10, Inked(kWood));
  });
  // The buyers stand at the roll's right edge, so that their balloons, on their left, keep
  // within the roll and off the board.
  const char* coats[] = {kRose, kMeadow, "#56B4E9"};
  for (int b = 0; b < 3; ++b)
    Image("images/panels/buyer_" + std::to_string(b), 70, 100, [&](Svg& svg) {
      svg.Path("M5 100Q5 55 35 55Q65 55 65 100Z", Inked(coats[b]));
      svg.Circle(35, 36, 22, Inked("#F2C9A0"));
      svg.Circle(27, 33, 2.6, Filled(kInk));
      svg.Circle(43, 33, 2.6, Filled(kInk));
      svg.Path("M27 44Q35 50 43 44", Line(kInk, 2));
      svg.Path(b == 1 ? "M11 26Q35 -4 59 26Z" : "M13 24Q35 2 57 24L61 18Q35 -10 9 18Z", Inked(b == 2 ? kGold : kWood));
    });
  Image("images/panels/gold", 24, 24, [](Svg& svg) {
    svg.Circle(12, 12, 10, Inked(kGold, 2));
    svg.Circle(12, 12, 5, Line(Shade(kGold, -0.3), 2));
  });
  for (int i = 1; i <= 6; ++i)
    Image("images/panels/bind_" + std::to_string(i), 50, 50, [&](Svg& svg) {
      svg.Circle(25, 25, 21, Paint{"", kRose, 4, 0.85});
      svg.BeginGroup(25, 25, i * 60);
      svg.Path("M-8 -20Q0 -28 8 -20", Line(kGold, 3));
      svg.EndGroup();
    });
}

// ---- the fairy and find pairs ----

void Fairy(Svg& svg, double bob, double wing) {
  svg.BeginGroup(45, 45 + bob);
  for (double side : {-1.0, 1.0})
    svg.Ellipse(side * (16 + wing * 3), -12, 14 - wing * 3, 20, Paint{"#D8F0FF", kInk, 2, 0.85});
  svg.Path("M-12 32Q0 -4 12 32Z", Inked(kRose));
  svg.Circle(0, -10, 11, Inked("#F2C9A0"));
  svg.Circle(-4, -11, 1.8, Filled(kInk));
  svg.Circle(4, -11, 1.8, Filled(kInk));
  svg.Path("M-4 -5Q0 -2 4 -5", Line(kInk, 1.5));
  svg.Path("M-11 -15Q0 -30 11 -15", Line("#E0552A", 4));
  svg.EndGroup();
}

void FindPairs() {
  Strip("images/fairy/stand_red", 4, 4, 90, 90, [](Svg& svg, int i, double) { Fairy(svg, (i % 2) * 2, i % 2); });
  Strip("images/fairy/fly_red", 6, 6, 90, 90, [](Svg& svg, int i, double t) { Fairy(svg, -t * 20, i % 2); });
  auto back = [](Svg& svg) {
    svg.Rect(3, 3, 84, 84, 14, Paint{svg.Gradient(Shade(kWood, 0.2), kWood), kInk, 3, 1});
    svg.Raw(StarShape(45, 45, 18, 8, 5) + " fill=\"" + kGold + "\" stroke=\"" + kInk + "\" stroke-width=\"2\"/>");
  };
  // Opened, a vindel waits for its partner; found, it is glad, on a golden card.
  auto face = [](Svg& svg, int n) {
    svg.Rect(3, 3, 84, 84, 14, Inked(kParchment));
    Vindel(svg, n, VindelState::kNormal, Mood::kSad, 45, 47, 28);
  };
  auto found = [](Svg& svg, int n) {
    svg.Rect(3, 3, 84, 84, 14, Inked("#FFE7A0"));
    Vindel(svg, n, VindelState::kNormal, Mood::kHappy, 45, 47, 28);
  };
  Image("images/find_pairs/closed", 90, 90, back);
  for (int n = 0; n < 8; ++n) {
    const std::string id = std::to_string(n);
    Image("images/find_pairs/opened_n" + id, 90, 90, [&](Svg& svg) { face(svg, n); });
    Image("images/find_pairs/found_n" + id, 90, 90, [&](Svg& svg) { found(svg, n); });
    // A turn from the back to the face: the card narrows, then widens showing the face.
    Strip("images/find_pairs/rotate_n" + id, 6, 6, 90, 90, [&](Svg& svg, int i, double t) {
      double squeeze = std::abs(std::cos(t * kPi));
      svg.Raw("<g transform=\"translate(45 0) scale(" + Num(std::max(0.05, squeeze)) + " 1) translate(-45 0)\">");
      if (i < 3)
        back(svg);
      else
        face(svg, n);
      svg.Raw("</g>");
    });
  }
  Image("images/find_pairs/pair_decor", 100, 100, [](Svg& svg) {
    svg.Rect(2, 2, 96, 96, 18, Paint{"", kGold, 4, 0.9});
    for (double x : {8.0, 92.0})
      for (double y : {8.0, 92.0}) svg.Circle(x, y, 5, Inked(kGold, 1.5));
  });
}

}  // namespace
}  // namespace artgen

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s SVG_FOLDER PNG_FOLDER XML_FOLDER\n", argv[0]);
    return 2;
  }
  artgen::MapPlan plan;
  std::string error;
  const std::string xml = argv[3];
  if (!artgen::ReadMapPlan(xml + "/en/skin_en.xml", xml + "/levels.xml", plan, error)) {
    std::fprintf(stderr, "artgen: the map: %s\n", error.c_str());
    return 1;
  }
  artgen::SetOutputFolder(argv[1]);
  artgen::Cells();
  artgen::BackBoard();
  artgen::Effects();
  artgen::Bonuses();
  artgen::Panels();
  artgen::FindPairs();
  artgen::Interface();
  artgen::Scenery(plan);
  artgen::Story();
  const std::string paths = std::string(argv[2]) + "/images/paths";
  artgen::MakeFolders(paths + "/x");
  if (!artgen::WritePaths(paths)) {
    std::fprintf(stderr, "artgen: cannot write the path images\n");
    return 1;
  }
  return artgen::OutputOk() ? 0 : 1;
}
