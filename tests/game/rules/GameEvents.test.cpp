/*
 * Checks the order in which a dispatcher calls its listeners, also when they change the list or
 * fire another event in the middle of a delivery. Recorders write to one shared log, so a single
 * comparison shows who was called, for what and in which order. The last two tests cover the death
 * event that can follow a move, and the arguments handed to listeners.
 */
#include "game/rules/GameEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "EngineFakes.h"

namespace {

using namespace dravo::vindels;
using rules_test::fake_source;

// Records every call into a shared log as "name:event" and runs an optional action first.
struct Recorder : GameEventsListener {
  Recorder(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) {}

  // The entry goes into the log before the action runs, so whatever the action fires is logged
  // after the event that caused it.
  void note(const std::string& event) {
    log.push_back(name + ":" + event);
    if (action) action(event);
  }
  void on_cell_moved(BoardController&, const Position&) override { note("moved"); }
  void on_cell_died(BoardController&, const Position&) override { note("died"); }
  void on_board_ready(BoardController&) override { note("ready"); }
  void on_board_idle(BoardController&) override { note("idle"); }

  std::string name;
  std::vector<std::string>& log;
  std::function<void(const std::string&)> action;
};

struct GameEventsTest : testing::Test {
  // Declared before the recorders, which keep a reference to it.
  std::vector<std::string> log;
  Recorder a{"a", log}, b{"b", log}, c{"c", log}, d{"d", log};
  GameEvents events;
};

TEST_F(GameEventsTest, DeliversInRegistrationOrderAndReAddingMovesToTheEnd) {
  events.add_listener(&a);
  events.add_listener(&b);
  events.add_listener(&c);
  events.add_listener(&a);
  events.fire_board_idle(fake_source());
  EXPECT_EQ(log, (std::vector<std::string>{"b:idle", "c:idle", "a:idle"}));

  // Added twice, removed once: gone.
  events.add_listener(&b);
  // One removal is enough because adding b again moved its entry and made no second one: the list
  // was c, a, b and is now c, a.
  events.remove_listener(&b);
  events.remove_listener(&d);  // never registered
  EXPECT_EQ(events.listeners(), (std::vector<GameEventsListener*>{&c, &a}));
}

TEST_F(GameEventsTest, ListenersChangeTheListDuringADelivery) {
  for (Recorder* r : {&a, &b, &c}) events.add_listener(r);
  // Removing the entry being served shifts the later ones forward; b must still get its turn and
  // not be skipped.
  a.action = [&](const std::string&) { events.remove_listener(&a); };  // removes itself
  b.action = [&](const std::string&) {
    events.remove_listener(&c);  // a later one: not called any more
    events.add_listener(&d);     // appended: still receives this event
  };
  events.fire_board_idle(fake_source());
  EXPECT_EQ(log, (std::vector<std::string>{"a:idle", "b:idle", "d:idle"}));
  EXPECT_EQ(events.listeners(), (std::vector<GameEventsListener*>{&b, &d}));

  log.clear();
  // With the action gone, the second event shows the list just as the first delivery left it.
  b.action = nullptr;
  events.fire_board_idle(fake_source());
  EXPECT_EQ(log, (std::vector<std::string>{"b:idle", "d:idle"}));
}

TEST_F(GameEventsTest, NestedDeliveriesKeepTheOuterOneGoing) {
  for (Recorder* r : {&a, &b, &c}) events.add_listener(r);
  a.action = [&](const std::string& event) {
    // The inner idle event reaches this action too; returning here keeps it from firing idle again
    // without end.
    if (event != "ready") return;
    events.remove_listener(&b);  // during the inner delivery, seen by the outer one too
    events.fire_board_idle(fake_source());
  };
  // The log nests: a gets ready, its action runs the whole idle round for a and c, and only then
  // does the outer round go on to c. b is in neither round, as it was removed before its turn.
  events.fire_board_ready(fake_source());
  EXPECT_EQ(log, (std::vector<std::string>{"a:ready", "a:idle", "c:idle", "c:ready"}));
  EXPECT_EQ(events.listeners(), (std::vector<GameEventsListener*>{&a, &c}));
}

TEST_F(GameEventsTest, AMoveThatKillsFiresDiedOnceAfterEveryoneSawIt) {
  // The dispatcher reads the moved cell from its source's board.
  rules_test::TestGame game;
  rules_test::TestLevel level(game, rules_test::make_board({"AB"}));
  BoardController& source = level.attach();
  Board& board = level.board();
  events.add_listener(&a);
  events.add_listener(&b);
  // The ageing listener kills the vindel it sees moving.
  a.action = [&](const std::string& event) {
    if (event == "moved") board.at(0, 0).state = state_dead;
  };
  events.fire_cell_moved(source, {0, 0});
  // The death waits until b has seen the move as well, then goes to both listeners as a round of
  // its own.
  EXPECT_EQ(log, (std::vector<std::string>{"a:moved", "b:moved", "a:died", "b:died"}));

  // Already dead before the move: no second death.
  log.clear();
  // The cell is still dead from the first move, so the state is the same before and after this
  // round. Only a change to dead during the round brings the died event.
  events.fire_cell_moved(source, {0, 0});
  EXPECT_EQ(log, (std::vector<std::string>{"a:moved", "b:moved"}));
}

TEST_F(GameEventsTest, ForwardsTheArgumentsOfEverySlot) {
  // Each override boils its arguments down to one number, and the five expected numbers all
  // differ, so a call that lands in the wrong slot shows up. The removed cell gives its column and
  // the butterfly its row; the other coordinate is 0 in both, which would expose a swap.
  struct Args : GameEventsListener {
    void on_rotation_done(BoardController& s, const PositionList& p) override { seen(s, p.size()); }
    void on_chain_submitted(BoardController& s, const PositionSet& p) override { seen(s, p.size()); }
    void on_cell_removed(BoardController& s, const Position& p) override { seen(s, p.column); }
    void on_comb_submitted(BoardController& s, const boost::shared_ptr<Comb>&, const PositionList& p) override {
      seen(s, p.size());
    }
    void on_butterfly_arrived(BoardController& s, const Position& p) override { seen(s, p.row); }
    void seen(BoardController& s, std::size_t n) {
      // Compares addresses: listeners must get the very source that was passed in, not a copy.
      EXPECT_EQ(&s, &fake_source());
      values.push_back(n);
    }
    std::vector<std::size_t> values;
  } args;
  events.add_listener(&args);
  events.fire_rotation_done(fake_source(), {{0, 0}, {1, 0}, {0, 1}});
  events.fire_chain_submitted(fake_source(), {{0, 0}, {1, 0}});
  events.fire_cell_removed(fake_source(), {4, 0});
  // The comb may be null here because the listener ignores it and counts only the positions.
  events.fire_comb_submitted(fake_source(), boost::shared_ptr<Comb>(), {{0, 0}});
  events.fire_butterfly_arrived(fake_source(), {0, 5});
  EXPECT_EQ(args.values, (std::vector<std::size_t>{3, 2, 4, 1, 5}));
}

}  // namespace
