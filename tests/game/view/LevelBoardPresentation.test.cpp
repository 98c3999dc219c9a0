/*
 * Checks that a board engine works through the presentation its level hands out, which supplies
 * the cell views, the floating strings and the current selection. The level returns the
 * presentation by reference, attach() yields the engine's controller, and repeated step() calls
 * then carry the board, its sounds and its strings forward together. Real board controls are also
 * made and destroyed around the same presentation, to show that the selection it reports goes away
 * with them.
 */
#include "game/view/LevelBoardPresentation.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "ViewFixture.h"
#include "dravo/kite/gui/Control.h"
#include "game/rules/EngineFakes.h"
#include "game/view/BoardControl.h"
#include "game/view/BoardView.h"
#include "game/view/FloatStringForSubmitController.h"
#include "game/view/SlidingBoardControls.h"

namespace view_test {
namespace {

// A test level whose board is presented by the game's own parts.
class PresentedLevel : public rules_test::TestLevel {
 public:
  PresentedLevel(rules_test::TestGame& game, Board board, LevelBoardPresentation& presentation)
      : TestLevel(game, std::move(board)), presentation_(presentation) {}
  BoardPresentation& presentation() override { return presentation_; }

 private:
  // Held by reference, so the presentation must outlive the level. Here it belongs to the fixture,
  // while the levels are locals of the tests.
  LevelBoardPresentation& presentation_;
};

class LevelBoardPresentationTest : public ViewSkinFixture {
 protected:
  LevelBoardPresentationTest() : ViewSkinFixture("", R"(<submit_string l3="fine"/>)") {}
  // Declared before the presentation, which is built from it.
  rules_test::TestGame game;
  LevelBoardPresentation presentation{
      std::make_unique<CellSkin>("test", "simple", ScreenPoint{100, 50}, ScreenSize{400, 300}), game};
};

TEST_F(LevelBoardPresentationTest, TheBoardRunsOnTheGamesOwnViewsAnimationsAndFloatingStrings) {
  PresentedLevel level(game, make_board({"AAAB", "BCDC", "DBCD"}), presentation);
  BoardController& engine = level.attach();
  EXPECT_NE(dynamic_cast<BoardView*>(&engine.board_view()), nullptr);
  ASSERT_NE(presentation.float_strings(), nullptr);
  EXPECT_EQ(&engine.submit_strings(), presentation.float_strings().get());
  level.step(0.032f);  // the chain of three A is taken: its grade word rises with its sound
  EXPECT_EQ(std::count(game.played.begin(), game.played.end(), "/board/more_good"), 1);
  EXPECT_FALSE(presentation.float_strings()->is_idle());
  engine.add_float_points(5, {1, 1});
  // The grade word is still in the air at this point, so the new points are checked as one chain
  // more than before and not as a fixed number.
  const size_t chains = presentation.float_strings()->chains().size();
  level.step(0.032f);
  EXPECT_EQ(presentation.float_strings()->chains().size(), chains + 1) << "the points of (1, 1)";
  // Both the engine and the strings have to come to rest. The bound of 400 steps, about 12.8 s of
  // play, turns a board that never settles into a failed check instead of an endless loop.
  for (int i = 0; i < 400 && !(engine.is_idle() && presentation.float_strings()->is_idle()); ++i) level.step(0.032f);
  EXPECT_TRUE(engine.is_idle());
  EXPECT_EQ(level.board().at(0, 0).kind != kind_none, true) << "new vindels arrived";
}

TEST_F(LevelBoardPresentationTest, TheSelectionIsTheBoardControlsWhileItLives) {
  PresentedLevel level(game, make_board({"ABC", "BCA", "CAB"}), presentation);
  BoardController& engine = level.attach();
  EXPECT_EQ(presentation.selection(), nullptr);
  dravo::kite::Control screen{nullptr, std::string()};
  {
    // The inner block ends the life of the controls. After it the presentation must report null
    // and not a pointer into the destroyed board control.
    SlidingBoardControls board(screen, engine, presentation.skin(), false, false);
    EXPECT_EQ(presentation.selection(), &board.board_control().selection());
  }
  EXPECT_EQ(presentation.selection(), nullptr);
  EXPECT_EQ(presentation.cell_image(0, 0), image("root/cell_skin/test/cell_type_1/normal"));
  EXPECT_FLOAT_EQ(presentation.comb_image_scale(), 0.5f);
}

}  // namespace
}  // namespace view_test
