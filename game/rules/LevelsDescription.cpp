/*
 * Turns the levels document into lookup tables of boards, puzzle maps, comb sets and locations,
 * then answers queries by location name and level index. The reader fills the named tables first,
 * because each level copies its board, map and comb set out of them by name. Attributes of the
 * game node act as defaults: every level starts as a copy of them and overrides only the keys it
 * has. Queries for an unknown location or index throw std::runtime_error, which callers must
 * expect.
 */
#include "game/rules/LevelsDescription.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "dravo/LogChannels.h"
#include "dravo/ParseNumbers.h"
#include "dravo/StreamLog.h"
#include "dravo/kite/XmlDocument.h"
#include "dravo/properties/ValueUpdater.h"
#include "game/rules/Cell.h"

namespace dravo {
namespace vindels {

using kite::xml::Attribute;
using kite::xml::Node;
using kite::xml::NodePtr;

const std::string& levels_file_path() {
  // Never destroyed: screens may still ask for it while the program exits.
  static const std::string* const path = new std::string(std::string("xml") + "/levels.xml");
  return *path;
}

void parse_int_list(std::vector<int32_t>& out, const std::string& text) { out = parse_numbers(text); }

// Blanks are skipped only after a separator, so "a; b;" gives "a" and "b", while blanks before a
// separator stay in the name. An empty name between two separators is kept, and a trailing
// separator adds none.
std::vector<std::string> split_name_list(const std::string& text) {
  std::vector<std::string> tokens;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find(';', start);
    if (end == std::string::npos) {
      tokens.push_back(text.substr(start));
      break;
    }
    tokens.push_back(text.substr(start, end - start));
    start = end + 1;
    while (start < text.size() && static_cast<unsigned char>(text[start]) <= 32) ++start;
  }
  return tokens;
}

namespace {

// The local bonus a letter token of a board's cells carries; null for any other token.
const char* letter_bonus(const std::string& token) {
  if (token == "b") return "bomb";
  if (token == "s") return "sota";
  if (token == "l") return "lightning_bolt";
  if (token == "x") return "x2";
  return nullptr;
}

// Both outputs are written only when the attribute holds exactly two numbers; otherwise they keep
// their earlier values, which is how defaults survive.
bool read_pair(const Attribute* attribute, int32_t& first, int32_t& second) {
  if (!attribute) return false;
  std::vector<int32_t> numbers;
  parse_int_list(numbers, attribute->value);
  if (numbers.size() != 2) return false;
  first = numbers[0];
  second = numbers[1];
  return true;
}

std::vector<std::string> name_list(const Node& node, const char* key) {
  const Attribute* attribute = node.attribute(key);
  return attribute ? split_name_list(attribute->value) : std::vector<std::string>();
}

// Sizes that make no grid the game can hold are read as 0 x 0.
void check_size(BoardRecord& record, const std::string& name) {
  // The product is taken in 64 bits, since 70000 x 70000 would overflow 32. The signs are tested
  // separately because two negative sizes multiply to a positive count.
  const int64_t cells = int64_t{record.width} * record.height;
  if (record.width >= 0 && record.height >= 0 && cells <= kMaxBoardCells) return;
  io::log_line(warning_channel(), "levels: board \"", name, "\" of ", record.width, " x ", record.height,
               " cells is read as 0 x 0");
  record.width = 0;
  record.height = 0;
}

// Needs a positive width, as it divides by it; read_board checks that first.
void read_board_cells(BoardRecord& record, const std::string& text) {
  const std::vector<std::string> tokens = split_name_list(text);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (const char* bonus = letter_bonus(tokens[i])) {
      const int32_t index = static_cast<int32_t>(i);
      // The index runs row by row: in a board 8 wide, token 10 lands in column 2, row 1. The cell
      // itself gets just the present flag, since the letter takes the place of its flag word.
      record.bonuses[Position(index % record.width, index / record.width)] = bonus;
      record.cells.push_back(flag_present);
    } else {
      record.cells.push_back(properties::parse_int(tokens[i]));
    }
  }
}

// Sizes are reset first, so a missing width or height leaves a board without cells instead of an
// older size.
void read_board_size(BoardRecord& record, const Node& node) {
  record.width = 0;
  record.height = 0;
  if (const Attribute* a = node.attribute("width")) record.width = a->to_int();
  if (const Attribute* a = node.attribute("height")) record.height = a->to_int();
  check_size(record, node.name);
  read_pair(node.attribute("position"), record.position_x, record.position_y);
  read_pair(node.attribute("dimensions"), record.dimensions_width, record.dimensions_height);
}

void read_board(BoardRecord& record, const Node& node) {
  read_board_size(record, node);
  const Attribute* cells = node.attribute("cells");
  if (!cells) return;
  record.cells.clear();
  record.bonuses.clear();
  if (record.width > 0 && record.height > 0) read_board_cells(record, cells->value);
}

// Unlike a board's cells, these are read as plain numbers, with no letter tokens for bonuses.
void read_puzzle_map(BoardRecord& record, const Node& node) {
  read_board_size(record, node);
  const Attribute* cells = node.attribute("cells");
  if (!cells) return;
  record.cells.clear();
  if (record.width > 0 && record.height > 0) parse_int_list(record.cells, cells->value);
}

}  // namespace

// Fills a description from the document; a friend so that the description's maps stay private.
class LevelsReader {
 public:
  explicit LevelsReader(LevelsDescription& description) : d_(description) {}

  // The order matters: read_game resolves names against the boards, maps and comb sets, and a name
  // not yet loaded would silently leave the level's defaults in place. All of these are read only
  // when the document has a boards node; the survival times do not depend on it.
  void read(const kite::xml::Document& document) {
    if (const NodePtr boards = kite::xml::find_node(document, "root/boards")) {
      d_.boards_.clear();
      for (const NodePtr& child : boards->children) read_board(d_.boards_[child->name], *child);
      if (const NodePtr maps = kite::xml::find_node(document, "root/puzzle_maps")) {
        for (const NodePtr& child : maps->children) read_puzzle_map(d_.puzzle_maps_[child->name], *child);
      }
      if (const NodePtr sets = kite::xml::find_node(document, "root/comb_sets")) read_comb_sets(*sets);
      if (const NodePtr game = kite::xml::find_node(document, d_.root_)) read_game(*game);
    }
    if (const NodePtr survival = kite::xml::find_node(document, "root/survival_time")) {
      if (const Attribute* a = survival->attribute("time")) d_.survival_time_ = a->to_float();
      if (const Attribute* a = survival->attribute("enable_min")) {
        // The attribute is in minutes and the field in seconds: 5 becomes 300.
        d_.survival_enable_time_ = static_cast<float>(a->to_int()) * 60.0f;
      }
    }
  }

 private:
  // Each child is one set: its attribute names are the comb kinds and their values the numbers to
  // order.
  void read_comb_sets(const Node& sets) {
    d_.comb_sets_.clear();
    for (const NodePtr& child : sets.children) {
      auto& set = d_.comb_sets_[child->name];
      for (const auto& entry : child->attributes) set[entry.first] = entry.second.to_int();
    }
  }

  // The background has three layers: the game node's value, then the location's, then the level's
  // own, the last one present winning.
  void read_game(const Node& game) {
    LevelRecord defaults;
    read_level(defaults, game);
    for (const NodePtr& element : game.children) {
      std::string background = defaults.background;
      if (const Attribute* a = element->attribute("background")) background = a->value;
      // A location name that occurs twice reaches the same record: its own fields are replaced,
      // while the new levels are appended after the earlier ones.
      LocationRecord& location = d_.locations_[element->name];
      read_location(location, *element);
      for (const NodePtr& level_element : element->children) {
        LevelRecord level = defaults;
        level.location = location.name;
        // Taken before the push, so the index equals the level's place in the list, which is what
        // level() looks up by.
        level.index = static_cast<int32_t>(location.levels.size());
        level.background = background;
        read_level(level, *level_element);
        location.levels.push_back(std::move(level));
      }
    }
  }

  // In contrast to read_level, a missing attribute resets its field here; the map falls back to
  // the element's name.
  static void read_location(LocationRecord& location, const Node& node) {
    location.name = node.name;
    const Attribute* map = node.attribute("map");
    location.map = map ? map->value : node.name;
    location.disable = name_list(node, "disable");
    location.enable = name_list(node, "enable");
    location.enable_bonuses = name_list(node, "enable_bonuses");
    location.bonus_prize = name_list(node, "bonus_prize");
    const Attribute* money = node.attribute("money_prize");
    location.money_prize = money ? money->to_int() : 0;
    const Attribute* mode = node.attribute("enable_mode");
    location.enable_mode = mode ? mode->value : std::string();
    location.enable_local_bonus = name_list(node, "enable_local_bonus");
    location.on_all_complete = name_list(node, "on_all_complete");
  }

  // Only the keys present change the record, in this order: a comb set overrides "combs".
  void read_level(LevelRecord& r, const Node& node) const {
    read_named(d_.boards_, node.attribute("board"), r.board);
    read_named(d_.puzzle_maps_, node.attribute("puzzle_map"), r.puzzle_map);
    read_text(node, "background", r.background);
    read_int(node, "vindels_count", r.vindels_count);
    read_text(node, "vindels_set", r.vindels_set);
    read_text(node, "skin_size_set", r.skin_size_set);
    read_text(node, "mode", r.mode);
    read_int(node, "count", r.count);
    read_float(node, "percent", r.percent);
    read_int(node, "turns_to_ill", r.turns_to_ill);
    read_int(node, "dec_turns", r.dec_turns);
    read_int(node, "dead_limit", r.dead_limit);
    read_int(node, "combs", r.combs);
    read_int(node, "butterfly", r.butterfly);
    read_float(node, "ill", r.ill);
    read_float(node, "grass", r.grass);
    read_text(node, "fairy_type", r.fairy_type);
    read_int(node, "shoot", r.shoot);
    read_float(node, "time", r.time);
    if (const Attribute* a = node.attribute("deny_local_bonus")) {
      const std::vector<std::string> names = split_name_list(a->value);
      // The list replaces the inherited set and does not add to it, so an empty attribute lifts
      // every inherited denial.
      r.deny_local_bonus = std::set<std::string>(names.begin(), names.end());
    }
    read_pair(node.attribute("board_dim"), r.board_dim_columns, r.board_dim_rows);
    if (const Attribute* a = node.attribute("large_selection")) r.large_selection = a->is_true();
    if (const Attribute* a = node.attribute("comb_set")) read_comb_set(a->value, r);
  }

  // An unknown set name changes neither the set nor the comb count. A known one also sets the
  // count to its sum: entries of 3 and 4 give 7.
  void read_comb_set(const std::string& name, LevelRecord& r) const {
    const auto set = d_.comb_sets_.find(name);
    if (set == d_.comb_sets_.end()) return;
    r.comb_set = set->second;
    int64_t total = 0;
    for (const auto& entry : set->second) total += entry.second;
    // Summed in 64 bits and clamped, so large entries cannot wrap the 32-bit count.
    r.combs = static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, total)));
  }

  // Copies the whole board, so the level owns its cells; a missing key or unknown name keeps the
  // inherited one.
  static void read_named(const LevelsDescription::BoardMap& map, const Attribute* a, BoardRecord& out) {
    if (!a) return;
    const auto found = map.find(a->value);
    if (found != map.end()) out = found->second;
  }
  static void read_text(const Node& node, const char* key, std::string& out) {
    if (const Attribute* a = node.attribute(key)) out = a->value;
  }
  static void read_int(const Node& node, const char* key, int32_t& out) {
    if (const Attribute* a = node.attribute(key)) out = a->to_int();
  }
  static void read_float(const Node& node, const char* key, float& out) {
    if (const Attribute* a = node.attribute(key)) out = a->to_float();
  }

  LevelsDescription& d_;
};

const LocationRecord& LevelsDescription::location(const std::string& name) const {
  const auto found = locations_.find(name);
  if (found == locations_.end()) throw std::runtime_error("Location not exist");
  return found->second;
}

int32_t LevelsDescription::level_count(const std::string& location_name) const {
  return static_cast<int32_t>(location(location_name).levels.size());
}

const LevelRecord& LevelsDescription::level(const std::string& location_name, int32_t index) const {
  const auto found = locations_.find(location_name);
  // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295, beyond the
  // list's size.
  if (found == locations_.end() || static_cast<uint32_t>(index) >= found->second.levels.size()) {
    throw std::runtime_error("Level not exist");
  }
  return found->second.levels[static_cast<uint32_t>(index)];
}

LevelsDescription load_levels_description(const std::string& root, const std::string& levels_path) {
  LevelsDescription description(root);
  kite::xml::Document document;
  // A failed load is not reported here: the description comes back as constructed, with nothing
  // read into it.
  if (document.load(levels_path)) LevelsReader(description).read(document);
  return description;
}

}  // namespace vindels
}  // namespace dravo
