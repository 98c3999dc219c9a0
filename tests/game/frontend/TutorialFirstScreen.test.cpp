// The first tutorial on its fixed board over the play screen: the moves it lets through, the
// balloons that go on when clicked, the game standing still while the chain is explained, its
// timing, saving held off and the record at its end; and no tutorial without a fitting board.
#include "game/frontend/TutorialFirstScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "dravo/kite/gui/ImagePushButton.h"
#include "dravo/kite/gui/Tooltip.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "game/frontend/TutorialBalloon.h"
#include "game/rules/FixedBoard.h"
#include "game/rules/GatherVindelsLevel.h"
#include "tests/game/frontend/TutorialFixture.h"

namespace frontend_test {
namespace {

const PositionList kFirstMove = {{4, 7}, {5, 7}, {5, 8}};
const PositionList kSecondMove = {{0, 7}, {1, 6}, {0, 6}};

struct Moves : GameEventsListener {
  void on_cell_moved(BoardController&, const Position&) override { ++moved; }
  void on_rotation_done(BoardController&, const PositionList& cells) override { rotations.push_back(cells); }
  int moved = 0;
  std::vector<PositionList> rotations;
};

class FirstTutorial : public TutorialFixture {
 protected:
  void SetUp() override {
    TutorialFixture::SetUp();
    if (IsSkipped()) return;
    play("fairy_wood");
    step();  // the push asked at the first update
    tutorial = top_as<TutorialFirstScreen>();
    ASSERT_NE(tutorial, nullptr) << "the first tutorial is pushed over the board";
    context->game()->events().add_listener(&moves);
  }
  void TearDown() override {
    if (context && context->game()) context->game()->events().remove_listener(&moves);
    TutorialFixture::TearDown();
  }
  void left_on(const Position& first) {
    const ScreenPoint p = down_triangle(played_level(), first);
    left_click(p.x, p.y);
  }
  void right_on(const Position& first) {
    const ScreenPoint p = down_triangle(played_level(), first);
    right_click(p.x, p.y);
  }
  bool reach_step(int32_t step, int limit = 600) {
    return step_until([&] { return tutorial->step() == step; }, limit);
  }
  // The middle of the balloon's content, and its dagger.
  void click_balloon() {
    ASSERT_NE(tutorial->balloon(), nullptr);
    click_on(app->screens(), tutorial->balloon()->content());
  }
  void click_dagger() {
    ASSERT_NE(tutorial->balloon(), nullptr);
    const dravo::kite::Control& content = tutorial->balloon()->content();
    const dravo::math::Point2<int> at = content.absolute_position();
    left_click(at.x + content.size().width - 5, at.y + 5);
  }
  // Through the first move and the two explanations to the second move.
  void to_second_move() {
    ASSERT_TRUE(reach_step(2));
    left_on({4, 7});
    ASSERT_TRUE(reach_step(3));
    click_balloon();
    ASSERT_TRUE(reach_step(7));
    click_balloon();
    ASSERT_EQ(tutorial->step(), 8);
  }

  TutorialFirstScreen* tutorial = nullptr;
  Moves moves;
};

// The level draws the kinds it plays with, and its gather slots and arrivals follow that draw:
// the board takes the tutorial's cells with its kinds renamed onto the level's in order, so the
// board and the slots agree and the chains the tutorial scripts stay.
TEST_F(FirstTutorial, TheLevelsBoardTakesTheTutorialsCellsInTheLevelsKinds) {
  EXPECT_EQ(tutorial->step(), 0) << "waiting for the board to slide in";
  const Board file = tutorial_board();
  const std::vector<int32_t> file_kinds = vindel_kinds(file);
  std::vector<int32_t> drawn;
  played_level().cell_generator().get_kinds(drawn);
  ASSERT_EQ(file_kinds.size(), drawn.size());
  ASSERT_NE(file_kinds, drawn) << "the seed draws other kinds than the file's, or this shows nothing";
  for (size_t i = 0; i < file.cells().size(); ++i) {
    const auto rank = std::find(file_kinds.begin(), file_kinds.end(), file.cells()[i].kind) - file_kinds.begin();
    ASSERT_EQ(played_level().board().cells()[i].kind, drawn[static_cast<size_t>(rank)]) << "cell " << i;
  }
  const auto slots_agree = [&] {
    const GatheredPanel* slots = dynamic_cast<GatherVindelsLevel&>(played_level()).gathered_panel();
    const std::vector<int32_t> on_board = vindel_kinds(played_level().board());
    for (int32_t kind = 0; kind < 8; ++kind) {
      const bool shown = std::count(on_board.begin(), on_board.end(), kind) != 0;
      EXPECT_EQ(shown, !slots->is_kind_complete(kind)) << "kind " << kind;
    }
  };
  slots_agree();
  // The first chain leaves and the vindels that arrive are of the level's kinds too.
  ASSERT_TRUE(reach_step(2));
  left_on({4, 7});
  ASSERT_TRUE(reach_step(3));
  click_balloon();
  ASSERT_TRUE(reach_step(6));
  slots_agree();
}

TEST_F(FirstTutorial, TheShadeFadesInOverSixteenStepsAndTheHighlightPulsesOncePerSecond) {
  ASSERT_TRUE(reach_step(1));
  int fading = 0;
  while (tutorial->step() == 1 && fading < 100) step(), ++fading;
  EXPECT_EQ(fading, 16) << "2 per second at 0.033 s a step";
  EXPECT_EQ(tutorial->shade_alpha(), 1.0f);
  ASSERT_NE(tutorial->highlight(), nullptr);
  EXPECT_EQ(tutorial->highlight_alpha(), 0.0f);
  std::vector<float> alphas;
  for (int i = 0; i < 32; ++i) step(), alphas.push_back(tutorial->highlight_alpha());
  EXPECT_EQ(alphas[14] < 1.0f && alphas[15] == 1.0f, true) << alphas[14] << " " << alphas[15];
  EXPECT_GT(alphas[30], 0.0f);
  EXPECT_EQ(alphas[31], 0.0f);
}

// The pulse draws again what the highlight draws, not the whole shaded window, nor the clear
// margin of its picture.
TEST_F(FirstTutorial, ThePulsingHighlightRedrawsOnlyWhatItDraws) {
  ASSERT_TRUE(reach_step(2));
  step();
  redraws_whole_window();
  Kite::Image* image = const_cast<Kite::Image*>(tutorial->highlight());
  ASSERT_NE(image, nullptr);
  const dravo::math::Point2<int> at = tutorial->highlight_position();
  const Kite::Rect box(at.x, at.y, image->mWidth, image->mHeight);
  // The highlight as it draws: where it draws nothing, the pulse changes nothing.
  Kite::MemoryImage drawn;
  drawn.Create(image->mWidth, image->mHeight);
  drawn.Clear();
  Kite::Graphics(&drawn).DrawImage(image, 0, 0);
  for (int i = 0; i < 5; ++i) {
    step();
    EXPECT_FALSE(redraws_whole_window()) << "step " << i;
    const std::vector<Kite::Rect>& rects = app->mWidgetManager->DrawnRects();
    ASSERT_FALSE(rects.empty()) << "the highlight changes at every step";
    int area = 0;
    for (const Kite::Rect& r : rects) {
      EXPECT_TRUE(r.Intersection(box) == r) << "step " << i << ": drawn " << r.mX << "," << r.mY << " " << r.mWidth
                                             << "x" << r.mHeight << " past the highlight " << box.mX << ","
                                             << box.mY << " " << box.mWidth << "x" << box.mHeight;
      area += r.mWidth * r.mHeight;
    }
    EXPECT_LT(area, box.mWidth * box.mHeight * 3 / 4) << "step " << i << ": the clear margin is drawn too";
    int left_out = 0;
    for (int y = 0; y < image->mHeight; ++y)
      for (int x = 0; x < image->mWidth; ++x) {
        const bool in = std::any_of(rects.begin(), rects.end(), [&](const Kite::Rect& r) {
          const int px = box.mX + x, py = box.mY + y;
          return px >= r.mX && px < r.mX + r.mWidth && py >= r.mY && py < r.mY + r.mHeight;
        });
        if (!in && (drawn.GetPixels()[static_cast<size_t>(y) * image->mWidth + x] >> 24) != 0) ++left_out;
      }
    EXPECT_EQ(left_out, 0) << "step " << i << ": pixels the highlight draws";
  }
}

// A pulse frame puts back the picture kept under the highlight instead of drawing the play
// screen there again, and the window still looks as a whole draw makes it.
TEST_F(FirstTutorial, APulseFrameDrawsOverThePictureKeptUnderTheHighlight) {
  ASSERT_TRUE(reach_step(2));
  Kite::WidgetManager& widgets = *app->mWidgetManager;
  Kite::MemoryImage screen(nullptr);
  screen.Create(800, 600);
  screen.FillRect(Kite::Rect(0, 0, 800, 600), Kite::Color(0, 0, 0), 0);
  Kite::Image* target = widgets.mImage;
  widgets.mImage = &screen;
  widgets.SetAllDirty();
  widgets.DrawWidgets();
  for (int i = 0; i < 6; ++i) {
    step();  // the canvas: the whole tree drawn afresh
    widgets.DrawWidgets();
    EXPECT_TRUE(widgets.HoldsPictureUnder()) << "step " << i;
    int differ = 0;
    for (int p = 0; p < 800 * 600; ++p)
      if ((screen.GetPixels()[p] ^ canvas.GetPixels()[p]) & 0xFFFFFFu) ++differ;
    EXPECT_EQ(differ, 0) << "step " << i;
  }
  widgets.mImage = target;
}

TEST_F(FirstTutorial, OnlyTheMovesItAsksForReachTheBoard) {
  ASSERT_TRUE(reach_step(2));
  left_on({0, 0});
  right_on({4, 7});
  steps(3);
  EXPECT_EQ(engine().rotating_count(), 0) << "another triangle, or the other button, before the second move";
  left_on({4, 7});
  EXPECT_EQ(engine().rotating_count(), 3);
  ASSERT_TRUE(reach_step(3));
  EXPECT_EQ(moves.rotations, std::vector<PositionList>{kFirstMove});
  EXPECT_EQ(moves.moved, 3) << "three moved cells per rotation";
  click_balloon();
  ASSERT_TRUE(reach_step(7));
  click_balloon();
  ASSERT_EQ(tutorial->step(), 8);
  left_on({0, 6});
  right_on({2, 6});
  steps(3);
  EXPECT_EQ(engine().rotating_count(), 0) << "the left button, or another triangle, at the second move";
  right_on({0, 6});
  EXPECT_EQ(engine().rotating_count(), 3);
  ASSERT_TRUE(reach_step(9));
  EXPECT_EQ(moves.rotations.back(), kSecondMove) << "turned the other way";
}

TEST_F(FirstTutorial, TheDaggerMakesTheMoveAsTheClickWould) {
  ASSERT_TRUE(reach_step(2));
  click_dagger();
  ASSERT_TRUE(reach_step(3));
  EXPECT_EQ(moves.rotations, std::vector<PositionList>{kFirstMove});
  click_balloon();
  ASSERT_TRUE(reach_step(7));
  click_balloon();
  click_dagger();
  ASSERT_TRUE(reach_step(9));
  EXPECT_EQ(moves.rotations.back(), kSecondMove);
}

// The explaining balloons' daggers answer a press at their corners as at their centre, and the
// press goes on to the next step as a click anywhere would.
TEST_F(FirstTutorial, TheExplainingBalloonsDaggersAnswerAtTheirCorners) {
  // Under every other control: it sees who took the press.
  struct Taker : dravo::kite::Control {
    dravo::kite::EventResult wants(dravo::kite::events::Event& e) override {
      return dynamic_cast<dravo::kite::SelectPressEvent*>(&e) != nullptr;
    }
    dravo::kite::EventResult handle(dravo::kite::events::Event& e) override {
      taker = e.handler();
      return false;
    }
    const dravo::kite::Control* taker = nullptr;
  } seen;
  app->mWidgetManager->AddWidget(&seen.widget());
  app->mWidgetManager->BringToBack(&seen.widget());
  ASSERT_TRUE(reach_step(2));
  left_on({4, 7});
  for (int32_t shown : {3, 7}) {
    ASSERT_TRUE(reach_step(shown));
    ASSERT_NE(tutorial->balloon(), nullptr);
    const dravo::kite::ImagePushButton* dagger = nullptr;
    for (Kite::Widget* w : tutorial->balloon()->content().widget().mWidgets)
      if (const auto* b = dynamic_cast<const dravo::kite::ImagePushButton*>(dravo::kite::Control::from_widget(w)))
        dagger = b;
    ASSERT_NE(dagger, nullptr);
    const dravo::math::Point2<int> at = dagger->absolute_position();
    const int x = shown == 3 ? at.x : at.x + dagger->size().width - 1;
    const int y = shown == 3 ? at.y : at.y + dagger->size().height - 1;
    app->screens().on_window_message(w32::WM_MOUSEMOVE, 0, window_point(x, y));
    app->screens().on_window_message(w32::WM_LBUTTONDOWN, w32::MK_LBUTTON, window_point(x, y));
    EXPECT_EQ(seen.taker, dagger) << "the dagger took it";
    EXPECT_EQ(tutorial->step(), shown + 1) << "the press goes on";
    app->screens().on_window_message(w32::WM_LBUTTONUP, 0, window_point(x, y));
  }
  app->mWidgetManager->RemoveWidget(&seen.widget());
}

// The explaining balloons go on at a click anywhere, Enter or Escape; the press makes no move.
TEST_F(FirstTutorial, TheGameStandsStillFromTheFirstMoveUntilTheChainBalloonIsDismissed) {
  ASSERT_TRUE(reach_step(2));
  left_on({4, 7});
  ASSERT_TRUE(step_until([&] { return context->game()->in_tutorial(); }));
  EXPECT_EQ(tutorial->step(), 3);
  EXPECT_EQ(moves.moved, 3);
  const int32_t removing = engine().removing_count();
  EXPECT_GE(removing, 3) << "the chain waits on the board";
  steps(20);
  EXPECT_EQ(tutorial->step(), 3);
  EXPECT_EQ(engine().removing_count(), removing);
  left_click(5, 595);
  EXPECT_EQ(tutorial->step(), 4) << "a click away from the balloon";
  EXPECT_FALSE(context->game()->in_tutorial());
  EXPECT_EQ(tutorial->balloon(), nullptr);
  ASSERT_TRUE(reach_step(7));
  press_key(app->screens(), w32::VK_ESCAPE);
  EXPECT_EQ(tutorial->step(), 8);
  EXPECT_EQ(screen->game_menu(), nullptr);
  EXPECT_EQ(moves.rotations.size(), 1u) << "no move but the first";
  press_key(app->screens(), w32::VK_RETURN);
  EXPECT_EQ(tutorial->step(), 8) << "the second move is waited for";
}

TEST_F(FirstTutorial, ASaveMeanwhileWritesNothingAndTheTutorialIsRecordedAtItsEnd) {
  GameSlot& slot = *context->game_slot();
  context->save();
  EXPECT_FALSE(slot.saved_game_exists("adventure"));
  to_second_move();
  right_on({0, 6});
  EXPECT_FALSE(shown("first_screen"));
  // Its last step is read before its pop is carried out: the play screen then lets it go.
  ASSERT_TRUE(reach_step(TutorialFirstScreen::kLastStep));
  ASSERT_TRUE(step_until([&] { return app->screens().top_screen() == screen.get(); }));
  EXPECT_TRUE(shown("first_screen"));
  EXPECT_TRUE(context->game()->saving_allowed()) << "the play screen dropped it when it was entered again";
  context->save();
  EXPECT_TRUE(slot.saved_game_exists("adventure"));
}

// A board file that does not fit gives no tutorial: the level keeps its board and plays on.
class FirstTutorialBoard : public TutorialFixture {};

TEST_F(FirstTutorialBoard, ABoardFileThatDoesNotFitGivesNoTutorialAndTheLevelPlaysOn) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> write;
  };
  const std::vector<std::string> narrow = {"35325", "23211", "54143", "13231", "32442",
                                           "25334", "32423", "54521", "52411"};
  std::vector<std::string> holed = kTutorialBoard;
  holed[4][2] = '.';
  std::vector<std::string> six_kinds = kTutorialBoard;
  six_kinds[0][0] = '6';  // the level plays with five
  const Case cases[] = {
      {"missing", [](const std::string& path) { std::remove(path.c_str()); }},
      {"cut short",
       [](const std::string& path) {
         const std::string bytes = kite_test::ReadFileBytes(path);
         ASSERT_TRUE(kite_test::WriteFile(path, bytes.substr(0, bytes.size() - 6)));
       }},
      {"another size", [&](const std::string& path) { write_board_file(path, tutorial_board(narrow)); }},
      {"another hole pattern", [&](const std::string& path) { write_board_file(path, tutorial_board(holed)); }},
      {"more kinds than the level's",
       [&](const std::string& path) { write_board_file(path, tutorial_board(six_kinds)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_board_file(board_path, tutorial_board());
    c.write(board_path);
    requests.clear();
    play("fairy_wood");
    steps(5);
    EXPECT_EQ(requests, std::vector<std::string>{"first_screen"});
    EXPECT_EQ(app->screens().top_screen(), screen.get());
    EXPECT_FALSE(shown("first_screen"));
    EXPECT_TRUE(context->game()->saving_allowed());
    EXPECT_FALSE(context->game()->in_tutorial());
    EXPECT_EQ(played_level().board().cells()[4 * 6 + 2].flags, 1) << "the level's own board";
    EXPECT_GT(context->game()->game_stat().play_time(), 0.0f) << "the game runs";
    app->screens().request_pop_screen();
    step();
    screen.reset();
  }
}

}  // namespace
}  // namespace frontend_test
