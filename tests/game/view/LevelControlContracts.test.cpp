// The level's controls as the rules see them (game/rules/LevelView.h): the same cases run over
// the rules' fakes (tests/game/rules/LevelFakes.h) and over the real controls, so what the
// level tests learn from the fakes holds on the play screen.
#include <gtest/gtest.h>

#include <memory>

#include "PanelFixture.h"
#include "game/view/DeadLimitControl.h"
#include "game/view/TimeControl.h"
#include "tests/game/rules/LevelFakes.h"

namespace dravo {
namespace vindels {
namespace {

// Every skin entry and image the real controls need.
class ContractTest : public view_test::CellPanelTest {
 protected:
  ContractTest()
      : view_test::CellPanelTest(R"(<dead_limit_control/><levels><survival><time/></survival></levels>)"),
        picture(kite_test::SolidImage(20, 20, 0xFF808080u)),
        font(kite_test::MakeTestFont()) {
    for (const char* id : {"root/dead_limit_control/spider", "root/tooltips/tooltip"})
      add_late_image(id, picture.get());
    for (const char* id : {"root/dead_limit_control/font", "root/tooltips/tooltip/font"}) add_late_font(id, font.get());
    load_late();
  }
  std::unique_ptr<Kite::MemoryImage> picture;
  std::unique_ptr<Kite::ImageFont> font;

 public:
  rules_test::ControlLog log;
};

// The gauge: full exactly at its limit, never past it.
struct FakeGaugeOf {
  static std::unique_ptr<DeadLimitGauge> make(ContractTest& t, int32_t limit, int32_t count);
};
struct RealGaugeOf {
  static std::unique_ptr<DeadLimitGauge> make(ContractTest&, int32_t limit, int32_t count) {
    return std::make_unique<DeadLimitControl>("root/dead_limit_control", limit, count);
  }
};

template <class Maker>
class GaugeContract : public ContractTest {};
using Gauges = ::testing::Types<FakeGaugeOf, RealGaugeOf>;
TYPED_TEST_SUITE(GaugeContract, Gauges);

TYPED_TEST(GaugeContract, FullExactlyAtTheLimit) {
  const auto gauge = TypeParam::make(*this, 3, 1);
  EXPECT_FALSE(gauge->is_full());
  gauge->add_dead();
  gauge->add_dead();
  EXPECT_TRUE(gauge->is_full());
  gauge->add_dead();
  EXPECT_TRUE(gauge->is_full()) << "never past the limit";
  gauge->remove_dead();
  EXPECT_FALSE(gauge->is_full()) << "one below the limit after one removal";
  EXPECT_TRUE(TypeParam::make(*this, 3, 5)->is_full()) << "a count above the limit starts at it";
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
  clock->set_time(10.0f);
  EXPECT_EQ(clock->time_left(), 10.0f);
  clock->advance(4.0f);
  EXPECT_EQ(clock->time_left(), 6.0f);
  EXPECT_FALSE(clock->is_time_out());
  clock->advance(10.0f);
  EXPECT_EQ(clock->time_left(), 0.0f) << "not below 0";
  EXPECT_TRUE(clock->is_time_out());
  clock->set_time(5.0f);
  clock->stop();
  clock->advance(1.0f);
  EXPECT_EQ(clock->time_left(), 5.0f) << "stopped";
  clock->set_time(2.0f);
  EXPECT_EQ(clock->time_left(), 2.0f) << "set after stopping";
}

std::unique_ptr<DeadLimitGauge> FakeGaugeOf::make(ContractTest& t, int32_t limit, int32_t count) {
  return std::make_unique<rules_test::FakeGauge>(limit, count, t.log);
}

}  // namespace
}  // namespace vindels
}  // namespace dravo
