// The level descriptions as the game reads them: every level of both games keeps the rules its
// kind needs to be playable and winnable, its board refills and fits the screen and the cell
// grid and stands balanced beside the panels, each pairs level's spots stand in the middle of
// their area, and the adventure reaches every location from its start and comes to an end.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>

#include "AdventureOrder.h"
#include "DataFiles.h"
#include "dravo/ParseNumbers.h"
#include "game/rules/Cell.h"
#include "game/rules/FindPairsSkin.h"
#include "game/rules/LevelsDescription.h"

namespace data_test {
namespace {

using dravo::vindels::BoardRecord;
using dravo::vindels::flag_arrival;
using dravo::vindels::flag_born_ice_source;
using dravo::vindels::flag_fairy;
using dravo::vindels::flag_ice;
using dravo::vindels::flag_present;
using dravo::vindels::flag_starts_empty;
using dravo::vindels::LevelRecord;
using dravo::vindels::LevelsDescription;
using dravo::vindels::LocationRecord;

dravo::vindels::LevelsDescription Load(const std::string& game) {
  Pack();
  return dravo::vindels::load_levels_description(game);
}

// The two numbers of a skin attribute ("50, 50").
std::vector<int32_t> SkinPair(const std::string& path, const std::string& attribute) {
  static const std::vector<Element> skin = ReadXml("xml/en/skin_en.xml");
  const Element* e = Find(skin, path);
  if (!e || !e->attributes.count(attribute)) return {};
  return dravo::parse_numbers(e->attributes.at(attribute));
}

std::string Where(const LevelRecord& level) { return level.location + " " + std::to_string(level.index); }

bool HasFlag(int32_t word, int32_t flag) { return (word & flag) != 0; }

// The cell a hole at (c, r) is filled from, as the board controller takes it: the cell straight
// above, else the other upper neighbour (odd rows sit half a cell to the right); -1 for none.
// Cells with a fairy, ice or a born-ice source never fall.
int32_t FallSource(const BoardRecord& b, int32_t c, int32_t r) {
  auto falls = [&](int32_t column, int32_t row) {
    if (column < 0 || column >= b.width) return false;
    const int32_t word = flag_word(b, row * b.width + column);
    return HasFlag(word, flag_present) && !HasFlag(word, flag_fairy | flag_ice | flag_born_ice_source);
  };
  if (falls(c, r - 1)) return (r - 1) * b.width + c;
  const int32_t other = r % 2 ? c + 1 : c - 1;
  if (falls(other, r - 1)) return (r - 1) * b.width + other;
  return -1;
}

void ExpectRefills(const BoardRecord& b, const std::string& where) {
  for (int32_t r = 0; r < b.height; ++r) {
    for (int32_t c = 0; c < b.width; ++c) {
      if (!HasFlag(flag_word(b, r * b.width + c), flag_present)) continue;
      // Follow the falls up until new vindels arrive; each step goes one row up.
      int32_t at = r * b.width + c;
      while (at >= b.width && !HasFlag(flag_word(b, at), flag_arrival)) at = FallSource(b, at % b.width, at / b.width);
      EXPECT_GE(at, 0) << where << ": cell (" << c << ", " << r << ") is never refilled";
    }
  }
}

void ExpectBoardFits(const LevelRecord& level) {
  const BoardRecord& b = level.board;
  const std::string where = Where(level);
  ASSERT_EQ(static_cast<int64_t>(b.cells.size()), int64_t{b.width} * b.height) << where << ": cells of the board";
  EXPECT_GE(b.position_x, 0) << where;
  EXPECT_GE(b.position_y, 0) << where;
  EXPECT_LE(b.position_x + b.dimensions_width, 800) << where << ": the board leaves the screen";
  EXPECT_LE(b.position_y + b.dimensions_height, 600) << where << ": the board leaves the screen";
  if (b.width == 0) return;
  const std::vector<int32_t> cell = SkinPair("root/cell_skin/" + level.skin_size_set + "/cell", "dimensions");
  const std::vector<int32_t> offset = SkinPair("root/cell_skin/" + level.skin_size_set + "/cell", "offset");
  ASSERT_EQ(cell.size(), 2u) << where << ": no cell size for " << level.skin_size_set;
  ASSERT_EQ(offset.size(), 2u) << where << ": no cell offset for " << level.skin_size_set;
  EXPECT_GE(b.dimensions_width, b.width * (cell[0] + offset[0]) - offset[0] + cell[0] / 2)
      << where << ": the grid is wider than the board control";
  EXPECT_GE(b.dimensions_height, (b.height - 1) * (cell[1] + offset[1]) + cell[1])
      << where << ": the grid is taller than the board control";
  ExpectRefills(b, where);
}

const std::set<std::string> kModes = {"gather_vindels", "clear_weed",    "clear_web",  "fairy",
                                      "puzzle",         "shoot_vindels", "find_pairs", "survival"};

// The rules each kind needs (a rule broken leaves a level won at once, lost at once, or never
// over).
void ExpectPlayable(const LevelRecord& level) {
  const std::string where = Where(level);
  const std::string& mode = level.mode;
  ASSERT_TRUE(kModes.count(mode)) << where << ": mode \"" << mode << "\" makes no level";
  EXPECT_GE(level.vindels_count, 3) << where;
  EXPECT_LE(level.vindels_count, 8) << where;
  EXPECT_GE(level.turns_to_ill, 1) << where;
  EXPECT_FALSE(level.vindels_set.empty()) << where;
  EXPECT_FALSE(level.skin_size_set.empty()) << where;
  const std::set<std::string> dead_limit_shown = {"clear_web", "clear_weed", "fairy", "gather_vindels", "survival"};
  if (dead_limit_shown.count(mode)) {
    EXPECT_GE(level.dead_limit, 1) << where << ": lost at the first check";
  }
  if (mode == "gather_vindels" || mode == "shoot_vindels") {
    EXPECT_GE(level.count, 1) << where << ": won at once";
  }
  if (mode == "clear_web" || mode == "clear_weed") {
    EXPECT_GT(level.percent, 0.0f) << where << ": won at once";
  }
  if (mode == "fairy" || mode == "shoot_vindels") {
    EXPECT_GT(level.time, 0.0f) << where;
  }
  if (mode == "shoot_vindels") {
    EXPECT_LE(level.shoot, level.vindels_count) << where;
  }
  if (mode == "find_pairs" || mode == "shoot_vindels") {
    EXPECT_EQ(level.combs, 0) << where << ": combs cannot be formed here";
  }
  if (mode == "find_pairs") {
    const int32_t spots = level.board_dim_columns * level.board_dim_rows;
    EXPECT_EQ(spots % 2, 0) << where << ": an odd number of spots cannot be paired";
    EXPECT_GT(spots, 0) << where;
    EXPECT_LE(spots, 16) << where << ": eight pictures make at most sixteen spots";
  }
  if (mode == "fairy") {
    const std::set<std::pair<int32_t, int32_t>> fairy_cells = {{2, 3}, {5, 3}, {5, 5}, {4, 7}, {3, 7}, {2, 5}};
    const BoardRecord& b = level.board;
    for (int32_t r = 0; r < b.height; ++r)
      for (int32_t c = 0; c < b.width; ++c)
        EXPECT_EQ(HasFlag(flag_word(b, r * b.width + c), flag_fairy), fairy_cells.count({c, r}) == 1)
            << where << ": fairy cell at (" << c << ", " << r << ")";
  }
  if (mode == "puzzle") {
    const BoardRecord& b = level.board;
    const BoardRecord& map = level.puzzle_map;
    EXPECT_EQ(level.ill, 0.0f) << where;
    ASSERT_EQ(map.width, b.width) << where << ": the puzzle map does not fit the board";
    ASSERT_EQ(map.height, b.height) << where << ": the puzzle map does not fit the board";
    for (int32_t i = 0; i < b.width * b.height; ++i) {
      const int32_t word = flag_word(b, i), target = flag_word(map, i);
      EXPECT_FALSE(HasFlag(word, flag_fairy | flag_ice | flag_starts_empty | flag_born_ice_source))
          << where << ": cell " << i;
      if (HasFlag(word, flag_present)) {
        EXPECT_TRUE(target >= 1 && target <= level.vindels_count) << where << ": cell " << i << " wants " << target;
      } else {
        EXPECT_EQ(target, 0) << where << ": a hole in the picture at " << i;
      }
    }
  }
  ExpectBoardFits(level);
}

TEST(Levels, EveryLevelOfBothGamesIsPlayable) {
  int levels = 0;
  for (const char* game : {"root/adventure", "root/survival"}) {
    const LevelsDescription description = Load(game);
    ASSERT_FALSE(description.locations().empty()) << game;
    for (const auto& location : description.locations())
      for (const LevelRecord& level : location.second.levels) {
        ExpectPlayable(level);
        ++levels;
      }
  }
  EXPECT_GE(levels, 10);
  const LevelsDescription adventure = Load("root/adventure");
  ASSERT_GE(adventure.level_count("polyana_06"), 1);
  EXPECT_GE(adventure.level("polyana_06", 0).combs, 3) << "the buyers' tutorial waits for three buyers";
  EXPECT_GE(adventure.level_count("fairy_wood"), 1);
  const LevelsDescription survival = Load("root/survival");
  ASSERT_GE(survival.level_count("survival"), 1);
  EXPECT_EQ(survival.level("survival", 0).mode, "survival");
}

// An adventure of some length: at least 48 levels, four of each kind but survival.
TEST(Levels, TheAdventureHasFourLevelsOfEveryKind) {
  std::map<std::string, int> kinds;
  const LevelsDescription adventure = Load("root/adventure");
  for (const auto& location : adventure.locations())
    for (const LevelRecord& level : location.second.levels) ++kinds[level.mode];
  int levels = 0;
  for (const std::string& mode : kModes) {
    if (mode != "survival") {
      EXPECT_GE(kinds[mode], 4) << mode;
      levels += kinds[mode];
    }
  }
  EXPECT_GE(levels, 48);
}

// From "prehistory" every location opens through the "enable" and "on_all_complete" lists, and
// no chain of them comes back: the last location opens nothing and the adventure ends.
TEST(Levels, TheAdventureReachesEveryLocationAndEnds) {
  const LevelsDescription adventure = Load("root/adventure");
  const auto& locations = adventure.locations();
  ASSERT_TRUE(locations.count("prehistory"));
  ASSERT_TRUE(locations.count("fairy_wood"));
  ASSERT_TRUE(locations.count("polyana_06"));
  EXPECT_TRUE(locations.at("prehistory").levels.empty()) << "the story opens with a talk";
  auto opened = [&](const LocationRecord& l) {
    std::vector<std::string> next = l.enable;
    next.insert(next.end(), l.on_all_complete.begin(), l.on_all_complete.end());
    return next;
  };
  std::map<std::string, int> state;  // 1 on the current chain, 2 done
  bool cycle = false;
  std::function<void(const std::string&)> visit = [&](const std::string& name) {
    state[name] = 1;
    auto it = locations.find(name);
    EXPECT_NE(it, locations.end()) << "\"" << name << "\" is opened but does not exist";
    if (it != locations.end())
      for (const std::string& next : opened(it->second)) {
        if (state[next] == 1) {
          ADD_FAILURE() << name << " opens " << next << " again";
          cycle = true;
        } else if (state[next] == 0) {
          visit(next);
        }
      }
    state[name] = 2;
  };
  visit("prehistory");
  EXPECT_FALSE(cycle);
  for (const auto& location : locations) EXPECT_EQ(state[location.first], 2) << location.first << " is never opened";
}

// Names the game looks up by the level's words: boards, maps and comb sets the reader would
// silently leave unset.
TEST(Levels, NamedBoardsMapsAndCombSetsExist) {
  const std::vector<Element> elements = ReadXml("xml/levels.xml");
  struct Reference {
    const char* attribute;
    const char* section;
  } references[] = {{"board", "root/boards/"}, {"puzzle_map", "root/puzzle_maps/"}, {"comb_set", "root/comb_sets/"}};
  int named = 0;
  for (const Element& e : elements) {
    if (e.section.rfind("root/adventure", 0) != 0 && e.section.rfind("root/survival", 0) != 0 &&
        e.path() != "root/adventure" && e.path() != "root/survival")
      continue;
    for (const Reference& r : references) {
      auto it = e.attributes.find(r.attribute);
      if (it == e.attributes.end()) continue;
      ++named;
      EXPECT_TRUE(Find(elements, r.section + it->second))
          << e.path() << " names " << r.attribute << " \"" << it->second << "\"";
    }
  }
  EXPECT_GE(named, 5);
}

// A comb set orders what it counts: a kind it names is one the buyers make, counted above 0
// (a kind at 0 would still be drawn for an order).
TEST(Levels, CombSetsCountEveryKindTheyNameAboveZero) {
  const std::set<std::string> kinds = {"small", "quadro", "penta", "large"};
  int sets = 0;
  for (const Element& e : ReadXml("xml/levels.xml")) {
    if (e.section != "root/comb_sets") continue;
    ++sets;
    EXPECT_FALSE(e.attributes.empty()) << e.path() << " orders nothing";
    for (const auto& a : e.attributes) {
      EXPECT_TRUE(kinds.count(a.first)) << e.path() << " names no kind of comb: " << a.first;
      char* end = nullptr;
      const long count = std::strtol(a.second.c_str(), &end, 10);
      EXPECT_TRUE(end != a.second.c_str() && *end == '\0' && count > 0)
          << e.path() << "/@" << a.first << " = \"" << a.second << "\"";
    }
  }
  EXPECT_GE(sets, 1);
}

// The buyers ask for the shapes a player knows: in the order a player meets the adventure's
// buyers' levels, each orders only shapes an earlier one ordered, or one shape more, the next
// of small, quadro, penta and large (its buyers' balloons show it). A level orders what its comb
// set counts, else whatever the global weights make.
TEST(Levels, BuyersOrderTheShapesTaughtAndAtMostOneNewShapeALevel) {
  const std::vector<std::string> shapes = {"small", "quadro", "penta", "large"};
  const std::vector<Element> elements = ReadXml("xml/levels.xml");
  const Element* weights = Find(elements, "root/comb_prob");
  ASSERT_NE(weights, nullptr);
  const LevelsDescription adventure = Load("root/adventure");
  size_t taught = 0;  // the first shapes of the list
  int levels = 0;
  for (const std::string& location : AdventureOrder(adventure)) {
    for (const LevelRecord& level : adventure.location(location).levels) {
      if (level.combs <= 0) continue;
      ++levels;
      size_t next = taught;
      for (size_t shape = 0; shape < shapes.size(); ++shape) {
        const auto counted = level.comb_set.find(shapes[shape]);
        const auto weight = weights->attributes.find(shapes[shape]);
        const bool ordered = level.comb_set.empty()
                                 ? weight != weights->attributes.end() && std::atof(weight->second.c_str()) > 0
                                 : counted != level.comb_set.end() && counted->second > 0;
        if (!ordered) continue;
        EXPECT_LE(shape, taught) << Where(level) << " orders " << shapes[shape] << " with "
                                 << (taught ? shapes[taught - 1] : std::string("nothing")) << " taught last";
        next = std::max(next, shape + 1);
      }
      taught = next;
    }
  }
  EXPECT_GE(levels, 4);
  EXPECT_EQ(taught, shapes.size()) << "the adventure ends with shapes never asked for";
}

// Across the screen a board leaves the side column on its left (the column's skin box) and, on
// its right, the buyers' roll when the level has buyers, else the right column of the bonus
// panel and the fairy. A board without buyers stands in the middle of the screen; a board with
// buyers leaves about as much room on its left as before the roll.
TEST(Levels, BoardsStandInTheMiddleUnlessBuyersNeedTheRightSide) {
  const std::vector<int32_t> column = SkinPair("root/gathered_vindels_control", "position");
  const std::vector<int32_t> column_size = SkinPair("root/gathered_vindels_control", "dimensions");
  const std::vector<int32_t> roll = SkinPair("root/bouquets", "position");
  const std::vector<int32_t> bonuses = SkinPair("root/select_bonus_control", "position");
  ASSERT_EQ(column.size(), 2u);
  ASSERT_EQ(column_size.size(), 2u);
  ASSERT_EQ(roll.size(), 2u);
  ASSERT_EQ(bonuses.size(), 2u);
  const int32_t column_right = column[0] + column_size[0];
  int boards = 0;
  for (const char* game : {"root/adventure", "root/survival"}) {
    const LevelsDescription description = Load(game);
    for (const auto& location : description.locations())
      for (const LevelRecord& level : location.second.levels) {
        const BoardRecord& b = level.board;
        if (b.width == 0) continue;  // the whole screen: find pairs and shooting
        ++boards;
        const std::string where = Where(level);
        const int32_t left = b.position_x, right = b.position_x + b.dimensions_width;
        EXPECT_GT(left, column_right) << where << ": the board meets the side column";
        EXPECT_LT(right, bonuses[0]) << where << ": the board meets the bonus panel";
        if (level.combs > 0) {
          EXPECT_LT(right, roll[0]) << where << ": the board meets the buyers";
          EXPECT_LE(std::abs((left - column_right) - (roll[0] - right)), 10) << where << ": between column and roll";
        } else {
          EXPECT_LE(std::abs(2 * left + b.dimensions_width - 800), 2) << where << ": off the middle of the screen";
        }
      }
  }
  EXPECT_GE(boards, 30);
}

// A pairs level plays on the whole area above the Menu row: its positions file places every
// spot, and the spots stand in the middle of the area (a loose shape may lean by a few pixels).
TEST(Levels, PairsSpotsStandInTheMiddleOfTheirArea) {
  const std::unique_ptr<ImageLib::Image> spot = LoadPicture("images/find_pairs/closed.png");
  ASSERT_TRUE(spot);
  int levels = 0;
  for (const char* game : {"root/adventure", "root/survival"}) {
    const LevelsDescription description = Load(game);
    for (const auto& location : description.locations())
      for (const LevelRecord& level : location.second.levels) {
        if (level.mode != "find_pairs") continue;
        ++levels;
        const std::string where = Where(level);
        const dravo::vindels::FindPairsSpotPositions positions(
            dravo::vindels::FindPairsSpotPositions::file_path(level.location, level.index));
        ASSERT_TRUE(positions.loaded()) << where << ": no positions file";
        int left = level.board.dimensions_width, top = level.board.dimensions_height, right = 0, bottom = 0;
        for (int32_t row = 0; row < level.board_dim_rows; ++row)
          for (int32_t column = 0; column < level.board_dim_columns; ++column) {
            ASSERT_EQ(positions.positions().count({column, row}), 1u) << where << ": spot " << column << ", " << row;
            const dravo::vindels::SpotPoint p = positions.spot_position(column, row);
            left = std::min(left, p.x);
            top = std::min(top, p.y);
            right = std::max(right, p.x + spot->width);
            bottom = std::max(bottom, p.y + spot->height);
          }
        EXPECT_LE(std::abs(left + right - level.board.dimensions_width), 20) << where << ": off the middle across";
        EXPECT_LE(std::abs(top + bottom - level.board.dimensions_height), 20) << where << ": off the middle down";
      }
  }
  EXPECT_GE(levels, 4);
}

}  // namespace
}  // namespace data_test
