#pragma once
// The levels of one game, read from "levels.xml": the named boards, puzzle maps and comb sets,
// and for every location of the game its name lists and its levels in file order. The game loads
// it for its sub-tree ("root/adventure", "root/survival"); the level factory, the map screens
// and the level kinds read from it.
//
// Reading never fails: a missing or unreadable file gives an empty description. Integers read
// like atoi but saturate at the 32-bit range; a board or puzzle map with a negative size or more
// than 4096 cells is read as 0 x 0 (a warning is logged), so its users never size a grid from an
// absurd record.
//
//   const LevelsDescription levels = load_levels_description("root/adventure");
//   const LevelRecord& first = levels.level("fairy_wood", 0);  // throws when missing
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/rules/LevelRecord.h"

namespace dravo {
namespace vindels {

// "xml/levels.xml", built once.
const std::string& levels_file_path();

// The largest board or puzzle map the reader accepts, in cells.
constexpr int32_t kMaxBoardCells = 4096;

// Empties the vector, then appends the integers of the text: each number is followed by one
// separator character ("5,6" and "5; 6" give 5 and 6; "5 6" too, the number after a blank
// starting the next one). The list ends where a number cannot be read.
void parse_int_list(std::vector<int32_t>& out, const std::string& text);

// The ";" lists of the descriptions: a token runs up to the next ";" or the end; after each ";"
// every character of code 32 or less is skipped. Blanks before a ";" stay in the token, and
// blanks at the very start are kept. An empty text gives no token; "a;;b" gives an empty one.
std::vector<std::string> split_name_list(const std::string& text);

class LevelsDescription {
 public:
  using LocationMap = std::map<std::string, LocationRecord>;
  using BoardMap = std::map<std::string, BoardRecord>;
  using CombSetMap = std::map<std::string, std::map<std::string, int32_t>>;

  explicit LevelsDescription(std::string root = std::string()) : root_(std::move(root)) {}

  // The game sub-tree path the description was loaded for.
  const std::string& root() const { return root_; }

  // Throw std::runtime_error("Location not exist") for an unknown location.
  const LocationRecord& location(const std::string& name) const;
  int32_t level_count(const std::string& location_name) const;
  // Throws std::runtime_error("Level not exist") when the location is missing or the index,
  // taken as unsigned, is not below its number of levels.
  const LevelRecord& level(const std::string& location_name, int32_t index) const;

  float survival_time() const { return survival_time_; }
  float survival_enable_time() const { return survival_enable_time_; }

  const LocationMap& locations() const { return locations_; }
  const BoardMap& boards() const { return boards_; }
  const BoardMap& puzzle_maps() const { return puzzle_maps_; }
  const CombSetMap& comb_sets() const { return comb_sets_; }

 private:
  friend class LevelsReader;

  std::string root_;
  LocationMap locations_;
  BoardMap boards_;
  BoardMap puzzle_maps_;
  CombSetMap comb_sets_;
  float survival_time_ = 60.0f;
  float survival_enable_time_ = 3000.0f;
};

// The description of the game sub-tree `root` (for example "root/survival") in the file.
LevelsDescription load_levels_description(const std::string& root, const std::string& levels_path = levels_file_path());

}  // namespace vindels
}  // namespace dravo
