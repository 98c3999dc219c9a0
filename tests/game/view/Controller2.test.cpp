/*
 * Tests chains of effects held in a list, where an effect may name a successor that takes its
 * place once it has finished. Scripted effects write their updates, draws and destructions into
 * one log, and comparing that log checks order and lifetime together. A tick replaces a finished
 * effect before it updates the chain, so an effect that finishes stays in the list until the next
 * tick. Tests that watch destruction first give up their own pointers, or the "~" entries would
 * come late.
 */
#include "game/view/Controller2.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <string>
#include <vector>

namespace view_test {
namespace {

using namespace dravo::vindels;

// Finishes at its `updates`-th update; every update, draw and destruction goes into the log.
class Scripted : public Controller2 {
 public:
  Scripted(std::string name, int updates, std::vector<std::string>& log)
      : name_(std::move(name)), left_(updates), log_(log) {}
  ~Scripted() override { log_.push_back("~" + name_); }
  void update(float) override {
    log_.push_back(name_);
    if (--left_ <= 0) finish();
  }
  void draw(Kite::Graphics*) override { log_.push_back("draw " + name_); }

 private:
  std::string name_;
  int left_;
  std::vector<std::string>& log_;
};

struct EffectChains : testing::Test {
  boost::shared_ptr<Scripted> make(const char* name, int updates) {
    return boost::make_shared<Scripted>(name, updates, log);
  }
  // Declared before the list and so destroyed after it: effects still in the list write to the log
  // from their destructors.
  std::vector<std::string> log;
  EffectChainList list;
};

TEST_F(EffectChains, ASuccessorTakesThePlaceOfAFinishedEffectAndRunsInTheSameTick) {
  auto first = make("a", 1);
  first->set_next(make("b", 5));
  add_controller(list, first);
  first.reset();
  tick_effect_chain(list, 0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  tick_effect_chain(list, 0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "~a", "b"}));
  ASSERT_EQ(list.size(), 1u);
}

TEST_F(EffectChains, AFinishedSuccessorIsReplacedInTurnAndTheLastLeavesTheList) {
  auto first = make("a", 1);
  auto second = make("b", 1);
  // Finished before its turn comes, so it is dropped without one update: the log has "~b" but no
  // "b".
  second->finish();
  second->set_next(make("c", 1));
  first->set_next(second);
  add_controller(list, first);
  first.reset();
  second.reset();
  tick_effect_chain(list, 0.1f);
  tick_effect_chain(list, 0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "~a", "~b", "c"}));
  EXPECT_FALSE(effect_chain_empty(list));
  tick_effect_chain(list, 0.1f);
  EXPECT_TRUE(effect_chain_empty(list));
  EXPECT_EQ(log.back(), "~c");
}

TEST_F(EffectChains, DroppingAChainFreesTheEffectsItNeverReached) {
  auto first = make("a", 3);
  first->set_next(make("b", 1));
  add_controller(list, first);
  first.reset();
  list.clear();
  // The destructor body of "a" logs before its base part lets go of the successor, hence "~a"
  // first.
  EXPECT_EQ(log, (std::vector<std::string>{"~a", "~b"}));
}

TEST_F(EffectChains, DrawingShowsTheCurrentEffectOfEachChainInOrder) {
  auto first = make("a", 1);
  first->set_next(make("b", 9));
  add_controller(list, first);
  add_controller(list, make("c", 9));
  first.reset();
  tick_effect_chain(list, 0.1f);
  tick_effect_chain(list, 0.1f);
  log.clear();
  draw_effect_chain(list, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"draw b", "draw c"}));
}

TEST_F(EffectChains, AChainAddedDuringATickRunsInThatTick) {
  class Spawner : public Controller2 {
   public:
    Spawner(EffectChainList& list, boost::shared_ptr<Controller2> child) : list_(list), child_(std::move(child)) {}
    void update(float) override {
      if (child_) add_controller(list_, child_);
      // Released after the first update, so later ticks would not add the child again.
      child_.reset();
    }

   private:
    EffectChainList& list_;
    boost::shared_ptr<Controller2> child_;
  };
  add_controller(list, boost::make_shared<Spawner>(list, make("late", 5)));
  tick_effect_chain(list, 0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"late"}));
}

}  // namespace
}  // namespace view_test
