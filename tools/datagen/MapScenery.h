#pragma once
// The adventure map's scenery as shapes, before any drawing: the roads between the places, a
// river across the map, a lake beside the star lake, hills and trees. Everything but the river
// lies wholly inside the map (nothing is cut by the map's edge), hills are closed mounds whose
// outlines curve all the way round, and trees stand clear of the roads, the river, the lake,
// the places' spots and one another, so the picture reads as a land to walk through.
//
//   MapScenery scenery = LayOutScenery(plan);
//   for (const Tree& tree : scenery.trees) draw(tree);
#include <vector>

#include "MapPlan.h"

namespace artgen {

struct Point {
  double x = 0, y = 0;
};

// A cubic path: its start, then three points (two controls and an end) per segment.
using CubicPath = std::vector<Point>;

struct Segment {
  Point from, to;
};

// The circle that holds a tree's crown and trunk.
struct Tree {
  Point centre;
  double radius = 0;
};

// A mound standing on `base` (the middle of its foot), `half_width` to each side and `height`
// high; its outline is HillOutline's.
struct Hill {
  Point base;
  double half_width = 0, height = 0;
};

struct Lake {
  Point centre;
  double rx = 0, ry = 0;  // none when 0
};

// Where a meadow is darker: soft ellipses without an outline.
struct Patch {
  Point centre;
  double rx = 0, ry = 0;
};

struct MapScenery {
  std::vector<Segment> roads;  // centre to centre of the places' spots
  CubicPath river;             // runs from the left edge beyond the right one
  Lake lake;
  std::vector<Hill> hills;
  std::vector<Patch> patches;
  std::vector<Tree> trees;  // top to bottom, so lower trees are drawn over higher ones
};

// Widths of the drawn road and river, their ink edges included.
constexpr double kRoadWidth = 22;
constexpr double kRiverWidth = 58;
// The least room between a tree and anything it must stand clear of, and between two trees.
constexpr double kTreeGap = 6;

MapScenery LayOutScenery(const MapPlan& plan);

// A hill's closed outline: over its top from the left foot to the right one, and back under a
// rounded foot, ending where it began.
CubicPath HillOutline(const Hill& hill);
// Points along a cubic path, `steps` per segment, both ends included.
std::vector<Point> Sample(const CubicPath& path, int steps);
double Distance(const Point& a, const Point& b);
double DistanceToSegment(const Point& p, const Segment& s);
// To the nearest of the straight pieces between consecutive points.
double DistanceToPolyline(const Point& p, const std::vector<Point>& line);
// How far a point lies outside the ellipse, in units of its radii: below 1 inside.
double EllipseMeasure(const Point& p, const Point& centre, double rx, double ry);

}  // namespace artgen
