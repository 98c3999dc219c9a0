/*
 * Writes a small levels file into a temporary folder, loads it with load_levels_description() and
 * checks the boards, locations and levels that come out. A level is built up in layers: attributes
 * of the game's element, then of its location, then its own. The names it gives for a board,
 * puzzle map or comb set are looked up in the same file, and an unknown board or comb set leaves
 * the defaults standing. Asking the loaded description for an absent location or level throws
 * instead.
 */
#include "game/rules/LevelsDescription.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/FileFixtures.h"

namespace {

using namespace dravo::vindels;

// The uneven spacing, mixed separators and oversized numbers are what the tests below measure, so
// tidying this text changes their results.
const char* const kLevels = R"(<root>
  <boards>
    <tokens width="3" height="2" cells="1;1; b;x;l;s" position="10, 20" dimensions="30; 40"/>
    <odd width="3" height="1" cells="bb;;5"/>
    <huge width="100" height="100" cells="1"/>
    <negative width="-2" height="3" cells="1;1"/>
  </boards>
  <puzzle_maps>
    <target width="2" height="1" cells="3; 4"/>
  </puzzle_maps>
  <comb_sets>
    <pair small="2" quadro="1"/>
  </comb_sets>
  <survival_time time="90" enable_min="20"/>
  <adventure vindels_count="5" background="meadow" combs="9" turns_to_ill="99999999999">
    <wood map="forest" disable="all" enable="a; b ;c" money_prize="50" enable_mode="survival">
      <level mode="gather_vindels" board="tokens" puzzle_map="target" board_dim="5,6" comb_set="pair"/>
      <level board_dim="5 6" comb_set="missing" large_selection="true" deny_local_bonus="bomb; x2"/>
      <level board_dim="1,2,3" board="nowhere" large_selection="yes" time="12.5"/>
    </wood>
    <glade background="grass">
      <level/>
    </glade>
  </adventure>
</root>
)";

class LevelsDescriptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kite_test::WriteFile("levels.xml", kLevels));
    levels = load_levels_description("root/adventure", "levels.xml");
  }
  kite_test::InTempFolder folder;
  LevelsDescription levels;
};

TEST_F(LevelsDescriptionTest, BoardTokensGiveFlagWordsAndLocalBonuses) {
  const BoardRecord& board = levels.boards().at("tokens");
  EXPECT_EQ(board.cells, std::vector<int32_t>(6, 1));
  // Tokens fill the board row by row: with width 3 the third, b, lands on (2, 0) and the fourth,
  // x, on (0, 1). A letter stands for an ordinary cell with a bonus on it, which is why all six
  // words are 1. The blank before b is skipped.
  const std::map<Position, std::string> bonuses{
      {{2, 0}, "bomb"}, {{0, 1}, "x2"}, {{1, 1}, "lightning_bolt"}, {{2, 1}, "sota"}};
  EXPECT_EQ(board.bonuses, bonuses);
  EXPECT_EQ(board.position_x, 10);
  EXPECT_EQ(board.position_y, 20);
  EXPECT_EQ(board.dimensions_width, 30);
  EXPECT_EQ(board.dimensions_height, 40);
  // "bb" is no letter token and reads as the number 0; ";;" gives an empty token, a hole.
  EXPECT_EQ(levels.boards().at("odd").cells, (std::vector<int32_t>{0, 0, 5}));
  EXPECT_TRUE(levels.boards().at("odd").bonuses.empty());
}

// Such a board is not clipped to a legal size. It loses both dimensions and its cells but stays in
// the table under its name, so at() still finds it.
TEST_F(LevelsDescriptionTest, OversizedAndNegativeBoardsReadAsEmpty) {
  for (const char* name : {"huge", "negative"}) {
    const BoardRecord& board = levels.boards().at(name);
    EXPECT_EQ(board.width, 0) << name;
    EXPECT_EQ(board.height, 0) << name;
    EXPECT_TRUE(board.cells.empty()) << name;
  }
}

TEST_F(LevelsDescriptionTest, LevelsTakeTheGameDefaultsAndTheirOwnKeys) {
  const LocationRecord& wood = levels.location("wood");
  EXPECT_EQ(wood.map, "forest");
  EXPECT_EQ(wood.disable, std::vector<std::string>{"all"});
  // Only semicolons split the list, and the blank in front of one stays part of the name: "b " is
  // not "b".
  EXPECT_EQ(wood.enable, (std::vector<std::string>{"a", "b ", "c"}));
  EXPECT_EQ(wood.money_prize, 50);
  EXPECT_EQ(wood.enable_mode, "survival");
  ASSERT_EQ(levels.level_count("wood"), 3);

  const LevelRecord& first = levels.level("wood", 0);
  EXPECT_EQ(first.location, "wood");
  EXPECT_EQ(first.index, 0);
  // Taken from the adventure element, since neither wood nor the level sets a background; glade
  // further down overrides it with grass.
  EXPECT_EQ(first.background, "meadow");
  EXPECT_EQ(first.vindels_count, 5);
  EXPECT_EQ(first.turns_to_ill, INT32_MAX);  // saturated, not wrapped
  EXPECT_EQ(first.mode, "gather_vindels");
  EXPECT_EQ(first.board.width, 3);
  EXPECT_EQ(first.puzzle_map.cells, (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(first.board_dim_columns, 5);
  EXPECT_EQ(first.board_dim_rows, 6);
  // The pair set holds 2 small and 1 quadro, together 3.
  EXPECT_EQ(first.combs, 3);  // the comb set's sum replaces "combs" 9
  EXPECT_EQ(first.comb_set, (std::map<std::string, int32_t>{{"quadro", 1}, {"small", 2}}));
  EXPECT_FALSE(first.large_selection);

  const LevelRecord& second = levels.level("wood", 1);
  EXPECT_EQ(second.index, 1);
  EXPECT_EQ(second.board_dim_columns, 5);
  EXPECT_EQ(second.board_dim_rows, 6);
  EXPECT_EQ(second.combs, 9);  // an unknown comb set changes nothing
  EXPECT_TRUE(second.comb_set.empty());
  EXPECT_TRUE(second.large_selection);
  EXPECT_EQ(second.deny_local_bonus, (std::set<std::string>{"bomb", "x2"}));

  const LevelRecord& third = levels.level("wood", 2);
  EXPECT_EQ(third.board_dim_columns, 4);  // three integers keep the default
  EXPECT_EQ(third.board_dim_rows, 4);
  EXPECT_EQ(third.board.width, 0);  // an unknown board keeps the default
  // The text "yes" does not switch the option on, unlike "true" in the level before.
  EXPECT_FALSE(third.large_selection);
  EXPECT_FLOAT_EQ(third.time, 12.5f);
  EXPECT_EQ(third.fairy_type, "red");
  EXPECT_EQ(third.shoot, 1);

  const LocationRecord& glade = levels.location("glade");
  // A location without a map attribute uses its own name as the map.
  EXPECT_EQ(glade.map, "glade");
  EXPECT_EQ(glade.levels.at(0).background, "grass");
  EXPECT_FLOAT_EQ(levels.survival_time(), 90.0f);
  // The attribute is in minutes and the result in seconds: 20 * 60 = 1200.
  EXPECT_FLOAT_EQ(levels.survival_enable_time(), 1200.0f);
}

TEST_F(LevelsDescriptionTest, LookupsOfMissingLocationsAndLevelsThrow) {
  // EXPECT_THROW checks just the type, so the inner handler compares the message first and throws
  // the exception on to it.
  EXPECT_THROW(
      {
        try {
          levels.location("nowhere");
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "Location not exist");
          throw;
        }
      },
      std::runtime_error);
  EXPECT_THROW(levels.level_count("nowhere"), std::runtime_error);
  // Wood has three levels, so 3 is the first index past the end and -1 the last before the start.
  for (int32_t index : {3, -1}) {
    try {
      levels.level("wood", index);
      ADD_FAILURE() << index;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Level not exist") << index;
    }
  }
  EXPECT_THROW(levels.level("nowhere", 0), std::runtime_error);
}

// The file does describe a survival location with a level, but without a boards element no
// location is read. The times are still taken: 2 minutes become 120 seconds.
TEST(LevelsDescription, WithoutBoardsOnlyTheSurvivalTimeIsRead) {
  kite_test::InTempFolder folder;
  ASSERT_TRUE(kite_test::WriteFile("levels.xml", R"(<root><survival_time time="7" enable_min="2"/>
    <survival><survival><level mode="survival"/></survival></survival></root>)"));
  const LevelsDescription levels = load_levels_description("root/survival", "levels.xml");
  EXPECT_TRUE(levels.locations().empty());
  EXPECT_FLOAT_EQ(levels.survival_time(), 7.0f);
  EXPECT_FLOAT_EQ(levels.survival_enable_time(), 120.0f);

  // A missing file is no error: the description keeps the root it was asked for, has no locations
  // and falls back to 60 and 3000 seconds.
  const LevelsDescription missing = load_levels_description("root/survival", "missing.xml");
  EXPECT_TRUE(missing.locations().empty());
  EXPECT_EQ(missing.root(), "root/survival");
  EXPECT_FLOAT_EQ(missing.survival_time(), 60.0f);
  EXPECT_FLOAT_EQ(missing.survival_enable_time(), 3000.0f);
}

TEST(LevelsDescription, NameListsSplitAtSemicolons) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> tokens;
  };
  // Blanks are dropped after a semicolon but kept at the start of the text and before a semicolon.
  // An empty token between two semicolons counts, while a semicolon at the very end adds nothing.
  const Case cases[] = {
      {"empty", "", {}},
      {"one", "bomb", {"bomb"}},
      {"blanks after a semicolon skipped", "a;  \tb", {"a", "b"}},
      {"blanks before a semicolon kept", "a ;b", {"a ", "b"}},
      {"leading blanks kept", " a", {" a"}},
      {"empty token", "a;;b", {"a", "", "b"}},
      {"trailing semicolon", "a;", {"a"}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_name_list(c.text), c.tokens) << c.name;

  // Starts with a 9 to show that parsing replaces the old contents instead of appending, and that
  // text without a number leaves the list empty.
  std::vector<int32_t> numbers{9};
  parse_int_list(numbers, "5 6");
  EXPECT_EQ(numbers, (std::vector<int32_t>{5, 6}));
  parse_int_list(numbers, "x");
  EXPECT_TRUE(numbers.empty());
}

}  // namespace
