// The level's controls as the rules see them (game/rules/LevelView.h): the same cases run over
// the rules' fakes (tests/game/rules/LevelFakes.h) and over the real controls, so what the
// level tests learn from the fakes holds on the play screen.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "PanelFixture.h"
#include "game/rules/BonusStock.h"
#include "game/view/BoardControl.h"
#include "game/view/CellSkin.h"
#include "game/view/DeadLimitControl.h"
#include "game/view/FairyControl.h"
#include "game/view/GatheredVindelsControl.h"
#include "game/view/HighlightCoverControl.h"
#include "game/view/PuzzleSampleControl.h"
#include "game/view/SelectBonusControl.h"
#include "tests/game/view/ViewLevel.h"
#include "game/view/TimeControl.h"
#include "tests/game/rules/LevelFakes.h"

namespace dravo {
namespace vindels {
namespace {

// Every skin entry and image the real controls need.
class ContractTest : public view_test::CellPanelTest {
 protected:
  ContractTest()
      : view_test::CellPanelTest(R"(<dead_limit_control/><levels><survival><time/></survival></levels>)"
                                 R"(<gathered_vindels_control><open_anim play_time="0.1"/></gathered_vindels_control>)"
                                 R"(<puzzle_sample_control position="620, 40" dimensions="85, 100"/>)"
                                 R"(<select_bonus_control position="620, 470" dimensions="180, 120"/>)"),
        picture(kite_test::SolidImage(20, 20, 0xFF808080u)),
        font(kite_test::MakeTestFont()),
        skin("test", "simple", {150, 55}, {425, 500}) {
    // One grey picture is entered under every image id. That is enough here, because the cases ask
    // the controls about their state and do not look at pixels.
    for (const char* id : {"root/dead_limit_control/spider", "root/tooltips/tooltip", "root/gathered_vindels_control/back",
                           "root/gathered_vindels_control/fill", "root/gathered_vindels_control/open_anim",
                           "root/fairy/stand/red", "root/fairy/fly/red", "root/fairy/bind_1", "root/fairy/bind_2",
                           "root/fairy/bind_3", "root/fairy/bind_4", "root/fairy/bind_5", "root/fairy/bind_6",
                           "root/select_bonus_control/back"})
      add_late_image(id, picture.get());
    for (const char* id : {"root/dead_limit_control/font", "root/tooltips/tooltip/font"}) add_late_font(id, font.get());
    load_late();
  }
  std::unique_ptr<Kite::MemoryImage> picture;
  std::unique_ptr<Kite::ImageFont> font;

 public:
  // Public, because the makers below are separate structs that reach the skin, the level, the
  // stock and the log through a ContractTest reference.
  CellSkin skin;
  rules_test::TestGame game;
  // Order matters from here on: the level needs the game and the skin above it, and the board
  // control attaches the level while it is itself being built.
  view_test::ViewLevel level{game, view_test::make_board({"ABCD", "EFGH"}), skin};
  BoardControl board_control{level.attach(), skin};
  BonusStock stock;
  rules_test::ControlLog log;
  std::set<std::string> shown;
  std::map<std::string, kite::PositionsPath> paths;
};

// The gauge: full exactly at its limit, never past it.
struct FakeGaugeOf {
  // Each maker offers a static make() with the same parameters for the fake and the real control,
  // so a case can call TypeParam::make without knowing which one it got. The body of this one
  // stands further down.
  static std::unique_ptr<DeadLimitGauge> make(ContractTest& t, int32_t limit, int32_t count);
};
struct RealGaugeOf {
  static std::unique_ptr<DeadLimitGauge> make(ContractTest&, int32_t limit, int32_t count) {
    return std::make_unique<DeadLimitControl>("root/dead_limit_control", limit, count);
  }
};

// The suite needs a class template to carry the type, although the fixture does not use it. The
// shared members stay in ContractTest, to which *this converts when it is passed to make().
template <class Maker>
class GaugeContract : public ContractTest {};
using Gauges = ::testing::Types<FakeGaugeOf, RealGaugeOf>;
TYPED_TEST_SUITE(GaugeContract, Gauges);

TYPED_TEST(GaugeContract, FullExactlyAtTheLimit) {
  // Starting at 1 with a limit of 3, two additions fill the gauge.
  const auto gauge = TypeParam::make(*this, 3, 1);
  EXPECT_FALSE(gauge->is_full());
  gauge->add_dead();
  gauge->add_dead();
  EXPECT_TRUE(gauge->is_full());
  // The extra addition must be dropped, not just hidden. If it were counted, the gauge would hold
  // 4, one removal would leave 3, and the gauge would still read full.
  gauge->add_dead();
  EXPECT_TRUE(gauge->is_full()) << "never past the limit";
  gauge->remove_dead();
  EXPECT_FALSE(gauge->is_full()) << "one below the limit after one removal";
  EXPECT_TRUE(TypeParam::make(*this, 3, 5)->is_full()) << "a count above the limit starts at it";
  // With a limit of 0 an empty gauge has already reached it.
  EXPECT_TRUE(TypeParam::make(*this, 0, 0)->is_full()) << "limit 0";
}

// The clock: counts down to 0 and stops for good.
struct FakeClockOf {
  static std::unique_ptr<LevelClock> make(ContractTest&) { return std::make_unique<rules_test::FakeClock>(); }
};
struct RealClockOf {
  static std::unique_ptr<LevelClock> make(ContractTest&) {
    return std::make_unique<TimeControl>("root/levels/survival/time");
  }
};

template <class Maker>
class ClockContract : public ContractTest {};
using Clocks = ::testing::Types<FakeClockOf, RealClockOf>;
TYPED_TEST_SUITE(ClockContract, Clocks);

TYPED_TEST(ClockContract, CountsDownToZeroAndStopsForGood) {
  const auto clock = TypeParam::make(*this);
  // The times are whole numbers, which a float holds exactly, so plain equality is good enough for
  // the checks.
  clock->set_time(10.0f);
  EXPECT_EQ(clock->time_left(), 10.0f);
  clock->advance(4.0f);
  EXPECT_EQ(clock->time_left(), 6.0f);
  EXPECT_FALSE(clock->is_time_out());
  // Ten seconds are taken from the 6 left, and the result is held at 0 instead of going to -4.
  clock->advance(10.0f);
  EXPECT_EQ(clock->time_left(), 0.0f) << "not below 0";
  EXPECT_TRUE(clock->is_time_out());
  // Setting a time works again after the clock has run out. stop() then holds back advance(), but
  // a later set_time() still writes its value.
  clock->set_time(5.0f);
  clock->stop();
  clock->advance(1.0f);
  EXPECT_EQ(clock->time_left(), 5.0f) << "stopped";
  clock->set_time(2.0f);
  EXPECT_EQ(clock->time_left(), 2.0f) << "set after stopping";
}

// The gathered panel as the gather and shoot levels fill it (make_gathered_panel): the goal's
// kinds with their counts, every other kind complete.
struct FakeGatheredOf {
  static std::unique_ptr<GatheredPanel> make(ContractTest& t, int32_t limit, const KindCounts& counts) {
    // The view is a local and is gone when make() returns, so the panel it produced must not hold
    // on to it.
    rules_test::FakeLevelView view(t.log, t.shown, t.paths);
    return make_gathered_panel(view, limit, counts);
  }
};
struct RealGatheredOf {
  // Replaces a single factory method of the fake view. make_gathered_panel thus fills the real
  // control by the same path that it uses for the fake one.
  class View : public rules_test::FakeLevelView {
   public:
    View(ContractTest& t) : FakeLevelView(t.log, t.shown, t.paths), skin_(t.skin) {}
    std::unique_ptr<GatheredPanel> make_gathered_vindels() override {
      return std::make_unique<GatheredVindelsControl>("root/gathered_vindels_control", skin_);
    }

   private:
    const CellSkin& skin_;
  };
  static std::unique_ptr<GatheredPanel> make(ContractTest& t, int32_t limit, const KindCounts& counts) {
    View view(t);
    return make_gathered_panel(view, limit, counts);
  }
};

template <class Maker>
class GatheredContract : public ContractTest {};
using GatheredPanels = ::testing::Types<FakeGatheredOf, RealGatheredOf>;
TYPED_TEST_SUITE(GatheredContract, GatheredPanels);

TYPED_TEST(GatheredContract, GoalKindsCountToTheLimitAndTheRestAreDone) {
  // The limit is 3. Kind 1 starts at 0 and kind 4 at 5, which is cut to 3, so kind 1 is the one
  // goal still open.
  const auto panel = TypeParam::make(*this, 3, {{1, 0}, {4, 5}});
  EXPECT_EQ(panel->limit(), 3);
  EXPECT_FALSE(panel->is_kind_complete(1));
  EXPECT_EQ(panel->gathered_count(1), 0);
  EXPECT_TRUE(panel->is_kind_complete(4)) << "a count at the limit shows complete";
  EXPECT_EQ(panel->gathered_count(4), 3);
  // Kinds left out of the goal read as full, not as empty. Otherwise all_complete() would wait for
  // vindels that nobody has to gather.
  for (int32_t kind : {0, 2, 3, 5, 6, 7}) {
    EXPECT_TRUE(panel->is_kind_complete(kind)) << "not a goal: " << kind;
    EXPECT_EQ(panel->gathered_count(kind), 3) << "not a goal: " << kind;
  }
  // An unknown kind also counts as done, but it has no place on the panel. A caller has to look at
  // what kind_target_point returns before it uses the point.
  EXPECT_TRUE(panel->is_kind_complete(9)) << "a kind the panel does not show";
  EXPECT_EQ(panel->gathered_count(9), 3);
  ScreenPoint slot;
  EXPECT_TRUE(panel->kind_target_point(1, slot));
  EXPECT_FALSE(panel->kind_target_point(9, slot));

  // Two of three leave the panel open and one more closes it. The four added after that change
  // nothing, so the count stays at 3.
  panel->add_gathered(1, 2);
  EXPECT_EQ(panel->gathered_count(1), 2);
  EXPECT_FALSE(panel->all_complete());
  panel->add_gathered(1, 1);
  EXPECT_TRUE(panel->is_kind_complete(1));
  EXPECT_TRUE(panel->all_complete());
  panel->add_gathered(1, 4);
  EXPECT_EQ(panel->gathered_count(1), 3) << "nothing past the limit";
}

// The puzzle sample: its end show runs from show_sample for a while, then ends for good.
struct FakeSampleOf {
  // Both samples are given the target board itself; the real one also needs the skin to show its
  // cells.
  static std::unique_ptr<PuzzleSample> make(ContractTest&, const BoardRecord& target) {
    return std::make_unique<rules_test::FakePuzzleSample>(target);
  }
};
struct RealSampleOf {
  static std::unique_ptr<PuzzleSample> make(ContractTest& t, const BoardRecord& target) {
    return std::make_unique<PuzzleSampleControl>("root/puzzle_sample_control", target, t.skin);
  }
};

template <class Maker>
class SampleContract : public ContractTest {};
using Samples = ::testing::Types<FakeSampleOf, RealSampleOf>;
TYPED_TEST_SUITE(SampleContract, Samples);

TYPED_TEST(SampleContract, TheShowRunsOnceStartedAndEnds) {
  BoardRecord target;
  target.width = target.height = 2;
  // Two by two needs exactly four cells, so the sizes and the list have to be changed together.
  target.cells = {1, 2, 3, 4};
  const auto sample = TypeParam::make(*this, target);
  // The result of update() says whether the show is running, which is how a caller learns that it
  // has ended.
  EXPECT_FALSE(sample->update(0.1f)) << "nothing runs before the show";
  sample->show_sample();
  EXPECT_TRUE(sample->update(0.1f));
  // At most 100 further steps of 0.1 s are allowed, about ten seconds. A show that never ends then
  // fails the check below instead of hanging the test.
  int steps = 0;
  while (sample->update(0.1f) && steps < 100) ++steps;
  EXPECT_LT(steps, 100) << "the show ends";
  EXPECT_FALSE(sample->update(0.1f)) << "and stays over";
}

// The fairy: what it writes into the level's part of the saved game it reads back, and a cut
// record fails the stream.
struct FakeFairyOf {
  static std::unique_ptr<FairyFigure> make(ContractTest&) { return std::make_unique<rules_test::FakeFairy>("red"); }
};
struct RealFairyOf {
  static std::unique_ptr<FairyFigure> make(ContractTest&) { return std::make_unique<FairyControl>("root/fairy", "red"); }
};

template <class Maker>
class FairyContract : public ContractTest {};
using Fairies = ::testing::Types<FakeFairyOf, RealFairyOf>;
TYPED_TEST_SUITE(FairyContract, Fairies);

TYPED_TEST(FairyContract, ReadsBackWhatItWrites) {
  // Gives a figure's saved bytes, so that two figures can be compared by their records without
  // asking either one for its inner state.
  const auto write = [](const FairyFigure& fairy) {
    std::stringbuf bytes(std::ios_base::out | std::ios_base::binary);
    io::OStream out(&bytes);
    fairy.write(out);
    return bytes.str();
  };
  const auto fairy = TypeParam::make(*this);
  // Half a second of animation is run first, so the record comes from a figure in use and not from
  // a fresh one.
  fairy->update_animation(0.5f);
  const std::string saved = write(*fairy);
  ASSERT_FALSE(saved.empty());
  const auto loaded = TypeParam::make(*this);
  {
    std::stringbuf bytes(saved, std::ios_base::in | std::ios_base::binary);
    io::IStream in(&bytes);
    loaded->read(in);
    EXPECT_TRUE(in.good());
  }
  // Writing the loaded figure again must give the same bytes. A field that was skipped or read in
  // the wrong order would show up here whenever it changes the record.
  EXPECT_EQ(write(*loaded), saved);
  // Dropping the last byte leaves a record that is right up to its very end, so the reader has to
  // notice the loss on its final read.
  std::stringbuf cut(saved.substr(0, saved.size() - 1), std::ios_base::in | std::ios_base::binary);
  io::IStream in(&cut);
  // With exceptions off, a failed read leaves its mark in the stream's state, which good() can
  // then report.
  in.set_exceptions(0);
  TypeParam::make(*this)->read(in);
  EXPECT_FALSE(in.good()) << "a cut record fails the stream";
}

// The bonus panel: it slides only once closed, and is gone once it has left the window.
struct FakeBonusPanelOf {
  static std::unique_ptr<SelectBonusPanel> make(ContractTest& t) {
    return std::make_unique<rules_test::FakeSelectBonus>(t.log);
  }
};
struct RealBonusPanelOf {
  static std::unique_ptr<SelectBonusPanel> make(ContractTest& t) {
    // The panel is made without a parent control. It works on the fixture's stock and board
    // control, which therefore have to outlive it.
    return std::make_unique<SelectBonusControl>(nullptr, "root/select_bonus_control", t.stock, t.board_control);
  }
};

template <class Maker>
class BonusPanelContract : public ContractTest {};
using BonusPanels = ::testing::Types<FakeBonusPanelOf, RealBonusPanelOf>;
TYPED_TEST_SUITE(BonusPanelContract, BonusPanels);

TYPED_TEST(BonusPanelContract, SlidesOutOnlyOnceClosed) {
  const auto panel = TypeParam::make(*this);
  // Twenty seconds of sliding before close() must leave no trace: the panel may neither go nor
  // save up the movement.
  for (int i = 0; i < 20; ++i) panel->slide_out(1.0f);
  EXPECT_FALSE(panel->is_gone()) << "open panels stay";
  panel->close();
  int steps = 0;
  // The loop ends when the panel is gone or after 20 steps, so a panel that never leaves fails the
  // check. At least one step must have been needed, because closing alone does not make it gone.
  while (!panel->is_gone() && steps < 20) {
    panel->slide_out(1.0f);
    ++steps;
  }
  EXPECT_TRUE(panel->is_gone());
  EXPECT_GT(steps, 0) << "never gone at once";
}

std::unique_ptr<DeadLimitGauge> FakeGaugeOf::make(ContractTest& t, int32_t limit, int32_t count) {
  return std::make_unique<rules_test::FakeGauge>(limit, count, t.log);
}

// The cover sparkles: idle until started, then running through every update, so the level
// (which starts them only while they are not running) never restarts their wait.
struct FakeHighlightOf {
  static std::unique_ptr<CoverHighlight> make(ContractTest&) { return std::make_unique<rules_test::FakeHighlight>(); }
};
struct RealHighlightOf {
  static std::unique_ptr<CoverHighlight> make(ContractTest& t) {
    // The sparkles read their covered cells from the fixture's level, so it must outlive them.
    return std::make_unique<HighlightWebControl>(nullptr, t.level);
  }
};

template <class Maker>
class HighlightContract : public ContractTest {};
using Highlights = ::testing::Types<FakeHighlightOf, RealHighlightOf>;
TYPED_TEST_SUITE(HighlightContract, Highlights);

TYPED_TEST(HighlightContract, IdleUntilStartedThenRunningThroughItsUpdates) {
  const auto highlight = TypeParam::make(*this);
  EXPECT_FALSE(highlight->is_running());
  highlight->update(5.0f);
  EXPECT_FALSE(highlight->is_running()) << "updates alone start nothing";
  highlight->start(2.0f);
  EXPECT_TRUE(highlight->is_running());
  // Ten seconds hold several periods of 2 s. No cell of this board is given a cover, so the passes
  // have nothing to show, and the control must still report that it is running.
  for (int i = 0; i < 10; ++i) highlight->update(1.0f);
  EXPECT_TRUE(highlight->is_running()) << "still running after its passes";
}

}  // namespace
}  // namespace vindels
}  // namespace dravo
