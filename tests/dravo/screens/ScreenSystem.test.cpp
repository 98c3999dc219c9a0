/*
 * Runs a ScreenSystem with screens that write each hook call into one shared journal string, so a
 * test can compare the exact order of the hooks as text. Requests only queue commands; update()
 * runs the queue, then the tick, then the updates of the active screens. A test therefore
 * requests, updates, and reads the journal with take(), which also empties it, so a call left out
 * shows up in the next comparison.
 */
#include "dravo/screens/ScreenSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dravo/Exception.h"
#include "dravo/screens/Screen.h"

namespace dravo {
namespace screens {
namespace {

// Every hook of the screens and of the system, as text: "A+" activated, "A-" deactivated,
// "Aw" request while top, "Ae" entered, "Al" left, "Ar" request, "Au" update; the system's
// "push(A)", "modal(A)", "pop(A)" or "pop(null)", "tick".
std::string journal;

class RecordingScreen : public Screen {
 public:
  RecordingScreen(ScreenSystem& system, std::string name) : Screen(system), name_(std::move(name)) {}
  void on_activated() override { note("+"); }
  void on_deactivated() override { note("-"); }
  void on_request_while_top() override { note("w"); }
  void on_entered() override { note("e"); }
  void on_left() override { note("l"); }
  void on_request() override { note("r"); }
  // Notes "u" before the callback runs, so hooks set off by the callback's own requests come after
  // it in the journal.
  void update() override {
    note("u");
    if (on_update) on_update();
  }
  const std::string& name() const { return name_; }
  std::function<void()> on_update;

 private:
  void note(const char* what) { journal += name_ + what + " "; }
  std::string name_;
};

class RecordingSystem : public ScreenSystem {
 protected:
  void on_push(Screen& s) override { journal += "push(" + name(&s) + ") "; }
  void on_push_modal(Screen& s) override { journal += "modal(" + name(&s) + ") "; }
  // The hook runs while the popped screen is still the top entry, which is why its name can be
  // read here; an entry whose screen was destroyed gives "null".
  void on_pop() override { journal += "pop(" + name(top_screen()) + ") "; }
  void on_update() override { journal += "tick "; }

 private:
  // The cast holds because every screen these tests push is a RecordingScreen or derives from it.
  static std::string name(Screen* s) { return s ? static_cast<RecordingScreen*>(s)->name() : "null"; }
};

class ScreenSystemTest : public ::testing::Test {
 protected:
  ScreenSystemTest() { journal.clear(); }
  // The journal since the last call.
  std::string take() {
    std::string text = journal;
    journal.clear();
    // Drops the space that ends the last note; the guard is needed because pop_back on an empty
    // string is undefined.
    if (!text.empty()) text.pop_back();
    return text;
  }
  // Declared before the screens, so it is destroyed after them: a screen that goes away still
  // changes the system's stack and queue.
  RecordingSystem system_;
  RecordingScreen a_{system_, "A"}, b_{system_, "B"}, c_{system_, "C"};
};

TEST_F(ScreenSystemTest, PushesWaitForTheUpdateAndRunInOrder) {
  system_.request_push_screen(a_);
  system_.request_push_screen(b_);
  EXPECT_EQ(take(), "");
  EXPECT_TRUE(system_.stack_empty());
  system_.update();
  // Each command finishes before the next starts, so A is entered and activated, then deactivated
  // and left for B. Only B is still active when the updates run.
  EXPECT_EQ(take(), "push(A) Ae A+ A- Al push(B) Be B+ tick Bu");
  system_.request_push_screen(c_);
  EXPECT_EQ(take(), "Bw Br");
  system_.update();
  EXPECT_EQ(take(), "B- Bl push(C) Ce C+ tick Cu");
}

TEST_F(ScreenSystemTest, PushingAScreenOnTheStackMovesItToTheTop) {
  system_.request_push_screen(a_);
  system_.request_push_screen(b_);
  system_.request_push_screen(a_);
  system_.update();
  EXPECT_EQ(system_.stack(), (std::vector<Screen*>{&b_, &a_}));
}

TEST_F(ScreenSystemTest, AModalScreenLeavesTheOneBelowActive) {
  system_.request_push_screen(a_);
  system_.update();
  take();
  system_.request_push_modal_screen(b_);
  EXPECT_EQ(take(), "Aw Ar");
  system_.update();
  // A is left but gets no "A-", so it stays active and updates too, from the bottom of the stack
  // up. For the same reason the pop below gives "Ae" without "A+".
  EXPECT_EQ(take(), "Al modal(B) Be B+ tick Au Bu");
  EXPECT_TRUE(b_.is_modal());
  system_.request_pop_screen();
  EXPECT_EQ(take(), "Br");  // a modal top gets no request-while-top
  system_.update();
  EXPECT_EQ(take(), "B- Bl pop(B) Ae tick Au");
  EXPECT_TRUE(b_.is_modal());
}

TEST_F(ScreenSystemTest, PopsAndPopAll) {
  system_.request_pop_screen();
  system_.update();
  EXPECT_EQ(take(), "tick");  // an empty stack: no on_pop
  system_.request_push_screen(a_);
  system_.request_push_screen(b_);
  system_.update();
  take();
  system_.request_pop_all_screens();
  EXPECT_EQ(take(), "Br");
  system_.update();
  // The screens go one at a time: A is entered and activated once B is gone, then popped in its
  // turn.
  EXPECT_EQ(take(), "B- Bl pop(B) Ae A+ A- Al pop(A) tick");
  EXPECT_TRUE(system_.stack_empty());
  EXPECT_TRUE(system_.commands_empty());
}

TEST_F(ScreenSystemTest, PopDownToAScreen) {
  for (Screen* s : {&a_, &b_, &c_}) system_.request_push_screen(*s);
  system_.update();
  take();
  system_.queue_command(ScreenSystem::kPopTo, &a_);
  system_.update();
  // Popping down to A calls no on_pop, and B gets no hook because it was neither on top nor
  // active.
  EXPECT_EQ(take(), "C- Cl Ae A+ tick Au");
  EXPECT_EQ(system_.stack(), (std::vector<Screen*>{&a_}));
}

TEST_F(ScreenSystemTest, RequestsFromAnUpdateWaitForTheNextStep) {
  system_.request_push_screen(a_);
  system_.update();
  a_.on_update = [this] {
    system_.request_pop_screen();
    // Clears itself so the pop is requested once. It must be the last statement, since it destroys
    // the running lambda and its captured this.
    a_.on_update = nullptr;
  };
  system_.update();
  EXPECT_FALSE(system_.stack_empty());
  EXPECT_TRUE(system_.pop_pending());
  system_.update();
  EXPECT_TRUE(system_.stack_empty());
}

TEST_F(ScreenSystemTest, UnimplementedCommandsThrowAndDropTheirBatch) {
  system_.queue_command(ScreenSystem::kNotImplemented, nullptr);
  system_.request_push_screen(a_);
  try {
    system_.update();
    ADD_FAILURE() << "no throw";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "NOT IMPLEMENTED");
  }
  EXPECT_TRUE(system_.stack_empty());
  EXPECT_TRUE(system_.commands_empty());
  system_.queue_command(9, nullptr);  // unknown kinds are skipped
  system_.update();
}

TEST_F(ScreenSystemTest, DestroyedScreensLeaveAnEntryAndOnePop) {
  auto d = std::make_unique<RecordingScreen>(system_, "D");
  auto e = std::make_unique<RecordingScreen>(system_, "E");
  system_.request_push_screen(a_);
  system_.request_push_modal_screen(*d);
  system_.request_push_modal_screen(*e);
  system_.update();
  take();
  e.reset();
  d.reset();
  EXPECT_EQ(system_.commands().size(), 1u);  // one pop, though both were active
  EXPECT_EQ(system_.stack(), (std::vector<Screen*>{&a_, nullptr, nullptr}));
  system_.update();
  // The single queued pop takes both empty entries and stops at A. A had stayed active below the
  // modal screens, so it is only entered.
  EXPECT_EQ(take(), "pop(null) pop(null) Ae tick Au");
  EXPECT_EQ(system_.stack(), (std::vector<Screen*>{&a_}));

  // A push queued for a screen that goes before the update is dropped with it.
  auto f = std::make_unique<RecordingScreen>(system_, "F");
  system_.request_push_screen(*f);
  take();
  f.reset();
  EXPECT_TRUE(system_.commands_empty());
  system_.update();
  EXPECT_EQ(take(), "tick Au");
}

TEST_F(ScreenSystemTest, AScreenDestroyedWithinABatchLosesItsLaterCommands) {
  auto d = std::make_unique<RecordingScreen>(system_, "D");
  struct Killer : RecordingScreen {
    using RecordingScreen::RecordingScreen;
    std::unique_ptr<RecordingScreen>* victim = nullptr;
    void on_entered() override { victim->reset(); }
  } killer(system_, "K");
  // Must be set before the update, as on_entered follows the pointer. It destroys D while D's push
  // is still waiting in the same batch, and that push must not put a dead pointer on the stack.
  killer.victim = &d;
  system_.request_push_screen(killer);
  system_.request_push_screen(*d);
  system_.update();
  EXPECT_EQ(system_.stack(), (std::vector<Screen*>{&killer}));
}

}  // namespace
}  // namespace screens
}  // namespace dravo
