// The English text file holds every text id the screens, levels and tutorials look up, and each
// text carries the "%var%" marks the game fills in: a missing id shows as an empty label, a
// missing mark drops the number the player needs.
#include <string>
#include <vector>

#include "DataFiles.h"
#include "game/rules/LevelsDescription.h"

namespace data_test {
namespace {

// One row of the table: the path goes to Find, and the attribute is then looked up in the element
// found. The pointers refer to string literals, which live as long as the program. With a named
// attribute and marks {}, a row asks only that the text exists and is not empty.
struct TextId {
  const char* element;    // "root/buttons/menu_logoff"
  const char* attribute;  // "label"; empty for an element whose content is the text
  std::vector<const char*> marks;
};

// The table is built on the first call and handed out by reference, so references into it stay
// valid while a test walks it. The test sees only what is listed here: a new id needs its own row,
// and an element with several texts has one row for each attribute.
const std::vector<TextId>& TextIds() {
  static const std::vector<TextId> ids = {
      {"root/buttons/ok", "label", {}},
      {"root/buttons/cancel", "label", {}},
      {"root/buttons/yes", "label", {}},
      {"root/buttons/no", "label", {}},
      {"root/buttons/menu", "label", {}},
      {"root/buttons/play", "label", {}},
      {"root/buttons/survival", "label", {}},
      {"root/buttons/highscores", "label", {}},
      {"root/buttons/options", "label", {}},
      {"root/buttons/exit", "label", {}},
      {"root/buttons/menu_logoff", "label", {"%name%"}},
      {"root/buttons/exit_game", "label", {}},
      {"root/buttons/restart", "label", {}},
      {"root/buttons/options_but", "label", {}},
      {"root/buttons/return", "label", {}},
      {"root/buttons/new_game", "label", {}},
      {"root/buttons/continue_game", "label", {}},
      {"root/buttons/exit_menu", "label", {}},
      {"root/buttons/logoff", "label", {}},
      {"root/buttons/new_user", "label", {}},
      {"root/buttons/delete", "label", {}},
      {"root/app", "title", {}},
      {"root/loading", "text", {}},
      {"root/options", "title", {}},
      {"root/options/music_volume", "text", {}},
      {"root/options/sound_volume", "text", {}},
      {"root/options/fullscreen", "text", {}},
      {"root/options/acc", "text", {}},
      {"root/options/custom_cursor", "text", {}},
      {"root/pause_screen", "text", {}},
      {"root/survival_disabled", "text", {}},
      {"root/mode_enabled", "survival", {}},
      {"root/menu_exit/text", "", {}},
      {"root/new_or_continue_game/text", "", {}},
      {"root/new_or_continue_game/confirmation", "", {}},
      {"root/delete_confirmation", "text", {"%name%"}},
      {"root/level_fin", "level_failed", {}},
      {"root/level_fin", "out_of_time", {}},
      {"root/level_fin", "dead_limit", {}},
      {"root/level_fin", "press_any_key", {}},
      {"root/level_complete", "text_1", {}},
      {"root/level_complete", "text_2", {}},
      {"root/rotate_ill_warning", "text", {}},
      {"root/rotate_ill_warning", "text_last", {}},
      {"root/headers", "adventure_complete_1", {}},
      {"root/headers", "adventure_complete_2", {}},
      {"root/headers", "adventure_header", {}},
      {"root/headers", "survival_header", {}},
      {"root/headers", "select_user", {}},
      {"root/headers", "enter_new_user_name", {}},
      {"root/headers", "game_over", {}},
      {"root/highscores", "out_line", {}},
      {"root/level_stat", "points", {}},
      {"root/level_stat", "turns", {}},
      {"root/level_stat", "max_avalanche", {}},
      {"root/level_stat", "combs", {}},
      {"root/level_stat", "butterflyes", {}},
      {"root/level_stat", "time_text", {}},
      {"root/tooltips", "no_connection_warning", {}},
      {"root/tooltips", "clear_web_hint", {"%left%"}},
      {"root/tooltips", "clear_weed_hint", {"%left%"}},
      {"root/tooltips", "clear_weed_fairy_hint", {"%left%"}},
      {"root/tooltips", "dead_limit_hint", {"%total%", "%current%", "%left%"}},
      {"root/tooltips", "points_hint", {"%points%"}},
      {"root/tooltips", "gather_vindels_hint", {"%gathered%", "%max%"}},
      {"root/tooltips", "bonus_desc_cut", {}},
      {"root/tooltips", "bonus_desc_heal_all", {}},
      {"root/tooltips", "bonus_desc_whirl", {}},
      {"root/tooltips", "bouquet_offer", {}},
      {"root/tooltips", "bouquet_order_hint", {}},
      {"root/tooltips", "bouquet_comb_hint", {}},
      {"root/tooltips", "game_menu_button", {}},
      {"root/tooltips", "in_game", {}},
      {"root/tooltips", "global_map_show_locations_hint", {}},
      {"root/tooltips", "dialog_next_hint", {}},
      {"root/tooltips", "dialog_prev_hint", {}},
      {"root/tooltips/tooltip/text", "", {}},
      {"root/tooltips/baloon/text", "", {}},
      {"root/tutorial", "rotate_1", {}},
      {"root/tutorial", "show_chain", {}},
      {"root/tutorial", "show_gather_ctrl", {}},
      {"root/tutorial", "rotate_2", {}},
      {"root/tutorial", "bouquets_buers_order", {}},
      {"root/tutorial", "bouquets_buers_comb", {}},
      {"root/tutorial", "bouquets_buers_gold", {}},
      {"root/tutorial", "bouquets_first_comb", {}},
      {"root/tutorial", "ill_vindel", {}},
      {"root/tutorial", "butterfly", {}},
      {"root/tutorial", "dead_vindel", {"%left%"}},
      {"root/tutorial", "clear_web", {}},
      {"root/tutorial", "clear_weed", {}},
      {"root/tutorial", "clear_weed_fairy", {}},
      {"root/tutorial", "puzzle", {}},
      {"root/tutorial", "find_pairs", {}},
      {"root/tutorial", "shoot_vindels", {}},
      {"root/tutorial", "select_bonus_cut", {}},
      {"root/tutorial", "select_bonus_heal_all", {}},
      {"root/tutorial", "select_bonus_whirl", {}},
      {"root/tutorial", "snow", {}},
      {"root/tutorial", "born_ice", {}},
      {"root/tutorial", "bomb", {}},
      {"root/tutorial", "lightning_bolt", {}},
      {"root/tutorial", "sota", {}},
      {"root/tutorial", "x2", {}},
      {"root/bonus_float_string", "lightning_bolt", {}},
      {"root/bonus_float_string", "bomb", {}},
      {"root/bonus_float_string", "sota", {}},
      {"root/bonus_float_string", "x2", {}},
      {"root/bonus_float_string", "butterfly", {"%points%"}},
  };
  return ids;
}

// Narrows down row by row: element, attribute, non-empty text, marks. A failed ASSERT returns from
// the test, so a missing element or attribute leaves the rows after it unchecked, while a failed
// EXPECT is reported and the walk goes on.
TEST(Texts, EveryLookedUpIdIsThereWithItsMarks) {
  const std::vector<Element> texts = ReadXml("xml/en/en.xml");
  // An empty list ends the test here, with a failure about the whole file instead of one about the
  // first id.
  ASSERT_FALSE(texts.empty());
  for (const TextId& id : TextIds()) {
    // Names the row in the failures of this pass, as "root/app/@title"; a row without an attribute
    // ends in "/@".
    SCOPED_TRACE(std::string(id.element) + "/@" + id.attribute);
    const Element* element = Find(texts, id.element);
    ASSERT_NE(element, nullptr) << "no element";
    // This leaves before the marks are read, so marks have an effect only in a row that names an
    // attribute.
    if (*id.attribute == '\0') continue;  // element content: its presence is what can be linted here
    const auto text = element->attributes.find(id.attribute);
    // Must come before the next check, which follows the iterator: the end iterator may not be
    // dereferenced.
    ASSERT_NE(text, element->attributes.end()) << "no attribute";
    EXPECT_FALSE(text->second.empty());
    // The search is for the exact characters, percent signs and case included. The row
    // "dead_limit_hint" needs "%total%", "%current%" and "%left%" somewhere in its text, in any
    // order, and each one lacking is a failure of its own. Marks in the text that the row does not
    // list go unnoticed.
    for (const char* mark : id.marks) EXPECT_NE(text->second.find(mark), std::string::npos) << "lacks " << mark;
  }
}

// The top element carries no attribute: the text reader would take it for a text of "root".
TEST(Texts, TheTopElementHasNoAttribute) {
  const std::vector<Element> texts = ReadXml("xml/en/en.xml");
  const Element* root = Find(texts, "root");
  // Ends the test before a null pointer could be followed below.
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->attributes.empty());
}

// Each adventure location has a name on the map (keyed by its map id), and a talk location
// (one without levels) has its introduction: pages "ph0", "ph1", ... or one "text".
TEST(Texts, EveryLocationHasItsNameAndEveryTalkItsPages) {
  const std::vector<Element> texts = ReadXml("xml/en/en.xml");
  const Element* names = Find(texts, "root/locations/tooltips");
  ASSERT_NE(names, nullptr);
  const dravo::vindels::LevelsDescription adventure = dravo::vindels::load_levels_description("root/adventure");
  // Without locations the loop below would check nothing and the test would pass.
  ASSERT_FALSE(adventure.locations().empty());
  for (const auto& entry : adventure.locations()) {
    const dravo::vindels::LocationRecord& location = entry.second;
    // A location without a map id of its own goes by its name: "fairy_wood" with an empty map
    // would need an attribute "fairy_wood" among the names.
    const std::string map_id = location.map.empty() ? location.name : location.map;
    // Only the attribute's presence counts, so an empty name passes. Locations that share a map id
    // are satisfied by the same attribute.
    EXPECT_TRUE(names->attributes.count(map_id)) << location.name << " has no name for map id " << map_id;
    if (!location.levels.empty()) continue;
    // The introduction is found by the location's name, not by its map id, so talk locations that
    // share a map id still need an element each.
    const Element* intro = Find(texts, "root/start_location/" + location.name + "/p0");
    ASSERT_NE(intro, nullptr) << location.name << " has no introduction";
    // The first page stands for the rest: "ph1" and later pages are not looked for, and a gap in
    // their numbering would not show here.
    EXPECT_TRUE(intro->attributes.count("ph0") || intro->attributes.count("text")) << location.name;
  }
}

}  // namespace
}  // namespace data_test
