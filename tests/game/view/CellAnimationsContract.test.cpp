// What the board engine relies on of the cell animations, run over the rules' fakes and the real
// makers: each animation ends by itself and calls its completion once with what it was made
// for; one destroyed first never calls it; an unknown removal type is refused when asked for.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "game/view/BoardAnimations.h"
#include "game/view/BoardView.h"
#include "tests/game/rules/EngineFakes.h"
#include "tests/game/view/ViewFixture.h"

namespace view_test {
namespace {

// Both makers offer the same two names, animations and view, so the typed tests below compile
// unchanged against either.
struct FakeMakers {
  rules_test::FakeAnimations animations;
  std::unique_ptr<BoardViewPort> view(Board& board, const CellSkin&) {
    return std::make_unique<rules_test::FakeBoardView>(board);
  }
};
struct RealMakers {
  BoardAnimations animations;
  std::unique_ptr<BoardViewPort> view(Board& board, const CellSkin& skin) { return make_board_view(board, skin); }
};

template <class Makers>
class CellAnimationsContract : public ViewSkinFixture {
 protected:
  // Updates of the game's step until the animation finishes; -1 past a second.
  int run(Controller& animation) {
    // 31 updates make 0.992 s. The -1 on running out fails the caller's check for a positive
    // count.
    for (int i = 1; i <= 31; ++i) {
      animation.update(0.032f);
      if (animation.is_finished()) return i;
    }
    return -1;
  }
  CellSkin skin{"flat", "flat", {0, 0}, {0, 0}};
  Board board = make_board({"ABC", "DEF", "GH_"});
  Makers makers;
  // Declaration order matters here: the view is built from the board, the skin and the makers, and
  // the reference below binds to a member of the makers, so all of them have to come first.
  std::unique_ptr<BoardViewPort> view = makers.view(board, skin);
  CellAnimations& animations = makers.animations;
};

using Makers = ::testing::Types<FakeMakers, RealMakers>;
// Each test below runs once with the fakes and once with the real makers, so a difference between
// the two shows up as a failure of one type only.
TYPED_TEST_SUITE(CellAnimationsContract, Makers);

TYPED_TEST(CellAnimationsContract, EachEndsByItselfAndCompletesOnceWithItsPositions) {
  // The base class depends on the template parameter, so fixture members are reached through this.
  BoardViewPort& view = *this->view;
  CellAnimations& make = this->animations;
  std::vector<std::string> calls;
  const auto note = [&calls](const std::string& what) { calls.push_back(what); };
  // All five are made before the first is run, then run one after another, so the order of the
  // notes is the order of this array. Each note also carries part of what the animation was made
  // for: "fall 01" means from row 0 to row 1.
  boost::shared_ptr<Controller> made[] = {
      make.make_swap(view, {{0, 0}, {1, 0}, {0, 1}}, [&](const PositionList& p) { note("swap " + std::to_string(p.size())); }),
      make.make_fall(view, {1, 0}, {1, 1}, [&](const Position& f, const Position& t) {
        note("fall " + std::to_string(f.row) + std::to_string(t.row));
      }),
      make.make_arrive(view, {2, 0}, [&](const Position& p) { note("arrive " + std::to_string(p.column)); }),
      make.make_remove(view, {2, 1}, remove_fade, [&](const Position& p) { note("fade " + std::to_string(p.column)); }),
      make.make_remove(view, {1, 2}, remove_at_once, [&](const Position& p) { note("at once " + std::to_string(p.row)); }),
  };
  for (const boost::shared_ptr<Controller>& animation : made) EXPECT_GT(this->run(*animation), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"swap 3", "fall 01", "arrive 2", "fade 2", "at once 2"}));
}

TYPED_TEST(CellAnimationsContract, TheWholeBoardBuzzesExceptItsHoles) {
  std::multiset<Position> done;
  auto buzz = this->animations.make_buzz_all(*this->view, [&done](const Position& p) { done.insert(p); });
  EXPECT_TRUE(this->view->is_busy({0, 0})) << "busy while it buzzes";
  // A whole board takes longer than a single animation, so the limit is 200 updates (6.4 s)
  // instead of run's 31.
  for (int i = 0; i < 200 && !buzz->is_finished(); ++i) buzz->update(0.032f);
  EXPECT_TRUE(buzz->is_finished());
  // Nine positions less the hole at column 2, row 2.
  EXPECT_EQ(done.size(), 8u);
  EXPECT_EQ(done.count(Position(2, 2)), 0u);
  EXPECT_FALSE(this->view->is_busy({0, 0}));
  EXPECT_TRUE(this->view->is_busy({2, 2}));
}

TYPED_TEST(CellAnimationsContract, DestroyedFirstItNeverCompletes) {
  int calls = 0;
  {
    // A waiting removal is still running after one update of 0.032 s, so leaving the scope
    // destroys it unfinished.
    auto animation = this->animations.make_remove(*this->view, {0, 0}, remove_wait, [&calls](const Position&) { ++calls; });
    animation->update(0.032f);
  }
  EXPECT_EQ(calls, 0);
  // Caught by hand instead of with EXPECT_THROW because the message is part of the contract too.
  try {
    this->animations.make_remove(*this->view, {0, 0}, 3, [](const Position&) {});
    ADD_FAILURE() << "type 3 made";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Unknown remove type");
  }
}

}  // namespace
}  // namespace view_test
