/*
 * Works out where everything on the map lies, from the plan alone and without drawing.
 * LayOutScenery makes roads, river, lake, hills and patches first, mostly from fixed tables scaled
 * to the map's size. Trees come last: they are tried on a loose grid, and Scatter keeps those that
 * stand clear of what is already laid out. The path and distance functions at the end serve these
 * checks and are also open to other code through the header. The random sequence starts from a
 * fixed number, so the same plan gives the same scenery.
 */
#include "MapScenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace artgen {
namespace {

// Points per segment where the river is measured.
constexpr int kRiverSteps = 48;
// Trees are tried one per cell of this size, somewhere inside it, and kept with this chance.
constexpr double kTreeCell = 66;
// Applied before the fit test, so fewer than half of the grid's cells usually end up with a tree.
constexpr double kTreeChance = 0.5;
// Trees picks one with int(Next() * 2.999), which is 2 at most even when Next gives exactly 1.
// Adding a radius means changing that factor too.
constexpr double kTreeRadii[] = {16, 20, 24};

// A repeatable sequence of fractions 0..1, so that two builds draw the same trees.
class Dice {
 public:
  double Next() {
    // The unsigned state wraps around at 32 bits, as this kind of generator needs. The fraction is
    // taken from bits 16 to 30, because the lowest bits repeat after a short cycle.
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<double>((state_ >> 16) & 0x7FFF) / 32767.0;
  }

 private:
  uint32_t state_ = 20240531u;
};

Point Centre(const MapPlan& plan, const MapPlace& place) {
  return Point{place.x + plan.spot / 2, place.y + plan.spot / 2};
}

// From the left edge over the middle of the map and out beyond the right one.
CubicPath River(const MapPlan& plan) {
  const double sx = plan.width / 1600, sy = plan.height / 1200;
  // Seven points: a start and two segments of three. The controls on both sides of the join at
  // (700, 430) differ from it by the same step (280, -90), so the river runs through without a
  // kink. Moving one of these points means moving its partner.
  const double xy[] = {-20, 380, 300, 300, 420, 520, 700, 430, 980, 340, 1100, 180, 1620, 300};
  CubicPath river;
  for (size_t i = 0; i + 1 < sizeof xy / sizeof xy[0]; i += 2) river.push_back(Point{xy[i] * sx, xy[i + 1] * sy});
  return river;
}

// Beside the star lake's spot, to its lower left, when the map has that place.
Lake LakeOf(const MapPlan& plan) {
  const MapPlace* place = plan.Find("star_lake");
  // An empty Lake has rx 0, which ClearOfWays takes as "no lake".
  if (!place) return Lake();
  const Point c = Centre(plan, *place);
  return Lake{Point{c.x - 150, c.y + 40}, 75, 42};
}

// The tests a tree must pass. It holds references, so the plan and the scenery must outlive it;
// the river is sampled once here instead of for every tree.
struct Scatter {
  const MapPlan& plan;
  const MapScenery& scenery;
  std::vector<Point> river;

  double DistanceToSpot(const Point& p, const MapPlace& place) const {
    const Point c = Centre(plan, place);
    // Distance to the square's edge, not its centre: with a spot of 80, a point 100 to the right
    // is 60 away. Inside the square it is 0.
    const double dx = std::max(std::abs(p.x - c.x) - plan.spot / 2, 0.0);
    const double dy = std::max(std::abs(p.y - c.y) - plan.spot / 2, 0.0);
    return std::hypot(dx, dy);
  }
  bool InsideMap(const Tree& t) const {
    const double r = t.radius + kTreeGap;
    return t.centre.x >= r && t.centre.y >= r && t.centre.x <= plan.width - r && t.centre.y <= plan.height - r;
  }
  bool ClearOfWays(const Tree& t) const {
    // Measured from the tree's centre to the road's middle line, hence the half width: a tree of
    // radius 20 needs 20 + 11 + 6 = 37.
    for (const Segment& road : scenery.roads)
      if (DistanceToSegment(t.centre, road) < t.radius + kRoadWidth / 2 + kTreeGap) return false;
    if (DistanceToPolyline(t.centre, river) < t.radius + kRiverWidth / 2 + kTreeGap) return false;
    const Lake& lake = scenery.lake;
    const double grow = t.radius + kTreeGap;
    // Growing the ellipse by the tree's radius and the gap lets its centre be tested as a single
    // point: a 75 x 42 lake and a tree of 20 give 101 x 68. The check for no lake comes first.
    return lake.rx <= 0 || EllipseMeasure(t.centre, lake.centre, lake.rx + grow, lake.ry + grow) >= 1;
  }
  bool ClearOfThings(const Tree& t, const std::vector<Tree>& trees) const {
    for (const MapPlace& place : plan.places)
      if (DistanceToSpot(t.centre, place) < t.radius + kTreeGap) return false;
    // Compares with the trees kept so far, so of two that collide the earlier one stays.
    for (const Tree& other : trees)
      if (Distance(t.centre, other.centre) < t.radius + other.radius + kTreeGap) return false;
    return true;
  }
  bool Fits(const Tree& t, const std::vector<Tree>& trees) const {
    return InsideMap(t) && ClearOfWays(t) && ClearOfThings(t, trees);
  }
};

std::vector<Tree> Trees(const MapPlan& plan, const MapScenery& scenery) {
  const Scatter scatter{plan, scenery, Sample(scenery.river, kRiverSteps)};
  Dice dice;
  std::vector<Tree> trees;
  for (double y = 0; y < plan.height; y += kTreeCell) {
    for (double x = 0; x < plan.width; x += kTreeCell) {
      // Braces evaluate their parts from left to right, so x, y and radius draw from the dice in a
      // fixed order, which parentheses would not promise.
      const Tree tree{Point{x + dice.Next() * kTreeCell, y + dice.Next() * kTreeCell},
                      kTreeRadii[static_cast<int>(dice.Next() * 2.999)]};
      // The dice come before the fit test, so each cell uses exactly four draws whatever its
      // outcome. Moving a place then changes the trees near it without reshuffling the whole map.
      if (dice.Next() < kTreeChance && scatter.Fits(tree, trees)) trees.push_back(tree);
    }
  }
  std::stable_sort(trees.begin(), trees.end(), [](const Tree& a, const Tree& b) { return a.centre.y < b.centre.y; });
  return trees;
}

// Hills and darker meadows at fixed places of a 1600 x 1200 map, scaled to the plan's size.
std::vector<Hill> Hills(const MapPlan& plan) {
  const double sx = plan.width / 1600, sy = plan.height / 1200;
  // Each row holds the foot's middle x and y, the half width and the height.
  const double table[][4] = {{1300, 540, 230, 100}, {180, 740, 150, 90}, {800, 1140, 260, 110}, {880, 230, 170, 90}};
  std::vector<Hill> hills;
  for (const auto& h : table) hills.push_back(Hill{Point{h[0] * sx, h[1] * sy}, h[2] * sx, h[3] * sy});
  return hills;
}

std::vector<Patch> Patches(const MapPlan& plan) {
  const double sx = plan.width / 1600, sy = plan.height / 1200;
  const double table[][4] = {{490, 1110, 96, 48}, {760, 960, 160, 80},  {1190, 140, 157, 78}, {130, 960, 113, 56},
                             {1130, 480, 104, 52}, {1440, 1080, 149, 74}, {1130, 980, 130, 65}, {1300, 310, 190, 95},
                             {1070, 800, 174, 87}, {130, 160, 100, 50},  {1450, 120, 118, 59}, {550, 970, 156, 78}};
  std::vector<Patch> patches;
  for (const auto& p : table) patches.push_back(Patch{Point{p[0] * sx, p[1] * sy}, p[2] * sx, p[3] * sy});
  return patches;
}

// The four weights add up to 1; t = 0 gives exactly `a` and t = 1 exactly `d`.
Point Bezier(const Point& a, const Point& b, const Point& c, const Point& d, double t) {
  const double u = 1 - t;
  const double wa = u * u * u, wb = 3 * u * u * t, wc = 3 * u * t * t, wd = t * t * t;
  return Point{wa * a.x + wb * b.x + wc * c.x + wd * d.x, wa * a.y + wb * b.y + wc * c.y + wd * d.y};
}

}  // namespace

MapScenery LayOutScenery(const MapPlan& plan) {
  MapScenery scenery;
  for (const auto& road : plan.roads)
    scenery.roads.push_back(Segment{Centre(plan, plan.places[road.first]), Centre(plan, plan.places[road.second])});
  scenery.river = River(plan);
  scenery.lake = LakeOf(plan);
  scenery.hills = Hills(plan);
  scenery.patches = Patches(plan);
  // Must stay after roads, river and lake, which Scatter reads from `scenery`. Hills and patches
  // are not tested, so trees may stand on them.
  scenery.trees = Trees(plan, scenery);
  return scenery;
}

CubicPath HillOutline(const Hill& h) {
  // A cubic whose two controls share a height reaches three quarters of it, so 1.33 brings the top
  // to about the hill's height: for 100 the controls lie 133 up and the curve peaks at 99.75. By
  // the same rule the foot dips 37.5 below the base.
  const double x = h.base.x, y = h.base.y, w = h.half_width, top = y - h.height * 1.33;
  const double under = y + h.height * 0.5;
  return CubicPath{{x - w, y},           {x - w * 0.85, top},   {x + w * 0.85, top}, {x + w, y},
                   {x + w * 1.05, under}, {x - w * 1.05, under}, {x - w, y}};
}

// Gives 1 + segments * steps points, so two segments at 48 steps make 97. Counting from 1 avoids
// repeating the point where segments join, and leftover points that do not fill a segment are
// ignored.
std::vector<Point> Sample(const CubicPath& path, int steps) {
  std::vector<Point> points;
  if (path.empty()) return points;
  points.push_back(path[0]);
  for (size_t i = 0; i + 3 < path.size(); i += 3)
    for (int s = 1; s <= steps; ++s)
      points.push_back(Bezier(path[i], path[i + 1], path[i + 2], path[i + 3], static_cast<double>(s) / steps));
  return points;
}

double Distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

double DistanceToSegment(const Point& p, const Segment& s) {
  const double dx = s.to.x - s.from.x, dy = s.to.y - s.from.y;
  const double length2 = dx * dx + dy * dy;
  // The nearest point's share of the way along the segment, held to 0..1 so that it cannot leave
  // the ends. From (0, 0) to (10, 0), the point (13, 4) gives 1.3, held to 1, and a distance of 5.
  // A segment without length counts as its start point.
  const double t =
      length2 > 0 ? std::clamp(((p.x - s.from.x) * dx + (p.y - s.from.y) * dy) / length2, 0.0, 1.0) : 0.0;
  return Distance(p, Point{s.from.x + t * dx, s.from.y + t * dy});
}

// A single point has no pieces to measure, so it is handled by itself. An empty line gives
// HUGE_VAL, farther than any limit it is compared with.
double DistanceToPolyline(const Point& p, const std::vector<Point>& line) {
  if (line.size() == 1) return Distance(p, line[0]);
  double nearest = HUGE_VAL;
  for (size_t i = 0; i + 1 < line.size(); ++i) nearest = std::min(nearest, DistanceToSegment(p, Segment{line[i], line[i + 1]}));
  return nearest;
}

// A ratio, not a length: with rx 100, a point 150 to the right of the centre gives 1.5. Both radii
// must be above 0, as they are divisors.
double EllipseMeasure(const Point& p, const Point& centre, double rx, double ry) {
  const double dx = (p.x - centre.x) / rx, dy = (p.y - centre.y) / ry;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace artgen
