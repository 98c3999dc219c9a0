/*
 * Builds SVG pictures from coordinates and proportions, either as strings or drawn straight into
 * an Svg. The functions that return a string give an element that is still open: the caller adds
 * the paint attributes and the closing "/>", so one outline can serve as fill, clip path and
 * stroke. Vindel relies on this, asking KindShape for one outline, using it three times and then
 * laying Face on top. Later elements cover earlier ones, so the order of calls within a drawing is
 * part of its look. Sizes are mostly fractions of a radius or cell size, with y growing downwards.
 */
#include "ArtShapes.h"

#include <cmath>
#include <vector>

namespace artgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Reads the list as x, y pairs, so {1, 2, 3, 4} becomes two points separated by a space. Testing i
// + 1 against the size drops an unpaired last value and makes an empty list give an empty string.
std::string Points(const std::vector<double>& xy) {
  std::string s;
  for (size_t i = 0; i + 1 < xy.size(); i += 2) s += (i ? " " : "") + Num(xy[i]) + "," + Num(xy[i + 1]);
  return s;
}

std::string PolygonShape(const std::vector<double>& xy) { return "<polygon points=\"" + Points(xy) + "\""; }

// Where each kind's face and highlight sit, as fractions of the radius (shapes with a point
// at the top carry their face lower).
const double kFaceDy[kKinds] = {0, 0.3, 0.1, 0, 0.35, 0.05, -0.05, 0};
// Like kFaceDy, indexed by kind in the order of KindShape's cases, with the last entry for its
// default. Negative values move the highlight left and up.
const double kShineX[kKinds] = {-0.4, -0.18, -0.12, -0.45, -0.2, -0.2, -0.45, -0.42};
const double kShineY[kKinds] = {-0.45, -0.25, -0.3, -0.5, -0.3, -0.45, -0.35, -0.45};

void Face(Svg& svg, VindelState state, Mood mood, double cx, double cy, double r) {
  // The line width stops shrinking at 1.5, which takes effect for radii below 15.
  const double eye = r * 0.34, eyeY = cy - r * 0.12, lw = std::max(1.5, r * 0.1);
  // A dead face ignores the mood: crossed eyes, a flat mouth, and an early return before the other
  // faces.
  if (state == VindelState::kDead) {
    for (double side : {-1.0, 1.0}) {
      double ex = cx + side * eye, d = r * 0.11;
      svg.Path("M" + Num(ex - d) + " " + Num(eyeY - d) + "L" + Num(ex + d) + " " + Num(eyeY + d) + "M" + Num(ex + d) +
                   " " + Num(eyeY - d) + "L" + Num(ex - d) + " " + Num(eyeY + d),
               Line(kInk, lw));
    }
    svg.Path("M" + Num(cx - r * 0.25) + " " + Num(cy + r * 0.32) + "H" + Num(cx + r * 0.25), Line(kInk, lw));
    return;
  }
  for (double side : {-1.0, 1.0}) {
    svg.Circle(cx + side * eye, eyeY, r * 0.13, Filled(kInk));
    svg.Circle(cx + side * eye - r * 0.04, eyeY - r * 0.05, r * 0.05, Filled("#FFFFFF"));
  }
  // Illness overrides the mood, so an ill vindel frowns even when passed kHappy.
  const bool sad = mood == Mood::kSad || state == VindelState::kIll;
  // y0 is the height of the mouth's ends and y1 that of the curve's control point. With r = 20 a
  // happy mouth ends 4.4 below cy and is pulled towards 9.6, which bends it into a smile; the sad
  // values put the control point above the ends, so it arches.
  const double y0 = cy + (sad ? r * 0.42 : r * 0.22), y1 = cy + (sad ? r * 0.22 : r * 0.48);
  svg.Path("M" + Num(cx - r * 0.28) + " " + Num(y0) + "Q" + Num(cx) + " " + Num(y1) + " " + Num(cx + r * 0.28) + " " +
               Num(y0),
           Line(kInk, lw));
}

}  // namespace

const char* const kKindColours[kKinds] = {"#D55E00", "#E69F00", "#F0E442", "#009E73",
                                          "#56B4E9", "#0072B2", "#CC79A7", "#F2F2F2"};

// Walks points * 2 corners, alternating outer and inner radius and starting with an outer one.
// Subtracting 90 degrees puts that first corner straight up, at (cx, cy - outer), when degrees is
// 0. Five points give ten corners 36 degrees apart.
std::string StarShape(double cx, double cy, double outer, double inner, int points, double degrees) {
  std::vector<double> xy;
  for (int i = 0; i < points * 2; ++i) {
    double a = (degrees - 90) * kPi / 180 + i * kPi / points, rad = i % 2 ? inner : outer;
    xy.push_back(cx + rad * std::cos(a));
    xy.push_back(cy + rad * std::sin(a));
  }
  return PolygonShape(xy);
}

std::string RoundRectShape(double x, double y, double w, double h, double radius) {
  return "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(w) + "\" height=\"" + Num(h) + "\" rx=\"" +
         Num(radius) + "\"";
}

// The radius is nominal: the circle uses 0.85 r while the triangle reaches 1.12 r to each side.
// Kinds outside 0 to 6 fall through to the hexagon here, but Vindel also indexes tables of kKinds
// entries, so its kind must lie in 0 to 7.
std::string KindShape(int kind, double cx, double cy, double r) {
  // Path kinds are written around the origin and moved by a transform inside the element, so the
  // outline lands in the same place whether it is painted or used as a clip.
  auto path = [&](const std::string& d) {
    return "<path transform=\"translate(" + Num(cx) + " " + Num(cy) + ")\" d=\"" + d + "\"";
  };
  switch (kind) {
    case 0:
      return "<circle cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" r=\"" + Num(r * 0.85) + "\"";
    case 1:
      return PolygonShape({cx, cy - r * 1.1, cx + r * 1.12, cy + r * 0.85, cx - r * 1.12, cy + r * 0.85});
    case 2:
      // The centre is lowered by 0.08 r because a five-pointed star reaches further up than down:
      // the shift turns 1.15 r above and 0.93 r below into 1.07 r and 1.01 r.
      return StarShape(cx, cy + r * 0.08, r * 1.15, r * 0.5, 5);
    case 3:
      return RoundRectShape(cx - r * 0.9, cy - r * 0.9, r * 1.8, r * 1.8, r * 0.15);
    case 4:
      // Straight sides run from the tip to 0.6 r either side of the centre, joined by an arc of
      // radius 0.72 r. The large-arc flag picks the long way round, so the belly hangs to about
      // 1.12 r below the centre.
      return path("M0 " + Num(-r * 1.15) + "L" + Num(r * 0.6) + " 0A" + Num(r * 0.72) + " " + Num(r * 0.72) +
                  " 0 1 1 " + Num(-r * 0.6) + " 0Z");
    case 5:
      return PolygonShape({cx, cy - r * 1.15, cx + r * 0.8, cy, cx, cy + r * 1.15, cx - r * 0.8, cy});
    case 6:
      return path("M0 " + Num(r) + "C" + Num(-r * 1.35) + " " + Num(r * 0.05) + " " + Num(-r * 0.95) + " " +
                  Num(-r * 1.05) + " 0 " + Num(-r * 0.45) + "C" + Num(r * 0.95) + " " + Num(-r * 1.05) + " " +
                  Num(r * 1.35) + " " + Num(r * 0.05) + " 0 " + Num(r) + "Z");
    default: {
      std::vector<double> xy;
      for (int i = 0; i < 6; ++i) {
        double a = i * kPi / 3;
        xy.push_back(cx + r * 1.12 * std::cos(a));
        xy.push_back(cy + r * 1.04 * std::sin(a));
      }
      return PolygonShape(xy);
    }
  }
}

void Vindel(Svg& svg, int kind, VindelState state, Mood mood, double cx, double cy, double r) {
  const std::string shape = KindShape(kind, cx, cy, r);
  const std::string base = state == VindelState::kDead ? "#9A9A9A" : kKindColours[kind];
  const std::string body = svg.Gradient(Shade(base, 0.35), base);
  svg.Raw(shape + " fill=\"" + body + "\"/>");
  // The clip needs an id of its own, since several vindels can share one picture and each group
  // must find its own outline.
  const std::string clip = svg.NewId("clip");
  svg.Raw("<clipPath id=\"" + clip + "\">" + shape + "/></clipPath>");
  svg.Raw("<g clip-path=\"url(#" + clip + ")\">");
  if (state == VindelState::kIll) {
    // Each spot is x offset, y offset and radius in units of r. Some cross the edge, which is why
    // they are drawn inside the clip: the fourth reaches about 0.87 r from the centre, past the
    // circle's 0.85 r.
    const double spots[][3] = {
        {-0.5, 0.38, 0.24}, {0.48, 0.45, 0.2}, {0.55, -0.32, 0.17}, {-0.08, 0.72, 0.15}, {-0.62, -0.22, 0.14}};
    for (const auto& s : spots) svg.Circle(cx + s[0] * r, cy + s[1] * r, s[2] * r, Paint{"#9BC53D", kInk, 1.2, 1});
  }
  svg.Ellipse(cx + kShineX[kind] * r, cy + kShineY[kind] * r, r * 0.26, r * 0.15, Filled("#FFFFFF", 0.6));
  svg.Raw("</g>");
  // The outline comes after the clipped group closes. Inside it, the outer half of the stroke
  // would be cut off, and spots would be painted up to the edge without ink over them.
  svg.Raw(shape + " fill=\"none\" stroke=\"" + std::string(kInk) + "\" stroke-width=\"" + Num(kOutline) +
          "\" stroke-linejoin=\"round\"/>");
  Face(svg, state, mood, cx, cy + kFaceDy[kind] * r, r);
}

// Five blades rise from the bottom edge, from 0.12 w to 0.88 w across, leaning left and right in
// turn. With w = 100 the first starts at x = 12, bends through a control point at 0 and ends at
// 18, as the tip swings back by half the lean.
void Weed(Svg& svg, double w, double h) {
  const std::string leaf = Shade(kMeadow, -0.25);
  for (int i = 0; i < 5; ++i) {
    double x = w * (0.12 + 0.19 * i), lean = (i % 2 ? 1 : -1) * w * 0.12;
    svg.Path("M" + Num(x) + " " + Num(h) + "Q" + Num(x + lean) + " " + Num(h * 0.5) + " " + Num(x - lean * 0.5) + " " +
                 Num(h * (0.12 + 0.08 * (i % 3))),
             Paint{"", leaf, 4, 1});
    svg.Ellipse(x + lean * 0.6, h * 0.55, w * 0.09, h * 0.05, Inked(kMeadow, 1.5));
  }
}

void Web(Svg& svg, double w, double h) {
  const double cx = w / 2, cy = h / 2, r = std::min(w, h) * 0.48;
  std::string d;
  for (int i = 0; i < 8; ++i) {
    double a = i * kPi / 4 + 0.2;
    d += "M" + Num(cx) + " " + Num(cy) + "L" + Num(cx + r * std::cos(a)) + " " + Num(cy + r * std::sin(a));
  }
  // Each ring takes nine points for eight spokes; the ninth repeats the first angle and closes the
  // ring.
  for (double k : {0.35, 0.65, 0.95}) {
    for (int i = 0; i <= 8; ++i) {
      double a = i * kPi / 4 + 0.2;
      d += (i ? "L" : "M") + Num(cx + r * k * std::cos(a)) + " " + Num(cy + r * k * std::sin(a));
    }
  }
  // The same threads are drawn twice, wide and pale and then thin and dark, so they show on both
  // light and dark cells.
  svg.Path(d, Paint{"", "#F4F1FA", 2.2, 0.9});
  svg.Path(d, Paint{"", kInk, 0.8, 0.7});
}

void Ice(Svg& svg, double w, double h, bool born) {
  const std::string top = born ? "#CFE4FF" : "#E8F6FF", bottom = born ? "#7FA8E0" : "#9AD0F0";
  svg.Raw(RoundRectShape(3, 3, w - 6, h - 6, 8) + " fill=\"" + svg.Gradient(top, bottom) +
          "\" opacity=\"0.72\" stroke=\"#FFFFFF\" stroke-width=\"2\"/>");
  svg.Path("M" + Num(w * 0.2) + " " + Num(h * 0.3) + "L" + Num(w * 0.45) + " " + Num(h * 0.15),
           Line("#FFFFFF", 3, 0.9));
  if (born) {
    svg.Raw(StarShape(w * 0.72, h * 0.72, w * 0.16, w * 0.05, 6) + " fill=\"#FFFFFF\"/>");
  } else {
    svg.Path("M" + Num(w * 0.6) + " " + Num(h * 0.8) + "L" + Num(w * 0.8) + " " + Num(h * 0.6),
             Line("#FFFFFF", 2, 0.8));
  }
}

// The wings reach 0.87 of half the size to each side. The body is drawn last to cover the narrow
// gap between their inner edges.
void Butterfly(Svg& svg, double cx, double cy, double size, const std::string& colour) {
  const double s = size / 2;
  for (double side : {-1.0, 1.0}) {
    svg.Ellipse(cx + side * s * 0.45, cy - s * 0.25, s * 0.42, s * 0.5, Inked(colour, 2));
    svg.Ellipse(cx + side * s * 0.35, cy + s * 0.4, s * 0.3, s * 0.32, Inked(Shade(colour, 0.3), 2));
    svg.Circle(cx + side * s * 0.5, cy - s * 0.3, s * 0.12, Filled(kGold));
  }
  svg.Ellipse(cx, cy, s * 0.1, s * 0.55, Filled(kInk));
}

// The 1.5 inset is half the ink line's width, which keeps the stroke inside the given box. The
// parchment sits 9 in from each side, so w and h must be above 18; its corner radius is 6 smaller
// than the rim's but at least 2.
void Panel(Svg& svg, double x, double y, double w, double h, double radius) {
  svg.Rect(x + 1.5, y + 1.5, w - 3, h - 3, radius,
           Paint{svg.Gradient(Shade(kWood, 0.15), Shade(kWood, -0.2)), kInk, 3, 1});
  svg.Rect(x + 9, y + 9, w - 18, h - 18, std::max(2.0, radius - 6),
           Paint{svg.Gradient("#FBF3DC", kParchment), kInk, 2, 1});
  svg.Path("M" + Num(x + 14) + " " + Num(y + h * 0.35) + "V" + Num(y + 14) + "H" + Num(x + w * 0.35),
           Line("#FFFFFF", 3, 0.7));
}

// Corners follow the shorter side, so a plate 40 high and wider than that gets a radius of 12.
void Plate(Svg& svg, double x, double y, double w, double h, const std::string& colour) {
  svg.Rect(x + 1.5, y + 1.5, w - 3, h - 3, std::min(w, h) * 0.3,
           Paint{svg.Gradient(Shade(colour, 0.3), colour), kInk, 3, 1});
  svg.Path("M" + Num(x + 8) + " " + Num(y + h * 0.45) + "Q" + Num(x + 8) + " " + Num(y + 7) + " " + Num(x + w * 0.4) +
               " " + Num(y + 7),
           Line("#FFFFFF", 2.5, 0.6));
}

}  // namespace artgen
