/*
 * Turns the skin and the level descriptions into a MapPlan. Both XML files are first flattened
 * into lists of element paths with their attributes. ReadPlaces then fills the plan's places from
 * the skin, and ReadAdventure marks them and joins them with roads. That order is needed because
 * roads are indexes into `places`. Each step returns false with a reason in `error`, and
 * ReadMapPlan stops at the first that does.
 */
#include "MapPlan.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "framework/graphics/XMLParser.h"

namespace artgen {
namespace {

using Attributes = std::map<std::string, std::string>;
// Each start tag's attributes under its full path ("root/adventure/fairy_wood").
using Elements = std::vector<std::pair<std::string, Attributes>>;

bool ReadElements(const std::string& file, Elements& out, std::string& error) {
  Kite::XMLParser parser;
  if (!parser.OpenFile(file)) {
    error = parser.GetErrorText();
    return false;
  }
  Kite::XMLElementRecord record;
  while (parser.ReadElement(&record)) {
    if (record.kind == Kite::XMLElementRecord::kStart)
      out.emplace_back(record.section + "/" + record.name, Attributes(record.attributes.begin(), record.attributes.end()));
    // One record serves the whole loop, so it is emptied here to keep an element's attributes from
    // showing up under the next one.
    record.attribute_order.clear();
    record.attributes.clear();
  }
  // The loop ends in the same way at the end of the document and at an error; only HasFailed tells
  // them apart.
  if (!parser.HasFailed()) return true;
  error = file + " line " + std::to_string(parser.GetCurrentLineNum()) + ": " + parser.GetErrorText();
  return false;
}

// A missing attribute and an empty one look the same to callers, which treat both as "not given".
std::string Attribute(const Attributes& attributes, const std::string& name) {
  const auto it = attributes.find(name);
  return it == attributes.end() ? std::string() : it->second;
}

// The names of a list split at ";", blanks around them dropped.
std::vector<std::string> Names(const std::string& list) {
  std::vector<std::string> names;
  for (size_t start = 0;; ) {
    // The min turns "not found" into the list's end, so the last name needs no ";" after it.
    const size_t end = std::min(list.find(';', start), list.size());
    const size_t first = list.find_first_not_of(' ', start);
    // For a blank piece the first non-blank lies at or beyond `end`, or is npos, so the comparison
    // skips it.
    if (first < end) names.push_back(list.substr(first, list.find_last_not_of(' ', end - 1) - first + 1));
    if (end == list.size()) return names;
    start = end + 1;
  }
}

bool ReadPlaces(const Elements& skin, MapPlan& plan, std::string& error) {
  const std::string section = "root/global_map/locations/";
  for (const auto& element : skin) {
    const std::string& path = element.first;
    // Accepts direct children of the section only: a path with a further "/" after the place's
    // name is something nested within a place.
    if (path.compare(0, section.size(), section) != 0 || path.find('/', section.size()) != std::string::npos) continue;
    MapPlace place;
    place.name = path.substr(section.size());
    // Reads "120, 340" or "120;340" as 120 and 340. The separators are matched but not counted, so
    // 2 means both numbers were found.
    if (std::sscanf(Attribute(element.second, "position").c_str(), "%lf%*[ ,;]%lf", &place.x, &place.y) != 2) {
      error = "the place " + place.name + " has no position";
      return false;
    }
    plan.places.push_back(place);
  }
  return true;
}

// The place of a location of the adventure (its map id), or the place count when there is none.
size_t PlaceOf(const MapPlan& plan, const std::map<std::string, std::string>& map_ids, const std::string& location) {
  const auto id = map_ids.find(location);
  const MapPlace* place = plan.Find(id == map_ids.end() ? location : id->second);
  return place ? static_cast<size_t>(place - plan.places.data()) : plan.places.size();
}

// The adventure's locations mark their places, and their "enable" lists make the roads.
bool ReadAdventure(const Elements& levels, MapPlan& plan, std::string& error) {
  const std::string section = "root/adventure/";
  std::map<std::string, std::string> map_ids;
  // Points into `levels`, which stays unchanged during the call, so the attributes need no copy.
  std::vector<std::pair<std::string, const Attributes*>> locations;
  for (const auto& element : levels) {
    const std::string& path = element.first;
    if (path.compare(0, section.size(), section) != 0 || path.find('/', section.size()) != std::string::npos) continue;
    const std::string name = path.substr(section.size());
    const std::string map = Attribute(element.second, "map");
    map_ids[name] = map.empty() ? name : map;
    locations.emplace_back(name, &element.second);
  }
  // Several locations may share one map id; they then mark the same place.
  for (MapPlace& place : plan.places)
    for (const auto& id : map_ids)
      if (id.second == place.name) place.location = true;
  const auto road = [&](const std::string& from, const std::string& to) {
    const size_t a = PlaceOf(plan, map_ids, from), b = PlaceOf(plan, map_ids, to);
    if (a == plan.places.size() || b == plan.places.size()) {
      error = "the road from " + from + " to " + to + " leads to a place the skin does not place";
      return false;
    }
    plan.AddRoad(a, b);
    return true;
  };
  // Starts after all of `map_ids` is filled, since a location may open one that comes later in the
  // file.
  for (const auto& location : locations) {
    const std::vector<std::string> opened = Names(Attribute(*location.second, "enable"));
    for (const std::string& next : opened) {
      if (!road(location.first, next)) return false;
      // A location with enable "b;c" and on_all_complete "d" gets roads to b and c, and b and c
      // each get one to d. It has no direct road to d, and a queue without any opened place adds
      // nothing.
      for (const std::string& after : Names(Attribute(*location.second, "on_all_complete")))
        if (!road(next, after)) return false;
    }
  }
  return true;
}

}  // namespace

// The pointer holds only until `places` changes. Of two places with the same name the first is
// found.
const MapPlace* MapPlan::Find(const std::string& name) const {
  for (const MapPlace& place : places)
    if (place.name == name) return &place;
  return nullptr;
}

void MapPlan::AddRoad(size_t from, size_t to) {
  if (from == to) return;
  for (const auto& road : roads)
    if ((road.first == from && road.second == to) || (road.first == to && road.second == from)) return;
  roads.emplace_back(from, to);
}

// Adds to `plan` without clearing it, so it expects a fresh one. After a failure the plan may hold
// the places and roads read up to that point.
bool ReadMapPlan(const std::string& skin_file, const std::string& levels_file, MapPlan& plan, std::string& error) {
  Elements skin, levels;
  return ReadElements(skin_file, skin, error) && ReadElements(levels_file, levels, error) &&
         ReadPlaces(skin, plan, error) && ReadAdventure(levels, plan, error);
}

}  // namespace artgen
