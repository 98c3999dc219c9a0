// The find-pairs board: clicks on spots, the turns it plays for the rules, the points of found
// pairs, its drawing, and the layout tool with cheats on.
#include "game/view/FindPairsControl.h"

#include <gtest/gtest.h>

#include "PairsWorld.h"
#include "PanelFixture.h"
#include "dravo/kite/gui/AnimationSpot.h"
#include "framework/common/DataFolders.h"
#include "game/rules/DragManager.h"
#include "game/rules/FindPairsLevel.h"
#include "game/rules/Game.h"
#include "game/rules/GameStat.h"
#include "game/view/FloatStringForSubmitController.h"
#include "platform/base/Rand.h"
#include "tests/game/rules/LevelFakes.h"

namespace dravo {
namespace vindels {
namespace {

using view_test::Point2;

// The tests play a real game of one level, 4 spots by 2, by sending events to its board control. A
// press reaches the rules, which have the control play a turn, and the spot counts as open when
// that turn ends, so updates must come between a press and its outcome. Points are read from the
// presentation's journal and from the statistics of the level and the game. The pictures are plain
// colours, so one pixel tells what was drawn on top.
const uint32_t kBack = 0xFF202020u, kClosed = 0xFF0000C0u, kDecor = 0xFFC0C000u, kFound = 0xFF00E000u;

// Spots of 30 x 30 from (200, 120); turns of two frames over 0.2 s; the decoration 34 x 34 at
// the live offset -2, -2.
class FindPairsTest : public view_test::PanelTest {
 protected:
  FindPairsTest()
      : closed(kite_test::SolidImage(30, 30, kClosed)),
        decor(kite_test::SolidImage(34, 34, kDecor)),
        turn(kite_test::BandedImage(60, 30, 0xFFFFFFFFu, 0xFF808080u)),
        font(kite_test::MakeTestFont()),
        presentation(screen, cheats) {
    turn->mNumCols = 2;
    add_image("root/find_pairs_skin/simple/closed", closed.get());
    add_image("root/find_pairs/pair_decor", decor.get());
    std::string rotations;
    for (int n = 0; n < 8; ++n) {
      // The pictures in play differ in their green, from 0xFF002000 for n0 and 0xFF004000 for n1
      // to 0xFF008000 for n3.
      faces.push_back(kite_test::SolidImage(30, 30, 0xFF000000u | static_cast<uint32_t>(0x20 * (n + 1)) << 8));
      add_image("root/find_pairs_skin/simple/opened/n" + std::to_string(n), faces.back().get());
      add_image("root/find_pairs_skin/simple/rotate/n" + std::to_string(n), turn.get());
      rotations += "<n" + std::to_string(n) + R"( play_time="0.2"/>)";
    }
    add_image("root/find_pairs_skin/simple/found/n0", found.get());
    add_font("root/float_points/font", font.get());
    load("<root><find_pairs_skin><simple><rotate>" + rotations + "</rotate></simple></find_pairs_skin></root>");
    preset("root/find_pairs", "decor_offset", "-2; -2");
    // The game is built by its member initializer before this body runs, so the file is there in
    // time for make_level_current, not for the game's constructor.
    kite_test::WriteFile("levels.xml", R"(<root><boards><screen width="0" height="0"/></boards>
      <adventure board="screen" vindels_count="8"><meadow><level mode="find_pairs" board_dim="4, 2"/></meadow></adventure></root>)");
    Kite::SetWritableDataFolder(folder.path() + "/user/");
    screen.set_size(view_test::Dimensions2<int>(800, 600));
    // Seeded before the level is made, although the pictures it deals are replaced at the end.
    crt::srand(1);
    EXPECT_TRUE(game->make_level_current("meadow", 0));
    game->level()->attach_controls();
    // Pairs side by side: 0 0 1 1 over 2 2 3 3.
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t c = 0; c < 4; ++c) level().spot_at(c, r)->set_picture(r * 2 + c / 2);
  }
  ~FindPairsTest() override {
    // The level and the game go first, while the writable folder still points into the test's own,
    // and the members they use are still alive.
    game->clear_current_level();
    game.reset();
    Kite::SetWritableDataFolder("");
  }
  // The unchecked cast rests on the mode "find_pairs" in the level file above.
  FindPairsLevel& level() { return static_cast<FindPairsLevel&>(*game->level()); }
  FindPairsControl& board() { return *presentation.pairs->control; }
  // A left press at the centre of a spot, then updates until nothing turns.
  void click(int32_t column, int32_t row) {
    // The spots start at (200, 120) and are 30 wide and high, so the centre is 15 further on:
    // column 3, row 1 is pressed at (305, 165).
    send<kite::SelectPressEvent>(board(), 215 + 30 * column, 135 + 30 * row);
    settle();
  }
  void settle() {
    // These 3 s are far more than a turn of 0.2 s, which leaves room for both spots of a mismatch
    // to turn back as well.
    for (int i = 0; i < 30; ++i) board().update(0.1f);
  }
  std::vector<std::string> floats() {
    std::vector<std::string> out;
    // Keeps the journal's lines for floated pictures; 6 is the length of the prefix "image ".
    for (const std::string& line : presentation.view->presentation.journal)
      if (line.compare(0, 6, "image ") == 0) out.push_back(line);
    return out;
  }

  std::unique_ptr<Kite::MemoryImage> closed, decor, turn;
  std::unique_ptr<Kite::MemoryImage> found = kite_test::SolidImage(30, 30, kFound);
  std::vector<std::unique_ptr<Kite::MemoryImage>> faces;
  std::unique_ptr<Kite::ImageFont> font;
  view_test::Control screen;
  // Declared before the presentation, which is built with it; a test that changes it later expects
  // the board to follow.
  bool cheats = false;
  view_test::PairsPresentation presentation;
  // Declared last, because it is built from the presentation and must not outlive it.
  std::unique_ptr<Game> game{new Game("adventure", presentation, "levels.xml")};
};

TEST_F(FindPairsTest, APressOnASpotOpensItWithATurn) {
  EXPECT_EQ(board().size(), view_test::Dimensions2<int>(800, 600)) << "over the whole parent";
  EXPECT_FALSE(send<kite::SelectPressEvent>(board(), 10, 10)) << "never handled";
  EXPECT_EQ(board().last_hit_column(), -1);
  EXPECT_EQ(level().statistics().moves, 0) << "outside every spot: nothing clicked";

  // The control remembers Alt from the key events, so it counts as held until the release below.
  send<kite::KeyPressEvent>(board(), 0, 0, nullptr, FindPairsControl::kAltKey, 0);
  send<kite::SelectPressEvent>(board(), 215, 135);
  EXPECT_EQ(board().turning(0, 0), nullptr) << "Alt held: no click";
  send<kite::KeyReleaseEvent>(board(), 0, 0, nullptr, FindPairsControl::kAltKey);

  view_test::Control other;
  send<kite::SelectPressEvent>(board(), 215, 135, &other);
  EXPECT_EQ(board().turning(0, 0), nullptr) << "a press another control handled";

  // The last pixel of the spot, which spans x 200 to 229 and y 120 to 149.
  send<kite::SelectPressEvent>(board(), 229, 149);
  EXPECT_EQ(board().last_hit_column(), 0);
  kite::AnimationSpot* turning = board().turning(0, 0);
  ASSERT_NE(turning, nullptr);
  EXPECT_TRUE(turning->is_playing());
  EXPECT_EQ(turning->position(), Point2<int>(200, 120));
  EXPECT_EQ(level().statistics().moves, 1);
  send<kite::SelectPressEvent>(board(), 230, 135);
  EXPECT_EQ(board().last_hit_column(), 1) << "the right edge belongs to the next spot";
  // Half of the 0.2 s turn; the next update takes it to 0.25 s, past its end.
  board().update(0.1f);
  EXPECT_EQ(level().spot_at(0, 0)->open(), 0) << "still turning";
  board().update(0.15f);
  EXPECT_EQ(board().turning(0, 0), nullptr) << "emptied when it ends";
  EXPECT_EQ(level().spot_at(0, 0)->open(), 1) << "reported opened";
}

TEST_F(FindPairsTest, FoundPairsScoreByTheStreakAndAMismatchClosesBoth) {
  GameStat& stat = game->game_stat();
  // Points are compared as a difference, so the test does not depend on what the game starts with.
  const int32_t before = stat.points();
  click(0, 0);
  click(1, 0);  // a pair: 50 a spot
  click(2, 0);
  click(3, 0);  // a second in a row: 100 a spot
  click(0, 1);
  click(3, 1);  // a mismatch: both close again
  EXPECT_EQ(level().spot_at(0, 1)->open(), 0);
  EXPECT_EQ(level().spot_at(3, 1)->open(), 0);
  // The mismatch has ended the streak, so this pair scores like the first one and not 150 or 100 a
  // spot.
  click(0, 1);
  click(1, 1);  // 50 again
  // The test font has no plus: "50" is 12 pixels wide, "100" 18.
  const std::vector<std::string> expected{"image 12 at 215,135", "image 12 at 245,135", "image 18 at 275,135",
                                          "image 18 at 305,135", "image 12 at 215,165", "image 12 at 245,165"};
  EXPECT_EQ(floats(), expected) << "+50 and +100 floating from the spots' centres";
  EXPECT_EQ(level().statistics().points, 2 * 50 + 2 * 100 + 2 * 50);
  // Three pairs give 100 + 200 + 100; the mismatch neither adds nor takes points.
  EXPECT_EQ(stat.points() - before, 400);
  // Four presses for the first two pairs, two for the mismatch and two for the last pair; closing
  // the mismatched spots adds none.
  EXPECT_EQ(level().statistics().moves, 8) << "one move a spot opened";
}

TEST_F(FindPairsTest, DrawsTheDecorationUnderClosedAndOverOpenSpots) {
  click(0, 0);
  kite_test::Canvas canvas(800, 600, kBack);
  board().draw(&canvas.graphics());
  // Spot (1, 0) begins at x 230 and the open spot's decoration ends at 231, so x 235 shows what
  // this spot itself has on top.
  EXPECT_TRUE(view_test::PixelNear(canvas.pixel(230 + 5, 120 + 5), kClosed)) << "a closed spot over its decoration";
  EXPECT_TRUE(view_test::PixelNear(canvas.pixel(230 - 1, 120 - 1), kDecor)) << "the decoration peeks out";
  EXPECT_TRUE(view_test::PixelNear(canvas.pixel(200 + 5, 120 + 5), kDecor)) << "over the open spot";
  // The first pixel of the decoration, 200 - 2 and 120 - 2; one further left must still be
  // background.
  EXPECT_TRUE(view_test::PixelNear(canvas.pixel(198, 118), kDecor)) << "the decoration from the offset -2, -2";
  EXPECT_TRUE(view_test::PixelNear(canvas.pixel(197, 118), kBack));
}

// A found pair shows its found face (picture 0 has one); a spot only opened, its opened face;
// a found pair of a picture without a found face, its opened face.
TEST_F(FindPairsTest, FoundPairsShowTheirFoundFaces) {
  // The offset is read live, so the decoration of spot (0, 0) now lands at (600, 520), well clear
  // of the spots, which end at x 319 and y 179.
  edit("root/find_pairs", "decor_offset", "400; 400");  // the decoration out of the way
  click(0, 0);
  click(1, 0);
  click(2, 0);
  click(3, 0);
  // The fifth press opens a spot of picture 2 whose partner stays closed, so it is open without
  // being found.
  click(0, 1);
  kite_test::Canvas canvas(800, 600, kBack);
  board().draw(&canvas.graphics());
  EXPECT_TRUE(view_test::PixelNear(canvas.pixel(215, 135), kFound));
  EXPECT_TRUE(view_test::PixelNear(canvas.pixel(245, 135), kFound));
  EXPECT_TRUE(view_test::PixelNear(canvas.pixel(275, 135), faces[1]->GetPixels()[0])) << "found, no found face";
  EXPECT_TRUE(view_test::PixelNear(canvas.pixel(215, 165), faces[2]->GetPixels()[0])) << "open, not found yet";
}

TEST_F(FindPairsTest, TheRulesLoseTheirHandlersWithTheBoard) {
  // Taken before the detach; the level and its rules live on when the controls are gone.
  FindPairsLogic& logic = level().logic();
  game->level()->detach_controls();
  // Drops the sounds recorded so far, so that whatever is in the list afterwards comes from the
  // click below.
  presentation.played.clear();
  logic.click_spot(level().spot_at(0, 0));
  EXPECT_TRUE(presentation.played.empty()) << "no open handler is left, so nothing turns or sounds";
}

TEST_F(FindPairsTest, WithCheatsTheLayoutToolMovesAndOutlinesSpots) {
  click(0, 0);
  const int32_t moves = level().statistics().moves;
  // Alt stays down for the rest of the test: it keeps presses from opening spots and, with cheats
  // on, gives them to the layout tool.
  send<kite::KeyPressEvent>(board(), 0, 0, nullptr, FindPairsControl::kAltKey, 0);
  send<kite::SelectPressEvent>(board(), 245, 135);
  send<kite::SelectReleaseEvent>(board(), 245, 135);
  EXPECT_FALSE(level().is_spot_selected(level().spot_at(1, 0))) << "cheats off: no layout tool";

  cheats = true;
  // Repeats the press from before with cheats on, at the centre of spot (1, 0), then drags by (10,
  // 5), which takes the spot from x 230 to 240.
  send<kite::SelectPressEvent>(board(), 245, 135);
  send<kite::PositionEvent>(board(), 255, 140, nullptr, math::Vector2<int>(10, 5));
  send<kite::SelectReleaseEvent>(board(), 255, 140);
  EXPECT_TRUE(level().is_spot_selected(level().spot_at(1, 0)));
  EXPECT_EQ(level().skin().spot_position(1, 0).x, 240) << "dragged 10 right";
  EXPECT_EQ(level().statistics().moves, moves) << "Alt held: no spot opened";
  kite_test::Canvas canvas(800, 600, kBack);
  board().draw(&canvas.graphics());
  // The top left corner of the spot after the drag, 230 + 10 and 120 + 5.
  EXPECT_TRUE(view_test::PixelNear(canvas.pixel(240, 125), 0xFFFF0000u)) << "the selected spot outlined in red";
  cheats = false;
  DragManager::instance().press(0, 0);  // leaves nothing selected for the tests after
  DragManager::instance().release();
}

// The route the points take: the board's floating strings take a ready picture.
TEST(FloatImage, TheSubmitDisplayFloatsAReadyPicture) {
  const rules_test::FakeGeometry geometry;
  const auto strings = boost::make_shared<FloatStringForSubmitController>(geometry);
  // The pictures are added through the interface, while the chains are counted on the concrete
  // controller.
  SubmitDisplay& display = *strings;
  // Ownership passes from the unique pointer to a shared one, as the same picture is floated twice
  // below.
  const boost::shared_ptr<Kite::Image> picture(kite_test::SolidImage(12, 7, 0xFFFFFFFFu).release());
  const ScreenPoint end{100, 250};
  display.add_float_image(picture, {100, 300}, &end);
  // Without an end the picture still gets a chain of its own, which makes the two counted below.
  display.add_float_image(picture, {200, 300}, nullptr);
  EXPECT_EQ(strings->chains().size(), 2u);
  EXPECT_FALSE(display.is_idle());
}

}  // namespace
}  // namespace vindels
}  // namespace dravo
