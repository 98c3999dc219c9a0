/*
 * Feeds raw window messages to a ScreenSystem and checks which controls receive which events, in
 * what order and with what values. The system and the tests share one widget manager, so adding a
 * control's widget to it puts the control in the path of the messages. Recording controls append
 * to a single journal string, which therefore shows the order of delivery as well as its content.
 * The tooltip test reads the system's and the manager's state instead, and the last test sends no
 * messages and checks positions, sizes and parent links.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/Control.h"
#include "dravo/kite/gui/ScreenSystem.h"
#include "dravo/kite/gui/Skin.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "platform/sdl/Messages.h"

namespace dravo {
namespace kite {
namespace {

// Packs a point as mouse messages carry it, y in the high 16 bits and x in the low 16: at(10, 20)
// is 20 * 65536 + 10 = 1310730. The masks keep a negative x from spilling into y.
intptr_t at(int x, int y) { return static_cast<intptr_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) | (x & 0xFFFF)); }

// Records the events it handles as "<name>:<kind>" (with the key, delta or offset).
class Recorder : public Control {
 public:
  // `takes` is the answer of both wants() and handle(). With false the control declines at
  // wants(), so nothing of it is expected in the journal.
  Recorder(std::string* journal, std::string tag, bool takes = true)
      : journal_(journal), tag_(std::move(tag)), takes_(takes) {}
  EventResult wants(events::Event&) override { return takes_; }
  EventResult handle(events::Event& e) override {
    std::string what;
    // The first cast that matches names the event. An event of no listed kind leaves `what` empty
    // and is still journalled, as "R:", so an unexpected delivery shows up in the comparison.
    if (auto* k = dynamic_cast<KeyPressEvent*>(&e)) {
      what = "press" + std::to_string(k->key()) + (k->repeat() ? "r" : "") + (k->is_key_down(k->key()) ? "d" : "");
    } else if (auto* r = dynamic_cast<KeyReleaseEvent*>(&e)) {
      what = "release" + std::to_string(r->key());
    } else if (auto* c = dynamic_cast<CharEvent*>(&e)) {
      what = std::string("char") + c->character();
    } else if (auto* w = dynamic_cast<WheelEvent*>(&e)) {
      what = "wheel" + std::to_string(w->delta());
    } else if (auto* p = dynamic_cast<PositionEvent*>(&e)) {
      what = "move" + std::to_string(p->offset().x) + "," + std::to_string(p->offset().y) + "@" +
             std::to_string(p->position().x) + "," + std::to_string(p->position().y);
    } else if (dynamic_cast<OpenEvent_*>(&e)) {
      what = "open";
    } else if (dynamic_cast<ContextOpenEvent*>(&e)) {
      what = "copen";
    } else if (dynamic_cast<SelectPressEvent*>(&e)) {
      what = "spress";
    } else if (dynamic_cast<SelectReleaseEvent*>(&e)) {
      what = "srelease";
    } else if (dynamic_cast<ContextPressEvent*>(&e)) {
      what = "cpress";
    } else if (dynamic_cast<ContextReleaseEvent*>(&e)) {
      what = "crelease";
    } else if (dynamic_cast<MiddlePressEvent*>(&e)) {
      what = "mpress";
    } else if (dynamic_cast<MiddleReleaseEvent*>(&e)) {
      what = "mrelease";
    }
    *journal_ +=
        tag_ + ":" + what + (e.handler() ? "(after " + static_cast<Recorder*>(e.handler())->tag_ + ")" : "") + " ";
    // Runs after the journal entry is written, so a callback that destroys other controls cannot
    // lose this control's own record.
    if (on_handle) on_handle();
    return takes_;
  }
  std::function<void()> on_handle;

 private:
  std::string* journal_;
  std::string tag_;
  bool takes_;
};

// Member order matters: system_ is given the address of widgets_, so the manager is declared first
// and, members being destroyed in reverse, outlives the system.
class ControlEventsTest : public ::testing::Test {
 protected:
  ControlEventsTest() : widgets_(nullptr), system_(&widgets_, nullptr) {}
  std::string take() {
    std::string t = journal_;
    journal_.clear();
    // Each entry ends in a blank; the last one is dropped so that expectations need none. The
    // check is needed because pop_back on an empty string is undefined, and an empty journal is a
    // normal result here.
    if (!t.empty()) t.pop_back();
    return t;
  }
  void send(uint32_t message, uintptr_t wparam, intptr_t lparam = 0) {
    system_.on_window_message(message, wparam, lparam);
  }

  std::string journal_;
  Kite::WidgetManager widgets_;
  ScreenSystem system_;
};

// The rows run in order against one system and depend on each other. The second move, to 7,25
// after 10,20, yields the offset -3,5, and the second press of 65 finds the key flag set by the
// first. The wheel delta is the signed high word: 0xFF88 is 65416 - 65536 = -120. A double click
// gives a press and then an open, and the last two messages give no event.
TEST_F(ControlEventsTest, MessagesBecomeEvents) {
  Recorder r(&journal_, "R");
  widgets_.AddWidget(&r.widget());
  struct Case {
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
    const char* expected;
  } cases[] = {
      {w32::WM_KEYDOWN, 65, 0, "R:press65"},
      {w32::WM_KEYDOWN, 65, 1 << 30, "R:press65rd"},  // repeat bit; the key is down by now
      {w32::WM_KEYUP, 65, 0, "R:release65"},
      {w32::WM_SYSKEYDOWN, 18, 0, "R:press18"},
      {w32::WM_CHAR, 'x', 0, "R:charx"},
      {w32::WM_MOUSEMOVE, 0, at(10, 20), "R:move10,20@10,20"},
      {w32::WM_MOUSEMOVE, 0, at(7, 25), "R:move-3,5@7,25"},
      {w32::WM_LBUTTONDOWN, 0, 0, "R:spress"},
      {w32::WM_LBUTTONUP, 0, 0, "R:srelease"},
      {w32::WM_LBUTTONDBLCLK, 0, 0, "R:spress R:open"},
      {w32::WM_RBUTTONDOWN, 0, 0, "R:cpress"},
      {w32::WM_RBUTTONUP, 0, 0, "R:crelease"},
      {w32::WM_RBUTTONDBLCLK, 0, 0, "R:cpress R:copen"},
      {w32::WM_MBUTTONDOWN, 0, 0, "R:mpress"},
      {w32::WM_MBUTTONUP, 0, 0, "R:mrelease"},
      {w32::WM_MOUSEWHEEL, static_cast<uintptr_t>(120) << 16, 0, "R:wheel120"},
      {w32::WM_MOUSEWHEEL, static_cast<uintptr_t>(0xFF88) << 16, 0, "R:wheel-120"},
      {w32::WM_KEYDOWN, 300, 0, "R:press300"},  // beyond the key flags: no flag is touched
      {w32::WM_NCMOUSEMOVE, 0, 0, ""},
      {0x0400, 0, 0, ""},
  };
  for (const Case& c : cases) {
    send(c.message, c.wparam, c.lparam);
    EXPECT_EQ(take(), c.expected) << c.message;
  }
  // Key 18 was pressed in the table and not released, so its flag must still be set.
  EXPECT_TRUE(system_.input().is_key_down(18));
  EXPECT_FALSE(system_.input().is_key_down(300));
}

// Widgets added later lie on top, so B comes before A's subtree, and a2 before its older sibling
// a1. A handled event still travels on to the rest, but its handler() stays the first taker, hence
// "after B" on all later entries. The child `skip` is topmost in A, yet declines and leaves no
// trace.
TEST_F(ControlEventsTest, DescendantsFirstTopMostFirstAndTheFirstHandlerWins) {
  Recorder a(&journal_, "A"), b(&journal_, "B");
  Recorder a1(&journal_, "a1"), a2(&journal_, "a2"), skip(&journal_, "skip", false);
  a.add_child(a1);
  a.add_child(a2);
  a.add_child(skip);
  widgets_.AddWidget(&a.widget());
  widgets_.AddWidget(&b.widget());
  send(w32::WM_LBUTTONDOWN, 0);
  EXPECT_EQ(take(), "B:spress a2:spress(after B) a1:spress(after B) A:spress(after B)");

  a.set_enabled(false);  // a disabled parent hides its whole subtree
  send(w32::WM_LBUTTONDOWN, 0);
  EXPECT_EQ(take(), "B:spress");
  a.set_enabled(true);
  // Hiding works on a root and on a single child alike: with B and a2 gone, a1 is the first to
  // take the press and becomes the handler that A sees.
  b.hide();
  a2.set_visible(false);
  send(w32::WM_LBUTTONDOWN, 0);
  EXPECT_EQ(take(), "a1:spress A:spress(after a1)");
}

TEST_F(ControlEventsTest, AControlDestroyedDuringADispatchIsNotCalled) {
  auto doomed = std::make_unique<Recorder>(&journal_, "D");
  Recorder killer(&journal_, "K");
  widgets_.AddWidget(&doomed->widget());
  // Added last, the killer is on top and gets the press first, so the other control is destroyed
  // while it is still due to receive the same event.
  widgets_.AddWidget(&killer.widget());
  killer.on_handle = [&] { doomed.reset(); };
  send(w32::WM_LBUTTONDOWN, 0);
  EXPECT_EQ(take(), "K:spress");
}

TEST_F(ControlEventsTest, QueuedScreenCommandsDropEvents) {
  Recorder r(&journal_, "R");
  widgets_.AddWidget(&r.widget());
  // The request is only queued until update() runs, and input arriving in between must not reach
  // the controls. No screen was pushed, so the pending command alone causes the drop.
  system_.request_pop_screen();
  send(w32::WM_KEYDOWN, 13);
  EXPECT_EQ(take(), "");
  system_.update();
  send(w32::WM_KEYDOWN, 13);
  EXPECT_EQ(take(), "R:press13d");  // the dropped press still set the key's flag
}

TEST_F(ControlEventsTest, HoverShowsTheTooltipOfTheControlUnderTheMouseOnTheTopScreen) {
  // The tooltip is kept within this size: it is 40 wide, so its x can be at most 800 - 40 = 760,
  // although the mouse is at 790.
  Skin::set_screen_size(800, 600);
  Control panel;
  panel.set_size(math::Dimensions2<int>(800, 600));
  Control button(&panel, "");
  button.set_position(math::Point2<int>(700, 0));
  button.set_size(math::Dimensions2<int>(100, 50));
  const boost::shared_ptr<Control> tip(new Control());
  tip->set_size(math::Dimensions2<int>(40, 20));
  button.set_tooltip(tip);
  widgets_.AddWidget(&panel.widget());

  send(w32::WM_MOUSEHOVER, 0, at(790, 5));
  ASSERT_EQ(system_.current_tooltip(), tip);
  EXPECT_EQ(widgets_.mPopupWidget, &tip->widget());
  EXPECT_EQ(tip->position(), math::Point2<int>(760, 0));  // kept inside at the right, at the top
  send(w32::WM_MOUSEMOVE, 0, at(770, 10));                // inside the tooltip: it stays
  EXPECT_EQ(system_.current_tooltip(), tip);
  // This point is outside both the tooltip and the button, so the tooltip goes and the manager's
  // popup pointer is cleared with it.
  send(w32::WM_MOUSEMOVE, 0, at(100, 100));
  EXPECT_FALSE(system_.current_tooltip());
  EXPECT_EQ(widgets_.mPopupWidget, nullptr);

  // A screen's root over the panel: what lies below shows no tooltip.
  struct Root : BasicScreen {
    using BasicScreen::BasicScreen;
  } screen(system_, "");
  screen.control().set_size(math::Dimensions2<int>(800, 600));
  // Added after the panel, the root covers it completely. The same hover point as before now hits
  // the root, which has no tooltip, and the search must not go on to the button below.
  widgets_.AddWidget(&screen.control().widget());
  send(w32::WM_MOUSEHOVER, 0, at(790, 5));
  EXPECT_FALSE(system_.current_tooltip());
  widgets_.RemoveWidget(&screen.control().widget());
  widgets_.RemoveWidget(&panel.widget());
}

TEST_F(ControlEventsTest, GeometryAndTheTree) {
  struct Adjusting : Control {
    int moved = 0, resized = 0;
    // Rounds x down to a multiple of ten, so that the requested and the final position differ: 13
    // becomes 10.
    void adjust_position(math::Point2<int>& p) override { p.x = p.x / 10 * 10; }
    void on_moved() override { ++moved; }
    void on_resized() override { ++resized; }
  } child;
  Control parent;
  parent.set_position(math::Point2<int>(100, 50));
  parent.add_child(child);
  child.set_position(math::Point2<int>(13, 4));
  EXPECT_EQ(child.position(), math::Point2<int>(10, 4));
  EXPECT_EQ(child.absolute_position(), math::Point2<int>(110, 54));
  child.set_position(math::Point2<int>(10, 4));
  child.set_position(math::Point2<int>(12, 4));  // adjusted to where it is
  // Only the first call changed the position. The callback depends on the adjusted value, so
  // asking for 12, which becomes 10 again, does not count as a move.
  EXPECT_EQ(child.moved, 1);
  child.set_size(math::Dimensions2<int>(-5, 20));
  // A negative extent is raised to zero. Setting 0 by 20 afterwards is then no change, and the
  // resize count stays at one.
  EXPECT_EQ(child.size(), math::Dimensions2<int>(0, 20));
  child.set_size(math::Dimensions2<int>(0, 20));
  EXPECT_EQ(child.resized, 1);
  child.set_size(math::Dimensions2<int>(30, 20));
  // The right edge is exclusive: at absolute x 110 and 30 wide, the control covers 110 to 139, so
  // 140 is outside.
  EXPECT_TRUE(child.contains(math::Point2<int>(110, 54)));
  EXPECT_FALSE(child.contains(math::Point2<int>(140, 54)));
  EXPECT_EQ(child.parent(), &parent);
  {
    Control other;
    // Adding a child that already has a parent moves it, so the old parent's widget list must be
    // empty afterwards.
    other.add_child(child);
    EXPECT_EQ(parent.widget().mWidgets.size(), 0u);
  }
  EXPECT_EQ(child.parent(), nullptr);  // its parent went away first
}

}  // namespace
}  // namespace kite
}  // namespace dravo
