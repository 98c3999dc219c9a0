// The settings files, read through the GUI layer's readers: the language file names English;
// the levels read whole through the property map; the property file holds real values for
// every set whose default would leave a scene empty or broken, its fonts are fonts of the
// manifest; every pair and colour of the property file, the skin and the levels reads as the
// one number reader reads it; the bonus panel it places lies whole inside the window's frame.
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "DataFiles.h"
#include "dravo/ParseNumbers.h"
#include "dravo/kite/KitePropertyManager.h"
#include "dravo/kite/PropertyMap.h"
#include "dravo/properties/Properties.h"
#include "dravo/properties/Property.h"
#include "game/rules/LevelsDescription.h"
#include "support/TempDir.h"

namespace data_test {
namespace {

TEST(Settings, LanguageFileNamesEnglish) {
  Pack();
  dravo::kite::PropertyMap map;
  ASSERT_TRUE(map.load("xml/language_id.xml"));
  EXPECT_EQ(map.get_string("language/@lang"), "en");
}

// The levels as the puzzle's points read them, through the property map: read whole, every
// attribute of the file at its key with its last value, within the bound on the map's keys.
TEST(Settings, TheLevelsReadWholeThroughThePropertyMap) {
  Pack();
  dravo::kite::PropertyMap map;
  ASSERT_TRUE(map.load(dravo::vindels::levels_file_path()));
  std::map<std::string, std::string> expected;
  size_t key_bytes = 0;
  for (const Element& e : ReadXml("xml/levels.xml")) {
    const std::string prefix = dravo::kite::element_key_path(e.section, e.name) + "/@";
    for (const auto& a : e.attributes) {
      expected[prefix + a.first] = a.second;
      key_bytes += prefix.size() + a.first.size();
    }
  }
  EXPECT_LE(key_bytes, dravo::kite::PropertyMap::kMaxKeyBytes) << "the levels' keys outgrow the property map";
  EXPECT_EQ(map.entries().size(), expected.size()) << "the property map stopped short of the file's end";
  for (const auto& entry : expected) EXPECT_EQ(map.get_string(entry.first), entry.second) << entry.first;
  std::printf("levels.xml: %zu keys, %zu key bytes of %zu\n", expected.size(), key_bytes,
              dravo::kite::PropertyMap::kMaxKeyBytes);
}

// The property file as the program reads it: from a copy, for the store saves on its own.
class PropertyFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in("xml/en/properties_en.xml", std::ios::binary);
    ASSERT_TRUE(in.good()) << "no property file beside the program";
    const std::string copy = temp_.path() + "/properties_en.xml";
    std::ofstream(copy, std::ios::binary) << in.rdbuf();
    store_.load(copy);
  }
  std::string Value(const std::string& set, const std::string& name) {
    auto found = store_.find_set(set);
    if (!found) return "(no set)";
    auto property = found->find(name);
    return property ? property->value() : "(none)";
  }
  kite_test::TempDir temp_;
  dravo::kite::KitePropertyManager store_;
};

// Properties whose default leaves a scene empty or broken, with that default.
struct Needed {
  const char* set;
  const char* name;
  const char* broken;
};
const Needed kNeeded[] = {
    {"root/button_styles/normal", "normal_font", ""},
    {"root/button_styles/normal", "plate", ""},
    {"root/button_styles/menu", "normal_font", ""},
    {"root/button_styles/logoff", "normal_font", ""},
    {"root/pause_screen", "text_font", ""},
    {"root/game/press_any_key_to_continue", "text_font", ""},
    {"root/options", "music_slider_width", "0"},
    {"root/options", "music_slider_height", "0"},
    {"root/options", "sound_slider_width", "0"},
    {"root/options", "sound_slider_height", "0"},
    {"root/adventure_complete_screen", "row_height", "10"},
    {"root/adventure_complete_screen", "col_0_width", "10"},
    {"root/game_over", "row_height", "10"},
    {"root/game_over", "col_0_width", "10"},
    {"root/dead_limit_control", "tooltip_dim", "0; 0"},
    {"root/levels/fairy/time", "time_text_font", ""},
    {"root/levels/shoot_vindels/time", "time_text_font", ""},
    {"root/levels/survival/time", "time_text_font", ""},
    {"root/game_stat", "points_font", ""},
    {"root/gathered_vindels_control", "vindels_dim", "0; 0"},
    {"root/gathered_vindels_control/p1", "position", "0; 0"},
    {"root/gathered_vindels_control/p7", "position", "0; 0"},
    {"root/select_bonus_control/b0/target", "position", "0; 0"},
    {"root/select_bonus_control/b2/target", "position", "0; 0"},
    {"root/levels/shoot_vindels/fall_settings", "arrive_at_once", ""},
    {"root/global_map/map_navigator", "loc_dim", ""},
    {"root/common/butterlfy", "font", ""},
    {"root/main_menu/logoff", "button_style", ""},
    {"root/start_location", "text_font", ""},
    {"root/select_user", "list_box_font", ""},
    {"root/highscores", "font", ""},
    {"root/bonuses/bomb", "icon_offset", "0; 0"},
    {"root/find_pairs", "decor_offset", ""},
    {"root/born_ice", "swaps_to_born", ""},
    {"root/bonuses/inc_bonuses", "whirl", ""},
};

TEST_F(PropertyFile, SetsTheScreensNeedHoldRealValues) {
  for (const Needed& n : kNeeded) {
    const std::string value = Value(n.set, n.name);
    EXPECT_NE(value, "(no set)") << n.set;
    EXPECT_NE(value, "(none)") << n.set << "/" << n.name;
    EXPECT_NE(value, n.broken) << n.set << "/" << n.name << " keeps its broken default";
  }
}

TEST_F(PropertyFile, FontsAreFontsOfTheManifest) {
  std::set<std::string> fonts;
  for (const Element& e : ReadXml("xml/resource.xml"))
    if (e.name == "Font") fonts.insert(e.attributes.at("id"));
  int named = 0;
  for (const auto& set : store_.sets())
    for (const auto& property : set.second->properties()) {
      const std::string& name = property.first;
      if (name.size() < 4 || name.compare(name.size() - 4, 4, "font") != 0) continue;
      ++named;
      EXPECT_TRUE(fonts.count(property.second->value())) << set.first << "/" << name << " names no font";
    }
  EXPECT_GT(named, 15);
}

// Pairs (positions, sizes, offsets) hold two numbers, colours three or four of 0..255.
void ExpectNumbers(const std::string& where, const std::string& name, const std::string& value) {
  static const std::regex pair("position|dimensions|offset|board_dim|.*_pos|.*_dim|decor_offset|icon_offset");
  static const std::regex colour("color|.*_color");
  const std::vector<int32_t> numbers = dravo::parse_numbers(value);
  if (std::regex_match(name, pair)) {
    EXPECT_EQ(numbers.size(), 2u) << where << "/@" << name << " = \"" << value << "\"";
  } else if (std::regex_match(name, colour)) {
    EXPECT_TRUE(numbers.size() == 3 || numbers.size() == 4) << where << "/@" << name << " = \"" << value << "\"";
    for (int32_t c : numbers) EXPECT_TRUE(c >= 0 && c <= 255) << where << "/@" << name;
  }
}

TEST_F(PropertyFile, PairsAndColoursReadAsWritten) {
  for (const auto& set : store_.sets())
    for (const auto& property : set.second->properties())
      ExpectNumbers(set.first, property.first, property.second->value());
  for (const char* file : {"xml/en/skin_en.xml", "xml/levels.xml"})
    for (const Element& e : ReadXml(file))
      for (const auto& attribute : e.attributes)
        ExpectNumbers(file + (":" + e.path()), attribute.first, attribute.second);
}

// A box of the play screen: a set's "position" and "dimensions", or a box inside another.
struct Box {
  int32_t x = 0, y = 0, w = 0, h = 0;
  bool holds(const Box& b) const { return b.x >= x && b.y >= y && b.x + b.w <= x + w && b.y + b.h <= y + h; }
  bool meets(const Box& b) const { return b.x <= x + w && x <= b.x + b.w && b.y <= y + h && y <= b.y + b.h; }
  Box shrunk(int32_t by) const { return {x + by, y + by, w - 2 * by, h - 2 * by}; }
};
std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.x << ", " << b.y << ") " << b.w << " x " << b.h;
}

// The bonus panel and its three buttons lie wholly in the opening of the window's wooden
// frame (12 pixels wide all round), each button within its panel's rim and apart from the
// others, and the button's target, where it is clicked and its count written, is the button.
TEST_F(PropertyFile, TheBonusButtonsLieInsideTheirPanelInsideTheFrame) {
  const std::string panel_set = "root/select_bonus_control";
  auto box = [this](const std::string& set, Box at = Box()) {
    const std::vector<int32_t> p = dravo::parse_numbers(Value(set, "position"));
    const std::vector<int32_t> d = dravo::parse_numbers(Value(set, "dimensions"));
    EXPECT_EQ(p.size(), 2u) << set;
    EXPECT_EQ(d.size(), 2u) << set;
    if (p.size() != 2 || d.size() != 2) return Box();
    return Box{at.x + p[0], at.y + p[1], d[0], d[1]};
  };
  const Box opening{12, 12, 776, 576};
  const Box panel = box(panel_set);
  EXPECT_TRUE(opening.holds(panel)) << "the panel " << panel << " reaches under the frame";
  auto back = LoadPicture("images/panels/select_bonus_back.png");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, panel.w) << "the panel's back is its box";
  EXPECT_EQ(back->height, panel.h) << "the panel's back is its box";
  std::vector<Box> buttons;
  for (int i = 0; i < 3; ++i) {
    const std::string set = panel_set + "/b" + std::to_string(i);
    const Box button = box(set, panel);
    EXPECT_TRUE(panel.shrunk(9).holds(button)) << "button " << i << " " << button << " crosses the panel's rim";
    const Box target = box(set + "/target");
    EXPECT_EQ(target.x, button.x) << "button " << i;
    EXPECT_EQ(target.y, button.y) << "button " << i;
    EXPECT_EQ(target.w, button.w) << "button " << i;
    EXPECT_EQ(target.h, button.h) << "button " << i;
    for (size_t j = 0; j < buttons.size(); ++j)
      EXPECT_FALSE(buttons[j].meets(button)) << "buttons " << j << " and " << i << " touch";
    buttons.push_back(button);
  }
}

}  // namespace
}  // namespace data_test
