// The layout check's rules over layouts made by hand: which boxes meet, which lie off the
// picture, and what the presses' answers make of a pressable box.
#include "play/harness/LayoutRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace play
