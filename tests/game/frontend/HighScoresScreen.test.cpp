// The high scores screen: the two tables with the new entry marked or the score below its
// table, the in-game icons, live layout and closing.
#include "game/frontend/HighScoresScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dravo/kite/KitePropertyHolder.h"
#include "dravo/kite/gui/TextTooltip.h"
#include "dravo/properties/Property.h"
#include "framework/graphics/Graphics.h"
#include "game/frontend/ScoreTable.h"
#include "platform/sdl/Keys.h"
#include "platform/sdl/Messages.h"
#include "dravo/kite/gui/StaticText.h"
#include "tests/dravo/kite/gui/GuiFixtures.h"
#include "support/RecordingFont.h"
#include "tests/game/frontend/ScreenAppFixture.h"

namespace frontend_test {
namespace {

using namespace dravo::vindels;
using Lines = std::vector<std::string>;

// The texts ask for rows starting at (60, 110), points ending 260 further right, rows 30 apart and
// the right table 340 further right. The right names thus start at x 400, and points end at 320 on
// the left and 660 on the right.
const char kSkin[] =
    "<root><highscores position=\"50, 50\" dimensions=\"700, 500\">"
    "<ok position=\"300, 440\" dimensions=\"100, 30\"/>"
    "<first_line position=\"60, 110\" offset=\"260, 30\" right_side_x_offset=\"340\"/>"
    "<line color=\"10, 10, 10\"/><selected_line color=\"200, 0, 0\"/><out_line position=\"60, 420\"/>"
    "<adventure_header position=\"190, 50\"/><survival_header position=\"530, 50\"/>"
    "</highscores></root>";
const char kTexts[] =
    "<root><headers adventure_header=\"Adventure\" survival_header=\"Survival\"/>"
    "<highscores out_line=\"Your score\"/><buttons><ok label=\"OK\"/></buttons>"
    "<tooltips in_game=\"Still playing\"/></root>";
// These repeat the colours of line and selected_line in kSkin. The tests tell plain rows from
// marked ones by colour alone, so the two must stay different and equal to the skin's.
const Kite::Color kLine(10, 10, 10);
const Kite::Color kSelected(200, 0, 0);

class HighScoresTest : public ScreenAppFixture {
 protected:
  // Fonts and images are registered before the skin loads "Common", which looks them up by these
  // paths. The score tables are reset to files in the test's own folder before the entries go in,
  // so nothing from another test shows up in the rows.
  HighScoresTest() {
    resources.AddFont("Common", "root/highscores/font", &table_font);
    resources.AddFont("Common", "root/header/font", &header_font);
    resources.AddFont("Common", "root/tooltips/tooltip/font", &header_font);
    resources.AddImage("Common", "root/highscores/in_game", icon.get());
    resources.AddImage("Common", "root/tooltips/tooltip", frame_image.get());
    load_skin(kSkin, kTexts).load_resources("Common");
    reset_score_tables(folder->path() + "/profiles", folder->path() + "/none.xml");
    for (const ScoreEntry& e : {ScoreEntry{"Ann", 500, true}, ScoreEntry{"Bob", 400, false}, {"Cid", 300, true}})
      score_table("adventure").enter(e);
    // Ten digits still fit a signed 32-bit score, whose limit is 2147483647, and make the widest
    // points column: 100 pixels at 10 a digit, so it starts at 560.
    for (const ScoreEntry& e : {ScoreEntry{"Dora", 2000000000, false}, ScoreEntry{"Eve", 800, true},
                                ScoreEntry{"Fay", 700, false}, ScoreEntry{"Gus", 600, false}})
      score_table("survival").enter(e);
  }
  // The score tables outlive a single test, so they are reset here too and leave no entries for
  // the next one.
  ~HighScoresTest() override { reset_score_tables(); }

  // What one draw of the screen writes in each colour.
  void draw_screen(HighScoresScreen& screen) {
    // The recording is cleared first, so a test that draws several times compares the last frame
    // only.
    table_font.draws.clear();
    Kite::Graphics g(&canvas);
    screen.draw(&g);
  }

  // Only the table's text goes through this font. The headers and the tooltip use header_font,
  // which keeps their text out of the compared rows.
  kite_test::RecordingFont table_font;
  kite_test::RecordingFont header_font;
  std::unique_ptr<Kite::MemoryImage> icon = kite_test::SolidImage(16, 20, 0xFF00FF00u);
  std::unique_ptr<Kite::MemoryImage> frame_image = kite_test::SolidImage(30, 30, 0xFFFFFFFFu);
};

// Rows start at y 110 and 30 apart, baselines 8 below; names at x 60 (left) and 400 (right),
// points right-aligned at 260 from there.
const Lines kLeftRows{"60,118 Ann", "290,118 500", "60,148 Bob", "290,148 400", "60,178 Cid", "290,178 300"};
const Lines kRightRows{"400,118 Dora",   "560,118 2000000000", "400,148 Eve", "630,148 800",
                       "400,178 Fay",    "630,178 700",        "400,208 Gus", "630,208 600"};

// Takes a by value and appends to that copy, so the shared constants stay as they are. The order
// matters: the left table is drawn before the right one.
Lines joined(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(HighScoresTest, FromTheMenuNothingIsMarked) {
  // An empty table name with index and score of -1 stands for no new entry, so neither a row nor a
  // line below the tables is in the selected colour.
  HighScoresScreen screen(*app, "", -1, -1);
  draw_screen(screen);
  EXPECT_EQ(table_font.drawn_in(kLine), joined(kLeftRows, kRightRows));
  EXPECT_TRUE(table_font.drawn_in(kSelected).empty());
}

TEST_F(HighScoresTest, TheNewEntrysRowIsMarkedInItsTableOnly) {
  // The index counts from 0, so 3 is Gus in the fourth row, at 110 + 3 * 30 = 200 and baseline
  // 208. The seven rows write 14 strings, and two of them move to the selected colour, which
  // leaves 12.
  HighScoresScreen screen(*app, "survival", 3, 600);
  draw_screen(screen);
  EXPECT_EQ(table_font.drawn_in(kSelected), (Lines{"400,208 Gus", "630,208 600"})) << "the fourth right row";
  EXPECT_EQ(table_font.drawn_in(kLine).size(), 12u) << "no line below the table";
}

TEST_F(HighScoresTest, AScoreOffTheTableIsShownBelowIt) {
  // Index -1 with a real score means it missed the table. "42" is 20 pixels wide and ends at 320,
  // so it starts at 300. The right table's line is shifted by the same 340 as its rows: 400 for
  // the text, and 650 for the single digit ending at 660.
  HighScoresScreen left(*app, "adventure", -1, 42);
  draw_screen(left);
  EXPECT_EQ(table_font.drawn_in(kSelected), (Lines{"60,428 Your score", "300,428 42"}));
  EXPECT_EQ(table_font.drawn_in(kLine), joined(kLeftRows, kRightRows));

  reset_score_tables(folder->path() + "/empty", folder->path() + "/none.xml");
  HighScoresScreen empty(*app, "survival", -1, 7);
  draw_screen(empty);
  EXPECT_TRUE(table_font.drawn_in(kLine).empty()) << "empty tables draw no rows";
  EXPECT_EQ(table_font.drawn_in(kSelected), (Lines{"400,428 Your score", "650,428 7"}));
}

// A name as wide as the column is cut by the font's measure to the room left of its points.
TEST_F(HighScoresTest, ALongNameKeepsLeftOfItsPoints) {
  // 200 is the lowest score on the left, so it becomes the fourth row, and 2100000000 tops the
  // right table and pushes Dora to its second row. Each row writes name and points, so the left
  // table fills rows[0] to rows[7] and the right one starts at rows[8].
  score_table("adventure").enter(ScoreEntry{std::string(25, 'W'), 200, false});
  score_table("survival").enter(ScoreEntry{std::string(25, 'W'), 2100000000, false});
  HighScoresScreen screen(*app, "", -1, -1);
  draw_screen(screen);
  const Lines rows = table_font.drawn_in(kLine);
  // Left: "200" ends at 60 + 260, from 290; 8 pixels apart, 222 for the name, 21 characters
  // and the ellipsis (10 each). Right: the points from 560, 152 for 14 and the ellipsis.
  EXPECT_EQ(rows[6], "60,208 " + std::string(21, 'W') + "\x85");
  EXPECT_EQ(rows[7], "290,208 200");
  EXPECT_EQ(rows[8], "400,118 " + std::string(14, 'W') + "\x85");
  EXPECT_EQ(rows[9], "560,118 2100000000");
  EXPECT_EQ(rows[10], "400,148 Dora") << "a name that fits stays whole";
}

TEST_F(HighScoresTest, EveryInGameEntryHasOneIconLeftOfItsNameFromTheStart) {
  HighScoresScreen screen(*app, "", -1, -1);
  // Kept as a reference, so the checks after later draws read the screen's current icons and not a
  // copy. The icons come left table first, then top to bottom: Ann, Cid, Eve.
  const auto& icons = screen.in_game_icons();
  ASSERT_EQ(icons.size(), 3u) << "made with the screen, before any draw";
  // 16 wide and 7 pixels left of the name, centred on the 12-pixel row.
  const dravo::math::Point2<int> at[] = {{37, 106}, {37, 166}, {377, 136}};
  // Ann's icon is at 60 - 7 - 16 = 37 and 110 + 6 - 10 = 106. Cid is two rows lower at 166, and
  // Eve is in the second right row at 400 - 23 = 377 and 136.
  for (size_t i = 0; i < icons.size(); ++i) {
    EXPECT_EQ(icons[i]->position(), at[i]) << i;
    EXPECT_EQ(icons[i]->parent(), &screen.control());
    auto tooltip = boost::dynamic_pointer_cast<dravo::kite::TextTooltip>(icons[i]->tooltip());
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(tooltip->text().spot().text(), "Still playing");
  }
  draw_screen(screen);
  draw_screen(screen);
  EXPECT_EQ(screen.in_game_icons().size(), 3u) << "drawing makes none";

  // The rows and their icons follow the layout when it is tuned.
  dravo::kite::KitePropertyHolder("root/highscores").find_property("first_line_pos", "")->set_value("70; 100");
  draw_screen(screen);
  EXPECT_EQ(table_font.drawn_in(kLine)[0], "70,108 Ann");
  // Eve's icon keeps its distance from the moved rows: 70 + 340 - 23 = 387 across and 100 + 30 - 4
  // = 126 down.
  EXPECT_EQ(icons[2]->position(), dravo::math::Point2<int>(387, 126));
}

TEST_F(HighScoresTest, OkEnterAndEscapeClose) {
  dravo::kite::BasicScreen below(screens(), "");
  screens().request_push_screen(below);
  // The 0 is no key: that pass closes the screen with a mouse click on OK instead.
  for (const int key : {w32::VK_RETURN, w32::VK_ESCAPE, 0}) {
    HighScoresScreen screen(*app, "", -1, -1);
    screens().request_push_modal_screen(screen);
    screens().update();
    // The frames let the pushed screen finish showing, since the input is only meaningful once its
    // control is visible.
    for (int i = 0; i < 10; ++i) frame();
    ASSERT_EQ(screens().top_screen(), &screen);
    ASSERT_TRUE(screen.control().is_visible());
    if (key != 0) {
      screens().on_window_message(w32::WM_KEYDOWN, static_cast<uintptr_t>(key), 0);
    } else {
      const dravo::math::Point2<int> ok = screen.ok_button().absolute_position();
      // A mouse message packs y into the high 16 bits and x into the low ones. The 5 pixels added
      // to each put the point inside the button, not on its corner: a button at (350, 490) is
      // clicked at (355, 495).
      const w32::LPARAM at = static_cast<w32::LPARAM>(((ok.y + 5) << 16) | (ok.x + 5));
      screens().on_window_message(w32::WM_MOUSEMOVE, 0, at);
      screens().on_window_message(w32::WM_LBUTTONDOWN, w32::MK_LBUTTON, at);
      screens().on_window_message(w32::WM_LBUTTONUP, 0, at);
    }
    // Closing is only requested by the input and carried out by the updates. It has to be done
    // before the pass ends, as the screen is a local of the loop.
    screens().update();
    screens().update();
    EXPECT_EQ(screens().top_screen(), &below) << key;
  }
}

}  // namespace
}  // namespace frontend_test
