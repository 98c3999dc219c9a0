// The play screen's panels and balloons in the game's own art and layout (the installed
// property file), over the play screen's decoration: the side panels, the gathered vindels and
// the progress column, the puzzle's sample and its zoom, the fairy, the find-pairs board, the
// tutorial balloon, web sparkles over a shipped board and the press-any-key line.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/make_shared.hpp>
#include <memory>
#include <sstream>
#include <string>

#include "DataSkin.h"
#include "PairsWorld.h"
#include "dravo/kite/gui/Control.h"
#include "dravo/kite/gui/Tooltip.h"
#include "dravo/stream.h"
#include "framework/common/DataFolders.h"
#include "framework/graphics/Graphics.h"
#include "game/rules/Bonus.h"
#include "game/rules/BonusStock.h"
#include "game/rules/BoardIniters.h"
#include "game/rules/CellGenerator.h"
#include "game/rules/Game.h"
#include "game/rules/GameStat.h"
#include "game/rules/LevelsDescription.h"
#include "game/view/CellSkin.h"
#include "game/view/DeadLimitControl.h"
#include "game/view/FairyControl.h"
#include "game/view/GameStatControl.h"
#include "game/view/GatheredVindelsControl.h"
#include "game/view/HighlightCoverControl.h"
#include "game/view/MenuButton.h"
#include "game/view/PressAnyKeyToContinueControl.h"
#include "game/view/PuzzleSampleControl.h"
#include "game/view/RemoveSpecCellsProgressControl.h"
#include "game/view/SelectBonusControl.h"
#include "game/view/SlidingBoardControls.h"
#include "game/view/TimeControl.h"
#include "game/view/TooltipWithDagger.h"
#include "platform/base/Rand.h"
#include "support/FileFixtures.h"
#include "support/StreamBytes.h"
#include "tests/game/view/ViewLevel.h"

namespace view_test {
namespace {

using dravo::math::Dimensions2;
using dravo::math::Point2;

// Draws the play screen's panels over its decoration into an 800 x 600 image and compares each
// picture with a stored golden one. A test adds its controls to the shared root, brings them to a
// fixed state through their setters or timed updates, and calls frame(), which paints the
// decoration first and the root's controls over it. Balloons that are not drawn through the root
// go onto the finished image with draw_over(). A picture can only repeat if the random seed, the
// time steps and the shipped property and level files stay the same.
class PanelGoldens : public DataSkinTest {
 protected:
  void SetUp() override {
    DataSkinTest::SetUp();
    // A skip in the base SetUp() only leaves that function, so this one must stop by itself before
    // it goes on without the data.
    if (IsSkipped()) return;
    // Restarts the random sequence, so whatever draws on it while a picture is built gets the same
    // numbers in each run.
    crt::srand(1);
    root.set_size(Dimensions2<int>(800, 600));
  }
  // The decoration with the root's controls over it.
  std::unique_ptr<Kite::MemoryImage> frame() {
    std::unique_ptr<Kite::MemoryImage> image(new Kite::MemoryImage());
    image->Create(800, 600);
    image->Clear();
    Kite::Graphics g(image.get());
    g.DrawImage(dravo::kite::Skin::instance()->image("root/game/decor"), 0, 0);
    root.draw_to(&g, 0, 0);
    return image;
  }
  // A tooltip drawn as the screen shows it: at the point, over the rest.
  static void draw_over(Kite::MemoryImage& image, dravo::kite::Control& tip, int x, int y) {
    Kite::Graphics g(&image);
    tip.draw_to(&g, x, y);
  }

  // As a fixture member it outlives the controls that a test body declares and adds to it.
  dravo::kite::Control root;
};

TEST_F(PanelGoldens, SidePanels) {
  rules_test::TestGame game;
  CellSkin skin("classic", "simple", {150, 55}, {425, 500});
  // Eleven identical rows of eight cells; the letters are fixed, so no generator decides what the
  // board shows.
  ViewLevel level(game, rules_test::make_board(std::vector<std::string>(11, "ABCDEABC")), skin);
  SlidingBoardControls board(root, level.attach(), skin, false, false);
  DeadLimitControl gauge("root/dead_limit_control", 5, 3);
  root.add_child(gauge);
  TimeControl clock("root/levels/survival/time");
  clock.set_time(65.0f);
  root.add_child(clock);
  GameStat stat(game);
  stat.add_points(12345);
  GameStatControl points("root/game_stat", stat);
  root.add_child(points);
  BonusStock stock;
  const CutBonus cut;
  const HealAllBonus heal;
  const WhirlBonus whirl;
  // The casts give the braced list one element type; three different derived pointers would not
  // deduce one.
  for (const Bonus* bonus : {static_cast<const Bonus*>(&cut), static_cast<const Bonus*>(&heal),
                             static_cast<const Bonus*>(&whirl)})
    stock.set_progress(*bonus, 0.4f);
  // Heal gets progress but no add(), so the picture holds a bonus with nothing added beside one
  // with two and one with one.
  stock.add(cut, 2);
  stock.add(whirl, 1);
  SelectBonusControl bonuses(&root, "root/select_bonus_control", stock, board.board_control());
  dravo::vindels::MenuButton menu(&root, "root/game/menu_button");
  std::unique_ptr<Kite::MemoryImage> image = frame();
  const Point2<int> area = gauge.tooltip_area().absolute_position();
  // Drawn after frame(), since a balloon painted earlier would lie under the panels.
  draw_over(*image, *gauge.tooltip_area().tooltip(), area.x + 20, area.y + 30);
  EXPECT_TRUE(matches_golden(*image, "panels_side"));
}

TEST_F(PanelGoldens, GatheredVindelsAndProgress) {
  CellSkin skin("classic", "simple", {150, 55}, {425, 500});
  {
    // The block ends this control's life before the progress column joins the same root for the
    // second picture.
    GatheredVindelsControl gathered("root/gathered_vindels_control", skin);
    root.add_child(gathered);
    gathered.set_limit(10);
    // Kind 0 stays at nothing and kind 1 reaches 5 of 10, while kinds 2 to 7 are completed without
    // add_kind(), so open, half-filled and complete kinds share one picture.
    gathered.add_kind(0);
    gathered.add_kind(1);
    gathered.add_gathered(1, 5);
    for (int32_t kind = 2; kind < 8; ++kind) gathered.complete_kind(kind);
    EXPECT_TRUE(matches_golden(*frame(), "panels_gathered"));
  }
  RemoveSpecCellsProgressControl progress("root/remove_spec_cell_progress", &skin);
  root.add_child(progress);
  progress.set_total(20);
  // With 20 cells over eight slots each slot stands for 2.5, so 7 cells fill two slots and 0.8 of
  // the third.
  progress.set_count(7);
  progress.set_cover_picture(dravo::vindels::cover_web);
  EXPECT_TRUE(matches_golden(*frame(), "panels_progress"));
}

TEST_F(PanelGoldens, PuzzleSampleAndItsZoom) {
  const LevelsDescription levels = load_levels_description("root/adventure", "xml/levels.xml");
  const LevelRecord& puzzle = levels.level("fairy_glade", 2);
  // Stops here if the shipped level is no longer a puzzle, rather than failing later on a
  // confusing picture.
  ASSERT_EQ(puzzle.mode, "puzzle");
  const BoardRecord& stripes = puzzle.puzzle_map;
  CellSkin skin("classic", "simple", {150, 55}, {425, 500});
  PuzzleSampleControl sample("root/puzzle_sample_control", stripes, skin);
  root.add_child(sample);
  EXPECT_TRUE(matches_golden(*frame(), "puzzle_sample"));
  sample.show_sample();
  // The zoom runs for one second and only once show_sample() has started it, so this step stops it
  // halfway.
  sample.update(0.5f);
  EXPECT_TRUE(matches_golden(*frame(), "puzzle_zoom_half"));
}

TEST_F(PanelGoldens, FairyWithTwoBindsReleased) {
  FairyControl fairy("root/fairy", "red");
  root.add_child(fairy);
  kite_test::StreamBytes record;
  // A saved fairy written by hand: three 32-bit integers, the last of them 6 to match the six
  // one-byte flags after it.
  record.i32(0).i32(0).i32(6);
  // The zeros at places 0 and 3 are the two released binds. Each flag goes in as a string of
  // explicit length 1, because a zero byte would end a plain C string.
  for (char shown : {0, 1, 1, 0, 1, 1}) record.raw(std::string(1, shown));
  std::stringbuf bytes(record, std::ios_base::in | std::ios_base::binary);
  dravo::io::IStream in(&bytes);
  fairy.read(in);
  // A record that read() could not take in whole must not reach the picture.
  ASSERT_TRUE(in.good());
  fairy.update_animation(0.3f);
  EXPECT_TRUE(matches_golden(*frame(), "fairy_two_binds_released"));
}

TEST_F(PanelGoldens, PairsOneOpenOneTurning) {
  kite_test::InTempFolder folder;
  // Sends what the game writes to the temporary folder instead of a player's own.
  Kite::SetWritableDataFolder(folder.path() + "/user/");
  bool cheats = false;
  PairsPresentation presentation(root, cheats);
  {
    // The block destroys the game while its presentation and the temporary folder setting are
    // still in place.
    Game game("adventure", presentation, "xml/levels.xml");
    // Seeded again right before the level is made, so numbers used up by the setup above cannot
    // change the deal.
    crt::srand(1);
    ASSERT_TRUE(game.make_level_current("berry_thicket", 2));
    game.level()->attach_controls();
    // The cast is unchecked and holds only while this shipped level is a find-pairs one.
    FindPairsLevel& level = static_cast<FindPairsLevel&>(*game.level());
    FindPairsControl& board = *presentation.pairs->control;
    level.logic().click_spot(level.spot_at(1, 1));
    // 40 steps of 0.032 make 1.28 seconds, enough for the first card to finish turning; the 4
    // steps after the second click make 0.128 and leave that card in mid-turn, which the assertion
    // below confirms.
    for (int i = 0; i < 40; ++i) board.update(0.032f);
    level.logic().click_spot(level.spot_at(2, 2));
    for (int i = 0; i < 4; ++i) board.update(0.032f);
    ASSERT_NE(board.turning(2, 2), nullptr);
    EXPECT_TRUE(matches_golden(*frame(), "pairs_one_open_one_turning"));
    game.clear_current_level();
  }
  Kite::SetWritableDataFolder("");
}

TEST_F(PanelGoldens, DaggerBalloonPlainAndMirrored) {
  std::unique_ptr<Kite::MemoryImage> image = frame();
  const auto plain = make_tooltip_with_dagger(dravo::kite::Skin::instance()->text("root/tutorial/@bomb"), [] {});
  place_tooltip_control(*plain->tooltip, 500, 400, 15);
  const auto mirrored = make_tooltip_with_dagger(dravo::kite::Skin::instance()->text("root/tutorial/@bomb"), [] {});
  // So near the top left corner the balloon has to flip both ways, unlike the one at (500, 400).
  place_tooltip_control(*mirrored->tooltip, 60, 40, 15);
  ASSERT_TRUE(mirrored->tooltip->is_flipped_horizontally() && mirrored->tooltip->is_flipped_vertically());
  for (const auto& balloon : {plain, mirrored}) {
    const Point2<int> at = balloon->tooltip->position();
    draw_over(*image, *balloon->tooltip, at.x, at.y);
  }
  EXPECT_TRUE(matches_golden(*image, "balloons_with_dagger"));
}

TEST_F(PanelGoldens, WebSparklesOnAShippedBoard) {
  const LevelsDescription levels = load_levels_description("root/adventure", "xml/levels.xml");
  const LevelRecord& record = levels.level("polyana_06", 1);
  ASSERT_EQ(record.mode, "clear_web");
  CellSkin skin(record.vindels_set, record.skin_size_set, {record.board.position_x, record.board.position_y},
                {record.board.dimensions_width, record.board.dimensions_height});
  SimpleCellGenerator generator(record);
  Board board;
  WebBoardIniter(record, generator).init(board);
  rules_test::TestGame game;
  ViewLevel level(game, board, skin);
  SlidingBoardControls controls(root, level.attach(), skin, false, false);
  controls.show();
  HighlightWebControl sparkles(&root, level);
  sparkles.start(3.0f);
  // One step as long as the time given to start() brings the sparkles out; the five short steps
  // below then move them on by 0.16 seconds.
  sparkles.update(3.0f);
  ASSERT_GT(sparkles.sparkles(), 0u);
  for (int i = 0; i < 5; ++i) sparkles.update(0.032f);
  const std::unique_ptr<Kite::MemoryImage> shown = frame();
  EXPECT_TRUE(matches_golden(*shown, "web_sparkles"));
  dravo::kite::Input input;
  dravo::kite::SelectPressEvent press(input);
  sparkles.handle(press);
  const std::unique_ptr<Kite::MemoryImage> plain = frame();
  // No update runs between the two frames, so only the press can make them differ. This also
  // proves that the golden picture really contains sparkles.
  EXPECT_FALSE(std::equal(shown->GetPixels(), shown->GetPixels() + shown->PixelCount(), plain->GetPixels()))
      << "the sparkles show";
}

TEST_F(PanelGoldens, PressAnyKeyHalfway) {
  PressAnyKeyToContinueControl press(root);
  // The phase reached here depends on the dp value in the property file, so changing it there
  // changes this picture.
  press.update(0.5f);
  EXPECT_TRUE(matches_golden(*frame(), "press_any_key_half"));
}

}  // namespace
}  // namespace view_test
