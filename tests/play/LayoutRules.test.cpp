// The layout check's rules over layouts made by hand: which boxes meet, which lie off the
// picture, and what the presses' answers make of a pressable box.
#include "play/harness/LayoutRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dravo/kite/gui/Control.h"
#include "framework/graphics/Graphics.h"
#include "game/view/FadeImageControl.h"
#include "play/harness/LayoutCheck.h"

namespace play {
namespace {

LayoutItem item(const std::string& name, Kite::Rect box, Takes takes = Takes::button, int parent = -1) {
  LayoutItem out;
  out.name = name;
  out.box = box;
  out.takes = takes;
  out.parent = parent;
  return out;
}

std::vector<std::string> lines(const std::vector<Fault>& faults) {
  std::vector<std::string> out;
  for (const Fault& f : faults) out.push_back(f.rule + " | " + f.names);
  return out;
}

TEST(LayoutRules, PressableBoxesNeedAPixelBetweenThem) {
  struct Case {
    const char* name;
    Kite::Rect second;
    bool fault;
  } const cases[] = {
      {"overlapping", {150, 20, 100, 40}, true},
      {"side by side, touching", {200, 20, 100, 40}, true},
      {"corner to corner", {200, 60, 100, 40}, true},
      {"a pixel apart", {201, 20, 100, 40}, false},
      {"a pixel below", {100, 61, 100, 40}, false},
  };
  TextMarks marks;
  for (const Case& c : cases) {
    Layout layout;
    layout.items = {item("first", {100, 20, 100, 40}), item("second", c.second)};
    const std::vector<std::string> found = lines(layout_faults(layout, {true, true}, marks));
    EXPECT_EQ(found, c.fault ? std::vector<std::string>{"pressables-overlap | first and second"} : std::vector<std::string>{})
        << c.name;
  }
}

TEST(LayoutRules, OnlyPressableOthersCountAndWhatShowsMustLieOnThePicture) {
  TextMarks marks;
  Layout layout;
  layout.items = {item("list", {100, 100, 200, 100}, Takes::widget),
                  item("list/scroll bar", {280, 100, 20, 100}, Takes::widget, 0),
                  item("board", {0, 0, 800, 600}, Takes::field),
                  item("balloon", {300, 300, 50, 20}),
                  item("plate", {300, 300, 50, 20}, Takes::nothing),
                  item("panel", {700, 500, 120, 100}, Takes::nothing),
                  item("gone", {820, 0, 100, 100}, Takes::nothing)};
  layout.items[3].overlay = true;
  const std::vector<std::string> expected = {"outside-picture | panel", "pressables-overlap | list and board",
                                             "pressables-overlap | list/scroll bar and board"};
  EXPECT_EQ(lines(layout_faults(layout, {true, true, true, true, false, false, false}, marks)), expected)
      << "a list's own scroll bar, a balloon on the board, a plate and what slid off the picture pass";
}

TEST(LayoutRules, APressableBoxAnswersAtItsCornersAndNothingElseAnswersOutside) {
  Layout layout;
  layout.items = {item("ok", {100, 100, 80, 40}), item("cancel", {200, 100, 80, 40}),
                  item("spot", {400, 100, 40, 40}, Takes::presses)};
  std::vector<Press> presses = presses_for(layout);
  for (Press& p : presses) {
    p.pressed = p.seen = true;
    p.answer = p.item;
  }
  // The cancel button's right corners go to nothing; the spot takes nothing at its centre (it is
  // not pressable), and a point of the grid goes to ok.
  for (Press& p : presses) {
    if (p.item == 1 && p.x == 279) p.answer = -1;
    if (p.item == 2) p.answer = -1;
  }
  for (Press& p : presses)
    if (p.item < 0) {
      p.answer = 0;
      break;
    }
  std::vector<bool> pressable;
  const std::vector<std::string> expected = {"click-misses | cancel", "answers-outside | ok"};
  EXPECT_EQ(lines(press_faults(layout, presses, pressable)), expected);
  EXPECT_EQ(pressable, (std::vector<bool>{true, true, false}));
}

// A control that fills its box, or only its right half.
class Block : public dravo::kite::Control {
 public:
  Block(Kite::Rect box, bool half) : half_(half) {
    set_position(dravo::math::Point2<int>(box.mX, box.mY));
    set_size(dravo::math::Dimensions2<int>(box.mWidth, box.mHeight));
  }
  void draw(Kite::Graphics* g) override {
    g->SetColor(Kite::Color(90, 60, 30, 255));
    const int left = half_ ? size().width / 2 : 0;
    g->FillRect(left, 0, size().width - left, size().height);
  }

 private:
  bool half_;
};

TEST(LayoutRules, NothingButABalloonThePlayerClosesMayHideABoardCell) {
  // Two cells, 50 x 50, at (100, 100) and (150, 100); the board's field over them.
  struct Case {
    const char* name;
    Kite::Rect box;
    bool half, overlay, fault;
  } const cases[] = {
      {"an offer over the right cell", {170, 90, 100, 60}, false, false, true},
      {"a panel beside the board", {201, 90, 100, 60}, false, false, false},
      {"a box over the cell that draws only beside it", {170, 90, 100, 60}, true, false, false},
      {"a balloon the player closes", {170, 90, 100, 60}, false, true, false},
      {"a panel just touching a cell's edge", {199, 90, 100, 60}, false, false, false},
      {"an effect passing over the whole picture", {0, 0, 800, 600}, false, false, false},
  };
  TextMarks marks;
  for (const Case& c : cases) {
    Block block(c.box, c.half);
    Layout layout;
    layout.items = {item("root", {0, 0, 800, 600}, Takes::root), item("board", {100, 100, 100, 50}, Takes::field, 0),
                    item("offer", c.box, Takes::nothing, 0)};
    layout.items[2].control = &block;
    layout.items[2].overlay = c.overlay;
    layout.cells = {{100, 100, 50, 50}, {150, 100, 50, 50}};
    const std::vector<std::string> found = lines(layout_faults(layout, {false, true, false}, marks));
    EXPECT_EQ(found, c.fault ? std::vector<std::string>{"covers-board | offer"} : std::vector<std::string>{}) << c.name;
  }
}

// Under a dialog the screen the player comes back to may show, but not the picture of a level
// the player has left (the map's fading snapshot of it) while it still covers anything; over
// the map itself, with no dialog, that picture is the map's own fade.
TEST(LayoutRules, ALeftLevelsPictureMayNotShowUnderADialog) {
  struct Case {
    const char* name;
    bool fading_picture;
    Kite::Rect box;
    bool under_dialog;
    bool fault;
  } const cases[] = {
      {"the finished level's picture under a dialog", true, {0, 0, 800, 600}, true, true},
      {"the same picture faded to nothing", true, {0, 0, 0, 0}, true, false},
      {"the map's own picture under a dialog", false, {0, 0, 800, 600}, true, false},
      {"the finished level's picture on the map, no dialog", true, {0, 0, 800, 600}, false, false},
  };
  TextMarks marks;
  for (const Case& c : cases) {
    Block screen({0, 0, 800, 600}, false);
    dravo::vindels::FadeImageControl parting(&screen, nullptr);
    Layout layout;
    layout.items = {item("dialog", {200, 150, 400, 300}, Takes::nothing)};
    LayoutItem left = item("global_map/FadeImageControl", c.box, Takes::nothing);
    left.control = c.fading_picture ? static_cast<dravo::kite::Control*>(&parting) : &screen;
    (c.under_dialog ? layout.under : layout.items).push_back(left);
    const std::vector<bool> pressable(layout.items.size(), false);
    const std::vector<std::string> found = lines(layout_faults(layout, pressable, marks));
    EXPECT_EQ(found, c.fault ? std::vector<std::string>{"left-screen-under-dialog | global_map/FadeImageControl"}
                             : std::vector<std::string>{})
        << c.name;
  }
}

TEST(LayoutRules, APlateForATextShowsOnlyWithItsText) {
  // A light picture; a place 200 x 40 at (300, 500), with a dark plate in it or not, and a text
  // over it or not (the text only counts by its ink's box).
  struct Case {
    const char* name;
    bool plate, text;
    Kite::Rect ink;
    bool fault;
  } const cases[] = {
      {"a plate and no text", true, false, {}, true},
      {"a plate and its text", true, true, {340, 510, 120, 20}, false},
      {"a plate and a text beside it", true, true, {520, 510, 120, 20}, true},
      {"no plate and no text", false, false, {}, false},
  };
  TextMarks marks;
  for (const Case& c : cases) {
    Layout layout;
    layout.picture.assign(static_cast<size_t>(kPictureWidth) * kPictureHeight, 0xFFB5E0A0u);
    if (c.plate)
      for (int y = 500; y < 540; ++y)
        for (int x = 300; x < 500; ++x) layout.picture[static_cast<size_t>(y) * kPictureWidth + x] = 0xFF4A3018u;
    layout.under = {item("root/main_menu", {0, 0, 800, 600}, Takes::root)};
    if (c.text) {
      LayoutText t;
      t.item = 0;
      t.ink = c.ink;
      layout.under_texts.push_back(t);
    }
    layout.places = {{"root/main_menu/logoff_plate", {300, 500, 200, 40}}};
    const std::vector<std::string> found = lines(layout_faults(layout, {}, marks));
    EXPECT_EQ(found, c.fault ? std::vector<std::string>{"empty-plate | root/main_menu/logoff_plate"}
                             : std::vector<std::string>{})
        << c.name;
  }
}

}  // namespace
}  // namespace play
