// The introductions' pictures: one wide scene for each page of the story, framed with rounded
// corners, drawn from a few pieces (sky, hills, trees, vindels, buildings, weather).
#include <cmath>
#include <string>
#include <vector>

#include "ArtOutput.h"
#include "ArtShapes.h"

namespace artgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The scenes place their pieces with literal coordinates made for this canvas, such as paths
// ending at x = 530, ten past the right edge. Changing the size means reworking them too.
constexpr int kWidth = 520;
constexpr int kHeight = 210;
constexpr const char* kGloom = "#6B6480";
constexpr const char* kStone = "#A8A39A";
constexpr const char* kWater = "#5FA8D8";

// ---- pieces ----

void Sky(Svg& svg, const std::string& top, const std::string& bottom) {
  // Covers the whole canvas, so it has to be a scene's first call; anything drawn earlier would
  // vanish.
  svg.Rect(0, 0, kWidth, kHeight, 0, Filled(svg.Gradient(top, bottom)));
}

// Twelve rays, 30 degrees apart, each start 6 outside the disc and are 10 long whatever the
// radius.
void Sun(Svg& svg, double x, double y, double r) {
  for (int i = 0; i < 12; ++i) {
    const double a = i * kPi / 6;
    svg.Path("M" + Num(x + (r + 6) * std::cos(a)) + " " + Num(y + (r + 6) * std::sin(a)) + "L" +
                 Num(x + (r + 16) * std::cos(a)) + " " + Num(y + (r + 16) * std::sin(a)),
             Line(kGold, 4));
  }
  svg.Circle(x, y, r, Inked(kGold, 3));
}

// Four curves run over the top from left to right and Z closes the flat base, 10 * s below y. The
// base is 80 * s wide and centred on x.
void Cloud(Svg& svg, double x, double y, double s, const std::string& fill) {
  const std::string d = "M" + Num(x - 40 * s) + " " + Num(y + 10 * s) + "Q" + Num(x - 44 * s) + " " + Num(y - 12 * s) +
                        " " + Num(x - 20 * s) + " " + Num(y - 10 * s) + "Q" + Num(x - 12 * s) + " " +
                        Num(y - 32 * s) + " " + Num(x + 10 * s) + " " + Num(y - 22 * s) + "Q" + Num(x + 36 * s) +
                        " " + Num(y - 28 * s) + " " + Num(x + 36 * s) + " " + Num(y - 6 * s) + "Q" +
                        Num(x + 52 * s) + " " + Num(y + 2 * s) + " " + Num(x + 40 * s) + " " + Num(y + 10 * s) + "Z";
  svg.Path(d, Inked(fill, 2.5));
}

// Rolling land from `y` down to the bottom, its crests `amplitude` high.
void Land(Svg& svg, double y, double amplitude, double phase, const std::string& top, const std::string& bottom) {
  // The shape starts left of the canvas and closes 10 below it, so the ink line shows only along
  // the crest. Its five arcs end at x = 665 - phase; a phase above 145 would leave the right edge
  // bare.
  std::string d = "M-10 " + Num(kHeight + 10) + "V" + Num(y);
  for (int i = 0; i < 5; ++i) {
    const double x0 = -10 + i * 135 - phase, xm = x0 + 67.5, x1 = x0 + 135;
    // Odd arcs rise and even ones dip by 0.4 as much. These are control points, and the curve goes
    // only half way to them: with y 120 and amplitude 22, the control points at 98 and 128.8 give
    // a crest at 109 and a dip at 124.4.
    d += "Q" + Num(xm) + " " + Num(y - (i % 2 ? amplitude : -amplitude * 0.4)) + " " + Num(x1) + " " + Num(y);
  }
  d += "V" + Num(kHeight + 10) + "Z";
  svg.Path(d, Paint{svg.Gradient(top, bottom), kInk, 3, 1});
}

// y is not the ground line: the trunk's foot lies 24 * s below it. The crown is drawn after the
// trunk and hides its top.
void Tree(Svg& svg, double x, double y, double s, const std::string& crown = kMeadow) {
  svg.Rect(x - 4 * s, y - 2 * s, 8 * s, 26 * s, 2, Inked(kWood, 2.5));
  svg.Circle(x, y - 14 * s, 20 * s, Inked(crown, 3));
  svg.Ellipse(x - 7 * s, y - 22 * s, 7 * s, 4 * s, Filled("#FFFFFF", 0.35));
}

// Positions come from remainders instead of random numbers, so each run draws the same picture.
// With seed 31 the first flowers stand at x = 41 and 138, and the heights stay within 40 below y.
void Flowers(Svg& svg, double y, int count, double seed) {
  for (int i = 0; i < count; ++i) {
    const double x = std::fmod(seed + i * 97.0, kWidth - 20) + 10, fy = y + std::fmod(i * 37.0, 40);
    svg.Raw(StarShape(x, fy, 6, 2.6, 5) + " fill=\"" + (i % 2 ? kRose : kGold) + "\" stroke=\"" + kInk +
            "\" stroke-width=\"1.2\"/>");
  }
}

void Vindels(Svg& svg, const std::vector<double>& xs, double y, double r, VindelState state = VindelState::kNormal,
             Mood mood = Mood::kHappy, int first_kind = 0) {
  // Every third from the second is in the given state, and sad unless that state is normal.
  for (size_t i = 0; i < xs.size(); ++i) {
    // Index 1, 4, 7 and so on are touched. The others keep the mood passed in, so GloomComes,
    // which passes kSad, shows one ill vindel among healthy but sad ones.
    const bool touched = i % 3 == 1 && state != VindelState::kNormal;
    // Kinds count up from first_kind and wrap round: four vindels from kind 5 are 5, 6, 7 and 0.
    // Every second one stands 6 higher, to break up the row.
    Vindel(svg, static_cast<int>((first_kind + i) % kKinds), touched ? state : VindelState::kNormal,
           touched ? Mood::kSad : mood, xs[i], y - (i % 2) * 6, r);
  }
}

// The ellipses are 34 * s apart but 84 * s wide, so they merge into one cloud with its middle
// raised.
void Gloom(Svg& svg, double x, double y, double s) {
  for (int i = 0; i < 3; ++i) svg.Ellipse(x + (i - 1) * 34 * s, y - (i % 2) * 12 * s, 42 * s, 22 * s, Paint{kGloom, kInk, 2.5, 0.92});
  svg.Path("M" + Num(x - 40 * s) + " " + Num(y) + "q20 -12 40 0t40 0", Line("#3E3850", 3, 0.8));
}

// y is the ground and the sails turn about a hub 80 * s above it. The outer group moves the origin
// to that hub and tilts the whole cross; each inner group adds a quarter turn, so one upright sail
// is described once and drawn four times. Every BeginGroup needs its EndGroup, or the tilt would
// carry over to later pieces. The hub cap comes last, over the sails' centre.
void Mill(Svg& svg, double x, double y, double s, double sails_degrees) {
  svg.Polygon({x - 26 * s, y, x + 26 * s, y, x + 17 * s, y - 80 * s, x - 17 * s, y - 80 * s}, Inked(kParchment));
  svg.Polygon({x - 22 * s, y - 78 * s, x + 22 * s, y - 78 * s, x, y - 106 * s}, Inked(kRose));
  svg.Rect(x - 8 * s, y - 28 * s, 16 * s, 28 * s, 3, Inked(kWood, 2.5));
  svg.BeginGroup(x, y - 80 * s, sails_degrees);
  for (int i = 0; i < 4; ++i) {
    svg.BeginGroup(0, 0, i * 90);
    svg.Rect(-7 * s, -66 * s, 14 * s, 58 * s, 2, Inked("#FFF8E2", 2.5));
    svg.Path("M0 " + Num(-66 * s) + "V" + Num(-8 * s), Line(kWood, 2.5));
    svg.EndGroup();
  }
  svg.EndGroup();
  svg.Circle(x, y - 80 * s, 6 * s, Inked(kWood, 2.5));
}

// y is the ground line. The towers span 30 * s to 52 * s either side of the centre and are drawn
// after the wall, covering its ends at 40 * s. Each roof overhangs its tower by 4 * s on both
// sides.
void Castle(Svg& svg, double x, double y, double s, const std::string& wall) {
  svg.Rect(x - 40 * s, y - 60 * s, 80 * s, 60 * s, 1, Inked(wall));
  for (double dx : {-52.0, 30.0}) {
    svg.Rect(x + dx * s, y - 90 * s, 22 * s, 90 * s, 1, Inked(Shade(wall, -0.1)));
    svg.Polygon({x + (dx - 4) * s, y - 90 * s, x + (dx + 26) * s, y - 90 * s, x + (dx + 11) * s, y - 116 * s},
                Inked(Shade(wall, -0.3)));
  }
  svg.Path("M" + Num(x - 12 * s) + " " + Num(y) + "V" + Num(y - 22 * s) + "Q" + Num(x) + " " + Num(y - 34 * s) + " " +
               Num(x + 12 * s) + " " + Num(y - 22 * s) + "V" + Num(y) + "Z",
           Inked(kInk, 1));
  for (double dx : {-44.0, 36.0}) svg.Rect(x + (dx + 2) * s, y - 70 * s, 6 * s, 10 * s, 1, Filled(kGold));
}

// The roof starts 4 * s below the top of the walls and is drawn over them, so no gap shows between
// the two.
void Hut(Svg& svg, double x, double y, double s) {
  svg.Rect(x - 34 * s, y - 44 * s, 68 * s, 44 * s, 2, Inked(kParchment));
  svg.Polygon({x - 44 * s, y - 40 * s, x + 44 * s, y - 40 * s, x, y - 80 * s}, Inked(kWood));
  svg.Rect(x - 9 * s, y - 28 * s, 18 * s, 28 * s, 1, Inked(Shade(kWood, -0.3), 2));
  svg.Rect(x + 14 * s, y - 32 * s, 12 * s, 12 * s, 1, Inked(kGold, 2));
}

// Fixed steps and remainders scatter the stars the same way each time, between 12 and bottom from
// the top. bottom must be greater than 12, because the remainder is taken by bottom - 12. Outer
// radii cycle through 3, 4 and 5.
void Stars(Svg& svg, int count, double bottom) {
  for (int i = 0; i < count; ++i)
    svg.Raw(StarShape(std::fmod(i * 149.0 + 23, kWidth), 12 + std::fmod(i * 53.0, bottom - 12), 3 + i % 3, 1.3, 4) +
            " fill=\"#FFF3B0\"/>");
}

// The figure is written at unit size around the origin, and the group places and scales it, line
// widths included. Wings come first so that dress and head cover their inner parts.
void Fairy(Svg& svg, double x, double y, double s, const std::string& dress) {
  svg.BeginGroup(x, y, 0, s);
  for (double side : {-1.0, 1.0}) svg.Ellipse(side * 17, -12, 13, 20, Paint{"#D8F0FF", kInk, 2, 0.85});
  svg.Path("M-12 32Q0 -4 12 32Z", Inked(dress));
  svg.Circle(0, -10, 11, Inked("#F2C9A0"));
  svg.Circle(-4, -11, 1.8, Filled(kInk));
  svg.Circle(4, -11, 1.8, Filled(kInk));
  svg.Path("M-4 -5Q0 -2 4 -5", Line(kInk, 1.5));
  svg.EndGroup();
}

void Lightning(Svg& svg, double x, double y, double s) {
  svg.Polygon({x + 10 * s, y, x - 8 * s, y + 34 * s, x + 4 * s, y + 34 * s, x - 6 * s, y + 66 * s, x + 22 * s,
               y + 24 * s, x + 10 * s, y + 24 * s, x + 22 * s, y},
              Inked(kGold, 2.5));
}

// ---- the scenes ----

void Meadow(Svg& svg) {
  // The scenes are layered from back to front: sky, things in the air, land, then what stands on
  // it. Moving a call usually changes what hides what.
  Sky(svg, "#BFE4F8", "#E8F6FF");
  Sun(svg, 440, 52, 24);
  Cloud(svg, 130, 50, 0.9, "#FFFFFF");
  Land(svg, 120, 22, 0, "#A9D98F", kMeadow);
  Tree(svg, 60, 120, 1.1);
  Flowers(svg, 150, 9, 31);
  Vindels(svg, {150, 215, 280, 345, 410}, 158, 22);
  Butterfly(svg, 320, 86, 26, kRose);
}

// The gloom is drawn before the land, so it stays in the sky behind the hills.
void GloomComes(Svg& svg) {
  Sky(svg, "#8D88A0", "#D9D2C8");
  Gloom(svg, 110, 60, 1.2);
  Gloom(svg, 260, 44, 0.9);
  Land(svg, 116, 26, 40, "#8FB77E", "#4E7F4B");
  Tree(svg, 460, 118, 1.0, "#6E8F5E");
  Vindels(svg, {130, 200, 270, 340}, 160, 22, VindelState::kIll, Mood::kSad, 2);
}

void ToTheWood(Svg& svg) {
  Sky(svg, "#BFE4F8", "#E8F6FF");
  Cloud(svg, 90, 44, 0.8, "#FFFFFF");
  Land(svg, 124, 18, 20, "#A9D98F", kMeadow);
  svg.Path("M-10 190Q150 150 300 168T530 140", Line("#E9D2A0", 18));
  // Trees 32 apart with crowns 40 to 46 wide overlap into a wood; every second one is smaller and
  // stands lower.
  for (int i = 0; i < 5; ++i) Tree(svg, 380 + i * 32, 122 + (i % 2) * 12, 1.15 - (i % 2) * 0.15);
  Vindels(svg, {70, 122, 174, 226}, 170, 20, VindelState::kNormal, Mood::kHappy, 4);
  svg.Path("M250 150l22 -8l-4 12z", Inked(kGold, 2));
}

void StillMill(Svg& svg) {
  Sky(svg, "#A9A6B8", "#E2DCCF");
  Gloom(svg, 420, 50, 0.9);
  Land(svg, 150, 16, 60, "#9CC58A", "#5E8F55");
  // The sails are tall enough to pass the top of the canvas: the hub is at y = 64 and a sail
  // reaches almost 86 from it. Story's clip trims the rest.
  Mill(svg, 200, 168, 1.3, 12);
  for (int i = 0; i < 3; ++i) svg.Rect(300 + i * 30, 148 + (i % 2) * 6, 24, 30, 8, Inked("#E8DCC0", 2.5));
  // Calls Vindel directly because a single healthy but sad one is wanted, at a chosen kind.
  Vindel(svg, 5, VindelState::kNormal, Mood::kSad, 440, 170, 20);
}

void FairyRing(Svg& svg) {
  Sky(svg, "#3E4C7A", "#9BB6D9");
  Stars(svg, 14, 80);
  Land(svg, 120, 14, 10, "#7DBA6A", "#3F7A45");
  for (int i = 0; i < 9; ++i) {
    // Nine mushrooms, 40 degrees apart, stand on an ellipse 150 by 26, which makes the ring look
    // seen from a low angle.
    const double a = i * 2 * kPi / 9, x = 260 + 150 * std::cos(a), y = 168 + 26 * std::sin(a);
    svg.Rect(x - 3, y - 2, 6, 10, 1, Inked("#FFF8E2", 1.5));
    svg.Path("M" + Num(x - 11) + " " + Num(y) + "Q" + Num(x) + " " + Num(y - 16) + " " + Num(x + 11) + " " + Num(y) + "Z",
             Inked(kRose, 2));
  }
  Fairy(svg, 210, 100, 1.2, kRose);
  Fairy(svg, 320, 86, 1.0, "#56B4E9");
  Tree(svg, 40, 124, 1.2, "#4E8F4B");
  Tree(svg, 486, 128, 1.1, "#4E8F4B");
}

void BrightHill(Svg& svg) {
  Sky(svg, "#BFE4F8", "#E8F6FF");
  Sun(svg, 90, 50, 22);
  // The hill is closed at y = 220, below the canvas, and the land drawn next hides its foot.
  svg.Path("M170 140Q300 30 470 130V220H170Z", Inked("#8CCB72"));
  Land(svg, 150, 12, 30, "#A9D98F", kMeadow);
  // The river is one path stroked twice: ink 20 wide, then water 14 wide, which leaves a bank 3
  // wide on each side. Both strings must stay identical.
  svg.Path("M-10 196Q120 160 230 184T530 170", Line(kInk, 20));
  svg.Path("M-10 196Q120 160 230 184T530 170", Line(kWater, 14));
  Butterfly(svg, 250, 70, 24, kGold);
  Butterfly(svg, 380, 96, 20, kRose);
  Vindels(svg, {320, 380, 440}, 150, 18, VindelState::kNormal, Mood::kHappy, 1);
}

void FarCastle(Svg& svg) {
  Sky(svg, "#4A3F63", "#A99BB8");
  Stars(svg, 10, 60);
  Land(svg, 130, 30, 70, "#7E8F7A", "#4C5E4A");
  // Drawn before the gloom, so that the clouds hang in front of its towers.
  Castle(svg, 330, 120, 0.8, "#5A536E");
  Gloom(svg, 300, 50, 1.0);
  Gloom(svg, 420, 66, 0.8);
  Hut(svg, 90, 186, 0.9);
}

void StarLake(Svg& svg) {
  Sky(svg, "#1F2A4E", "#4A5E92");
  Stars(svg, 22, 100);
  // The mountains come before the land, which covers their base line.
  svg.Path("M300 130L360 52L400 96L440 40L530 130Z", Inked("#E8F4FB"));
  Land(svg, 128, 10, 0, "#6E9F88", "#3F6A5A");
  svg.Ellipse(210, 168, 170, 30, Paint{svg.Gradient("#7FB8E0", "#2E5E8C"), kInk, 3, 1});
  // The glints run from x = 80 to 330 and lie within the lake, which spans 40 to 380.
  for (int i = 0; i < 6; ++i)
    svg.Raw(StarShape(80 + i * 50, 160 + (i % 2) * 12, 5, 2, 4) + " fill=\"#FFF3B0\" opacity=\"0.8\"/>");
}

void OldBridge(Svg& svg) {
  Sky(svg, "#BFE4F8", "#E8F6FF");
  Cloud(svg, 420, 44, 0.8, "#FFFFFF");
  Land(svg, 110, 16, 50, "#A9D98F", kMeadow);
  svg.Rect(-10, 150, 540, 70, 0, Paint{svg.Gradient("#7FB8E0", "#3C8DC8"), kInk, 3, 1});
  // Ink 26 wide under stone 18 wide leaves a rim of 4 along both sides of the arch.
  svg.Path("M120 158Q260 60 400 158", Line(kInk, 26));
  svg.Path("M120 158Q260 60 400 158", Line(kStone, 18));
  // The posts follow the arch: their tops climb by 12 from 138 to 102 at the fourth and then fall
  // again through 114 and 126 to 138. The fourth stands at x = 261, next to the arch's middle at
  // 260.
  for (int i = 0; i < 7; ++i) svg.Path("M" + Num(150 + i * 37) + " " + Num(i < 4 ? 138 - i * 12 : 138 - (6 - i) * 12) + "v12",
                                      Line(kInk, 2));
  Vindels(svg, {220, 270}, 96, 16, VindelState::kNormal, Mood::kHappy, 3);
}

void ThunderPeak(Svg& svg) {
  Sky(svg, "#5E5A78", "#B8B2C6");
  svg.Path("M240 150L340 24L450 150Z", Inked(kStone));
  // The snow's lower corners lie close to the peak's slopes, so the two paths have to be moved
  // together.
  svg.Path("M318 52L340 24L362 52L348 46L340 56L330 46Z", Filled("#FFFFFF"));
  Lightning(svg, 400, 10, 1.1);
  Gloom(svg, 300, 30, 0.8);
  Land(svg, 150, 10, 0, "#8FB77E", "#4E7F4B");
  for (int i = 0; i < 7; ++i) {
    // Seven stones on an ellipse 90 by 18, drawn after the land so they stand on it.
    const double a = i * 2 * kPi / 7, x = 140 + 90 * std::cos(a), y = 166 + 18 * std::sin(a);
    svg.Rect(x - 9, y - 32, 18, 34, 4, Inked(kStone, 2.5));
  }
}

void Gifts(Svg& svg) {
  Sky(svg, "#F6E8C3", "#EAD3A0");
  svg.Rect(20, 150, 480, 40, 10, Inked(kWood));
  // Scissors, a remedy and a whirlwind, the stock the player keeps.
  svg.BeginGroup(120, 110, -20);
  for (double side : {-1.0, 1.0}) {
    svg.Path("M0 0L" + Num(side * 10) + " -62", Line(kInk, 9));
    svg.Path("M0 0L" + Num(side * 10) + " -62", Line(kStone, 5));
    svg.Circle(side * 14, 16, 13, Paint{"", kInk, 8, 1});
    svg.Circle(side * 14, 16, 13, Line(kRose, 5));
  }
  svg.EndGroup();
  svg.Rect(238, 70, 44, 74, 12, Inked("#BFE8C8"));
  svg.Rect(248, 54, 24, 18, 3, Inked(kWood, 2.5));
  // The full ink path goes down before the coloured one. Outlining the strokes one by one would
  // leave ink lines across the middle of the cross.
  svg.Path("M260 90V126M242 108H278", Line(kInk, 9));
  svg.Path("M260 90V126M242 108H278", Line(kMeadow, 5));
  svg.Path("M400 130Q350 120 360 96Q372 72 404 84Q430 96 412 116Q398 128 386 110Q380 98 396 98", Line(kInk, 9));
  svg.Path("M400 130Q350 120 360 96Q372 72 404 84Q430 96 412 116Q398 128 386 110Q380 98 396 98", Line("#56B4E9", 5));
}

void GloomBreaks(Svg& svg) {
  Sky(svg, "#F7C98B", "#BFE4F8");
  // Centred on the land's height and drawn before land and castle, so the sun seems to rise behind
  // them.
  Sun(svg, 260, 150, 40);
  Land(svg, 150, 24, 30, "#A9D98F", kMeadow);
  Castle(svg, 260, 160, 0.9, "#8A84A0");
  // Thin, without an outline and at 0.35 opacity, unlike the solid clouds Gloom draws.
  for (int i = 0; i < 3; ++i) svg.Ellipse(60 + i * 180, 40 + (i % 2) * 20, 50, 14, Paint{kGloom, "", 0, 0.35});
}

void Homecoming(Svg& svg) {
  Sky(svg, "#BFE4F8", "#E8F6FF");
  Sun(svg, 70, 50, 24);
  Land(svg, 120, 20, 10, "#A9D98F", kMeadow);
  Flowers(svg, 140, 10, 11);
  // Six vindels from kind 2 show kinds 2 to 7, none of them ill.
  Vindels(svg, {120, 180, 240, 300, 360, 420}, 166, 22, VindelState::kNormal, Mood::kHappy, 2);
  Butterfly(svg, 260, 76, 24, kGold);
}

void MeadowSaved(Svg& svg) {
  Sky(svg, "#BFE4F8", "#E8F6FF");
  Land(svg, 130, 16, 40, "#A9D98F", kMeadow);
  Mill(svg, 110, 160, 1.1, 38);
  for (int i = 0; i < 3; ++i) Fairy(svg, 280 + i * 80, 84 + (i % 2) * 24, 0.9, i == 1 ? "#56B4E9" : kRose);
  Vindels(svg, {260, 330, 400, 470}, 176, 18, VindelState::kNormal, Mood::kHappy, 5);
}

// Pairs a picture's file name with the function that paints it. The function draws on the bare
// canvas; Story adds clip and frame.
struct Scene {
  const char* name;
  void (*draw)(Svg&);
};

// The names become part of the output path, so they must be unique, and renaming one renames its
// picture. A new scene needs a function and a row here.
const Scene kScenes[] = {{"meadow", Meadow},          {"gloom", GloomComes},         {"fairy_wood", ToTheWood},
                         {"old_mill", StillMill},     {"fairy_glade", FairyRing},    {"bright_hill", BrightHill},
                         {"gloom_castle", FarCastle}, {"star_lake", StarLake},       {"old_bridge", OldBridge},
                         {"thunder_peak", ThunderPeak}, {"gifts", Gifts},            {"gloom_breaks", GloomBreaks},
                         {"homecoming", Homecoming},  {"meadow_saved", MeadowSaved}};

}  // namespace

// Draws each row of kScenes through Image, wrapping the scene in a clip with rounded corners so
// that land, rivers and clouds may run past the edges. The callback must close the group before
// drawing the frame.
void Story() {
  for (const Scene& scene : kScenes) {
    Image(std::string("images/start_location/") + scene.name, kWidth, kHeight, [&](Svg& svg) {
      const std::string clip = svg.NewId("frame");
      // The clip follows the middle of the frame's line: inset 1.5 for a stroke of 3, with the
      // same radius of 16. If one changes, the other has to follow, or the scene shows outside the
      // frame or leaves a gap.
      svg.Raw("<clipPath id=\"" + clip + "\">" + RoundRectShape(1.5, 1.5, kWidth - 3, kHeight - 3, 16) + "/></clipPath>");
      svg.Raw("<g clip-path=\"url(#" + clip + ")\">");
      scene.draw(svg);
      svg.Raw("</g>");
      // Drawn outside the clipped group, so the stroke keeps its full width and covers the cut
      // edge of the scene.
      svg.Rect(1.5, 1.5, kWidth - 3, kHeight - 3, 16, Line(kInk, 3));
    });
  }
}

}  // namespace artgen
