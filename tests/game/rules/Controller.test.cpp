/*
 * Checks when tick_controllers updates a controller and when it drops one. Scripted controllers
 * write their updates and their destruction into one log, so its order shows both. A finished
 * controller is removed when a later tick reaches it.
 */
#include "game/rules/Controller.h"

#include <gtest/gtest.h>

#include <boost/function.hpp>
#include <boost/make_shared.hpp>
#include <string>
#include <vector>

namespace {

using namespace dravo::vindels;

// Finishes at its `updates`-th update (at once when 0); each update, with its dt, and the
// destruction go into the log. `on_update` runs inside every update.
class Scripted : public Controller {
 public:
  // The log is kept by reference and written to by the destructor, so it must outlive the
  // controller.
  Scripted(std::string name, int updates, std::vector<std::string>& log)
      : name_(std::move(name)), left_(updates), log_(log) {
    if (left_ <= 0) finish();
  }
  ~Scripted() override { log_.push_back("~" + name_); }
  void update(float dt) override {
    log_.push_back(name_ + " " + std::to_string(static_cast<int>(dt * 1000)));
    // Runs before the countdown, so the controller is not yet finished while its callback adds
    // others.
    if (on_update) on_update();
    if (--left_ <= 0) finish();
  }
  boost::function<void()> on_update;

 private:
  std::string name_;
  int left_;
  std::vector<std::string>& log_;
};

struct ControllerListTest : testing::Test {
  // The list is the only owner.
  Scripted& add(const char* name, int updates) {
    // The returned reference is good only until the list drops the controller.
    auto made = boost::make_shared<Scripted>(name, updates, log);
    add_controller(list, made);
    return *made;
  }
  // Declared before the list and so destroyed after it; controllers still listed at the end of a
  // test write to it as they die.
  std::vector<std::string> log;
  ControllerList list;
};

using Log = std::vector<std::string>;

TEST_F(ControllerListTest, AnEmptyListTicksWithoutEffect) {
  tick_controllers(list, 0.1f);
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(log.empty());
}

TEST_F(ControllerListTest, AControllerFinishedInItsUpdateStaysThroughThatTickAndGoesAtItsNextTurn) {
  add("once", 1);
  add("twice", 2);
  tick_controllers(list, 0.1f);
  EXPECT_EQ(log, (Log{"once 100", "twice 100"}));
  ASSERT_EQ(list.size(), 2u) << "a controller that finished in this tick is still listed";
  EXPECT_TRUE(list.front()->is_finished());
  tick_controllers(list, 0.05f);
  EXPECT_EQ(log, (Log{"once 100", "twice 100", "~once", "twice 50"})) << "dropped, not updated again";
  ASSERT_EQ(list.size(), 1u);
  tick_controllers(list, 0.05f);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(log.back(), "~twice");
}

TEST_F(ControllerListTest, AControllerFinishedBeforeItsFirstTickIsDroppedWithoutAnUpdate) {
  add("born finished", 0);
  add("running", 5);
  tick_controllers(list, 0.1f);
  EXPECT_EQ(log, (Log{"~born finished", "running 100"}));
  EXPECT_EQ(list.size(), 1u);
}

TEST_F(ControllerListTest, AControllerAddedDuringATickIsUpdatedInThatTick) {
  Scripted& first = add("first", 1);
  // A completion that starts the next animation, as the board's callbacks do.
  first.on_update = [this] { add("next", 3); };
  // The list grows while it is being walked, so the walk has to survive the insertion and reach
  // the new last element.
  tick_controllers(list, 0.1f);
  EXPECT_EQ(log, (Log{"first 100", "next 100"}));
  tick_controllers(list, 0.1f);
  EXPECT_EQ(log, (Log{"first 100", "next 100", "~first", "next 100"}));
}

}  // namespace
