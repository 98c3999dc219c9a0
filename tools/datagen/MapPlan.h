#pragma once
// What the adventure map is drawn around: the map's size, each place's spot and the roads
// between the places. The spots are where the skin puts them ("root/global_map/locations/<map
// id>" "position": the top-left corner in map coordinates); the roads follow the adventure's
// order in the level descriptions: a place leads to every place it opens ("enable"), and when
// it also queues places for after all of those ("on_all_complete"), each place it opens leads
// on to each queued one (the two roads of a fork meet again there).
//
//   MapPlan plan;
//   std::string error;
//   if (!ReadMapPlan("data/xml/en/skin_en.xml", "data/xml/levels.xml", plan, error)) fail(error);
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace artgen {

struct MapPlace {
  std::string name;  // the map id
  double x = 0, y = 0;
  // A location of the adventure has this map id: the game puts a spot here, so the map shows
  // the place's picture.
  bool location = false;
};

struct MapPlan {
  double width = 1600, height = 1200;
  // The place pictures' size: square, drawn at their spot.
  double spot = 80;
  std::vector<MapPlace> places;
  // Indexes into places, each road once.
  std::vector<std::pair<size_t, size_t>> roads;

  // Null for a name the plan does not hold.
  const MapPlace* Find(const std::string& name) const;
  // Adds the road unless it is there already (either way round) or leads from a place to itself.
  void AddRoad(size_t from, size_t to);
};

// The places of the skin file and the roads of the levels file (both XML, read from the disk or
// the pack), the places of the adventure's locations marked; false with the reason when a file
// cannot be read, a place has no position or a road leads to a place the skin does not place.
bool ReadMapPlan(const std::string& skin_file, const std::string& levels_file, MapPlan& plan, std::string& error);

}  // namespace artgen
