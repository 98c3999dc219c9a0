// The bonus panel: its buttons, their counts and progress, arming and applying bonuses, the
// unit taken once a bonus acted, sliding out, and callbacks that outlive the panel.
#include "game/view/SelectBonusControl.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "PanelFixture.h"
#include "dravo/kite/gui/Tooltip.h"
#include "game/rules/Bonus.h"
#include "game/rules/BonusStock.h"
#include "game/view/BoardControl.h"
#include "game/view/ImageWithTextControl.h"
#include "game/view/SlidingBoardControls.h"
#include "tests/game/view/ViewLevel.h"

namespace dravo {
namespace vindels {
namespace {

using view_test::Point2;

const char kKey[] = "root/select_bonus_control";
const uint32_t kBack = 0xFF202020u, kRed = 0xFFFF0000u;

// Buttons 40 x 30, button i at (10, 10 + 40 i) in the panel at (620, 470); its target at the
// screen rectangle (700, 480 + 40 i), 30 x 20. The board at (100, 50): the down triangle over
// (0, 0), (1, 0), (0, 1) is chosen at (139, 92).
class SelectBonusTest : public view_test::CellPanelTest {
 protected:
  // Pictures and fonts are registered before load_late(), and the board is built only after the
  // skin has loaded and the root has its size. The members these lines use are already built,
  // because their initialisers run before this body.
  SelectBonusTest()
      : view_test::CellPanelTest(R"(<select_bonus_control position="620, 470" dimensions="180, 120"/>)",
                                 R"(<tooltips bonus_desc_cut="Cuts cells" bonus_desc_heal_all="Heals"/>)"),
        back(kite_test::SolidImage(180, 120, 0xFF103010u)),
        frame(kite_test::SolidImage(9, 9, 0xFF808080u)),
        font(kite_test::MakeTestFont()) {
    add_late_image("root/select_bonus_control/back", back.get());
    add_late_image("root/tooltips/tooltip", frame.get());
    add_late_font("root/tooltips/tooltip/font", font.get());
    add_late_font("root/bonuses/select/font", font.get());
    // Each bonus gets its own colour, while all three disabled pictures share one grey, so a
    // single pixel tells which picture was drawn. The raw pointers handed to the skin stay good as
    // `pictures` grows, since the vector moves its unique_ptrs and not the images.
    const uint32_t colours[] = {0xFF0000C0u, 0xFF00C000u, 0xFFC0C000u};
    const char* names[] = {"cut", "heal_all", "whirl"};
    for (int i = 0; i < 3; ++i) {
      pictures.push_back(kite_test::SolidImage(40, 30, colours[i]));
      add_late_image(std::string("root/bonuses/select/") + names[i], pictures.back().get());
      pictures.push_back(kite_test::SolidImage(40, 30, 0xFF606060u));
      add_late_image(std::string("root/bonuses/select/") + names[i] + "/disabled", pictures.back().get());
      const std::string path = std::string(kKey) + "/b" + std::to_string(i);
      // The button's position is relative to the panel, but its target's position is in screen
      // coordinates. Button 1 therefore stands at (10, 50) in the panel and its target at (700,
      // 520) on the screen.
      preset(path, "position", "10; " + std::to_string(10 + 40 * i));
      preset(path + "/target", "position", "700; " + std::to_string(480 + 40 * i));
      preset(path + "/target", "dimensions", "30; 20");
    }
    load_late();
    root.set_size(view_test::Dimensions2<int>(800, 600));
    engine = &level.attach();
    board = std::make_unique<SlidingBoardControls>(root, *engine, skin, false, false);
    board->show();
    stock.add(CutBonus(), 2);
    stock.add(HealAllBonus(), 1);
    stock.add(WhirlBonus(), 1);
  }
  // Members are destroyed in reverse order of declaration, so the stock would go before the board.
  // Resetting here makes the board go first, while the stock, root, level and skin it was used
  // with still exist.
  ~SelectBonusTest() override { board.reset(); }

  BoardControl& control() { return board->board_control(); }
  // Each test calls this after it has prepared the stock, so that the first buttons are built from
  // those counts and progress values. The panel is a local of the test and so goes before the
  // fixture's board and stock.
  std::unique_ptr<SelectBonusControl> panel() {
    return std::make_unique<SelectBonusControl>(&root, kKey, stock, control());
  }
  // A left press at the centre of button i's target; whether a button took it.
  bool press_target(SelectBonusControl& p, size_t i) {
    // The centre is 700 + 30 / 2 = 715 across and 480 + 20 / 2 = 490 down, plus 40 for each
    // further button. The point is in screen coordinates, although the event goes straight to the
    // button.
    return send<kite::SelectPressEvent>(*p.button(i), 715, 490 + 40 * static_cast<int>(i));
  }
  // A left press on the board's triangle, through the board control.
  void press_board() {
    // The cursor is set before either event is built, since both are made from `input`. The move
    // goes ahead of the press so that the triangle is chosen by the time the press arrives.
    input.cursor = {139, 92};
    kite::PositionEvent moved(input, {0, 0});
    control().handle(moved);
    kite::SelectPressEvent press(input);
    control().handle(press);
  }
  // The lookup goes through at(), so a test that expects 0 also relies on a used-up bonus keeping
  // its entry in the stock.
  int32_t count(const char* name) { return stock.entries().at(name).count; }

  std::unique_ptr<Kite::MemoryImage> back, frame;
  std::vector<std::unique_ptr<Kite::MemoryImage>> pictures;
  std::unique_ptr<Kite::ImageFont> font;
  CellSkin skin{"test", "simple", {100, 50}, {300, 200}};
  rules_test::TestGame game;
  // The level is initialised from `game` and `skin`, so it has to be declared after both of them.
  view_test::ViewLevel level{game, view_test::make_board({"ABCD", "EFGH", "ABCD"}), skin};
  BoardController* engine = nullptr;
  view_test::Control root;
  std::unique_ptr<SlidingBoardControls> board;
  BonusStock stock;
};

TEST_F(SelectBonusTest, AButtonPerBonusWithItsCountAndProgress) {
  // The stock is changed before the panel exists: heal_all drops from 1 to 0 and still gets a
  // button. A name the stock does not hold, such as "bomb" below, has no position to report.
  stock.take(HealAllBonus(), 1);
  stock.set_progress(WhirlBonus(), 0.99f);
  const auto p = panel();
  ASSERT_EQ(p->button_count(), 3u);
  EXPECT_EQ(p->button(0)->position(), Point2<int>(10, 10));
  EXPECT_EQ(p->button(2)->size(), view_test::Dimensions2<int>(40, 30));
  ScreenPoint target;
  ASSERT_TRUE(p->bonus_button_position("heal_all", target));
  EXPECT_EQ(target.x, 715);
  EXPECT_EQ(target.y, 530);
  EXPECT_FALSE(p->bonus_button_position("bomb", target));

  struct Row {
    const char* name;
    size_t button;
    uint32_t picture;
    int first_red_row;
  };
  // The two red lines move up a 30 pixel high picture as progress grows. Progress 0 puts them on
  // rows 30 and 31, just under it. Progress 0.99 leaves 30 x 0.01 = 0.3 of a pixel above them,
  // which is row 0.
  const Row rows[] = {
      {"cut, progress 0: lines just below the picture", 0, 0xFF0000C0u, 30},
      {"heal all at count 0: the disabled picture", 1, 0xFF606060u, 30},
      {"whirl, progress 0.99: lines on the top rows", 2, 0xFFC0C000u, 0},
  };
  for (const Row& row : rows) {
    // The canvas is 40 rows high so that rows 30 to 32, below the picture, can be sampled. Row 15
    // shows the plain picture in every case, as the lines are on rows 0 and 1 or on 30 and 31.
    kite_test::Canvas canvas(60, 40, kBack);
    p->button(row.button)->draw(&canvas.graphics());
    EXPECT_TRUE(view_test::PixelNear(canvas.pixel(5, 15), row.picture)) << row.name;
    EXPECT_TRUE(view_test::PixelNear(canvas.pixel(5, row.first_red_row), kRed)) << row.name;
    EXPECT_TRUE(view_test::PixelNear(canvas.pixel(5, row.first_red_row + 1), kRed)) << row.name;
    EXPECT_FALSE(view_test::PixelNear(canvas.pixel(5, row.first_red_row + 2), kRed)) << row.name;
  }
}

// The count's badge leaves the bonus's picture in sight: the count is written on the lower right
// quarter of the target (button 0's target lies 70 to 100, 0 to 20 from the button).
TEST_F(SelectBonusTest, TheCountStandsInTheLowerRightQuarterOfItsTarget) {
  const auto p = panel();
  kite_test::Canvas canvas(120, 40, kBack);
  p->button(0)->draw(&canvas.graphics());
  int ink = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      // Pure black occurs neither in the canvas colour nor in the cut picture or the tooltip
      // frame, so it marks the digits alone. The target spans 70 to 100 by 0 to 20, which makes
      // its lower right quarter 85 to 100 by 10 to 20.
      if (canvas.pixel(x, y) != 0xFF000000u) continue;
      ++ink;
      EXPECT_TRUE(x >= 85 && x < 100 && y >= 10 && y < 20) << "count ink at " << x << ", " << y;
    }
  // Without a minimum of ink the loop above would also pass when no count was drawn at all.
  EXPECT_GT(ink, 5) << "the count \"2\" is written";
}

TEST_F(SelectBonusTest, ASelectionBonusIsArmedAndOnlyTheOneThatActsIsTaken) {
  const auto p = panel();
  // The target ends at 700 + 30 = 730, so a press at 740 misses it and the button leaves the event
  // unhandled.
  EXPECT_FALSE(send<kite::SelectPressEvent>(*p->button(0), 740, 490)) << "outside the target";
  EXPECT_TRUE(press_target(*p, 0));
  ASSERT_TRUE(control().armed_bonus());
  EXPECT_EQ(control().armed_bonus()->name(), "cut");
  EXPECT_TRUE(press_target(*p, 2));
  EXPECT_EQ(control().armed_bonus()->name(), "whirl") << "arming whirl replaces cut";
  // Arming takes nothing from the stock. The press on the board applies whirl, and only then does
  // its count go from 1 to 0, while the replaced cut keeps its 2.
  press_board();
  EXPECT_FALSE(control().armed_bonus()) << "disarmed once applied";
  EXPECT_EQ(count("whirl"), 0);
  EXPECT_EQ(count("cut"), 2);
  EXPECT_EQ(p->button_count(), 3u) << "the buttons built again";
  // The button is fetched again through the panel, because applying the bonus rebuilt the buttons
  // and a reference from before would be stale.
  EXPECT_FALSE(press_target(*p, 2)) << "a bonus at count 0 ignores clicks";
  EXPECT_FALSE(control().armed_bonus());
}

TEST_F(SelectBonusTest, HealAllActsAtOnceOnlyOnABoardAtRest) {
  const auto p = panel();
  // One locked cell is enough for the board to count as moving. The press is still reported as
  // handled, so true from the button does not mean that the bonus acted.
  level.board_view().lock({1, 0});
  EXPECT_TRUE(press_target(*p, 1)) << "handled even while the board moves";
  level.step();
  EXPECT_EQ(count("heal_all"), 1) << "nothing happens while a cell is busy";
  level.board_view().unlock({1, 0});
  EXPECT_TRUE(press_target(*p, 1));
  // The press only leaves an action for the controller. The count is still 1 here and reaches 0 in
  // level.step().
  EXPECT_EQ(count("heal_all"), 1) << "taken at the next controller step";
  level.step();
  EXPECT_EQ(count("heal_all"), 0);
  EXPECT_FALSE(control().armed_bonus()) << "nothing armed";
}

TEST_F(SelectBonusTest, CallbacksLeftBehindNeverReachADeletedPanel) {
  auto p = panel();
  // Two kinds of callback are left waiting: one that runs when the armed cut is applied and one
  // that runs at the next controller step. Both were set up by a panel that p.reset() then
  // deletes.
  press_target(*p, 0);
  press_target(*p, 1);
  p.reset();
  press_board();  // the armed cut acts
  level.step();   // the heal's pending action runs
  // The stock outlives the panel, so a callback that still took its bonus would show here as 1 and
  // 0 instead of 2 and 1.
  EXPECT_EQ(count("cut"), 2);
  EXPECT_EQ(count("heal_all"), 1);
}

TEST_F(SelectBonusTest, ClosingSlidesItOutWithItsTargets) {
  const auto p = panel();
  p->close();
  EXPECT_FALSE(press_target(*p, 0)) << "no input while closing";
  // One second of sliding moves the panel 100 pixels, from 620 to 720.
  p->slide_out(1.0f);
  EXPECT_EQ(p->position().x, 720);
  ScreenPoint target;
  ASSERT_TRUE(p->bonus_button_position("cut", target));
  kite_test::Canvas canvas(60, 40, kBack);
  p->button(0)->draw(&canvas.graphics());
  // The position is asked for again after the draw, and only this second answer is compared: 715 +
  // 100 = 815.
  ASSERT_TRUE(p->bonus_button_position("cut", target));
  EXPECT_EQ(target.x, 715 + 100) << "the target travels with the panel";
  // The panel is judged by where a step starts. This one starts at 720, inside the 800 wide root,
  // and ends at 820. The next one starts at 820, past the edge, and reports the panel gone.
  p->slide_out(1.0f);
  EXPECT_FALSE(p->is_gone()) << "720 was still inside";
  p->slide_out(1.0f);
  EXPECT_TRUE(p->is_gone()) << "the step that started at 820";
}

TEST_F(SelectBonusTest, AHoveredTargetDescribesItsBonus) {
  const auto p = panel();
  EXPECT_FALSE(p->button(0)->tooltip());
  // The tooltip exists only while the cursor is over the target: (715, 490) is its centre, and 600
  // lies left of its edge at 700. The text comes from the skin's bonus_desc_cut attribute.
  send<kite::PositionEvent>(*p->button(0), 715, 490, nullptr, math::Vector2<int>(0, 0));
  const auto tip = boost::dynamic_pointer_cast<kite::Tooltip>(p->button(0)->tooltip());
  ASSERT_TRUE(tip);
  const auto* content = dynamic_cast<ImageWithTextControl*>(tip->content().get());
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->text_spot().text(), "Cuts cells");
  send<kite::PositionEvent>(*p->button(0), 600, 490, nullptr, math::Vector2<int>(0, 0));
  EXPECT_FALSE(p->button(0)->tooltip());
}

}  // namespace
}  // namespace vindels
}  // namespace dravo
