// The sparkles of the open locations: ten stars per control, their flight out of the centre,
// and their replacement.
#include "game/view/LocationHighlighter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dravo/kite/gui/AnimationSpot.h"
#include "dravo/kite/gui/Control.h"
#include "platform/base/Rand.h"
#include "tests/game/view/StarSkin.h"

namespace dravo {
namespace vindels {
namespace {

using Point = math::Point2<int>;

class LocationHighlighterTest : public kite_test::SkinFixture {
 protected:
  // With loop false the stars end after their 0.6 s and have to be replaced; with loop true they
  // stay, and their whole flight can be followed.
  explicit LocationHighlighterTest(bool loop = false) {
    vindels_test::AddStarSheets(resources, "root/highlight_location/t", sheets);
    load("<root><highlight_location>" + vindels_test::StarVariants("0.6", loop) + "</highlight_location></root>");
    // A fixed seed gives the same random flights on every run.
    crt::srand(11);
    location.set_position(Point(200, 100));
    // The odd width shows how the centre is rounded: 61 / 2 is 30 in whole pixels, so it lies at
    // 200 + 30.
    location.set_size(math::Dimensions2<int>(61, 40));  // centre (230, 120)
    other.set_position(Point(500, 300));
    other.set_size(math::Dimensions2<int>(20, 20));
  }
  // Follows the pointer without a check, so it may be used only while the location is registered.
  // After clear() stars_of() gives null, and the tests ask it directly.
  const std::vector<LocationHighlighter::Star>& stars() { return *highlighter.stars_of(location); }

  std::vector<std::unique_ptr<Kite::MemoryImage>> sheets;
  kite::Control location;
  kite::Control other;
  // Declared after the two controls and so destroyed before them, which means the controls it was
  // given are still there for as long as it exists.
  LocationHighlighter highlighter;
};

class LoopingHighlightTest : public LocationHighlighterTest {
 protected:
  LoopingHighlightTest() : LocationHighlighterTest(true) {}
};

// Looping stars, so that they outlive their flight.
TEST_F(LoopingHighlightTest, TenStarsFlyOutOfTheCentreForOneSecond) {
  highlighter.add_control(location);
  EXPECT_TRUE(stars().empty()) << "filled at the first update";
  highlighter.update(0.25f);
  ASSERT_EQ(stars().size(), 10u);
  std::vector<float> first_x;
  for (const LocationHighlighter::Star& s : stars()) {
    // The sideways offset is kReach times the sine of the angle, so the arcsine gives the angle
    // back. The bound 0.7854 is a quarter of pi: at most 45 degrees to either side of straight up.
    const float angle = std::asin(s.offset_x / LocationHighlighter::kReach);
    EXPECT_LE(std::fabs(angle), 0.7854f);
    // Up is negative on the screen. The offset sinks by 25 a second, so after 0.25 s it stands
    // 6.25 lower than at the start.
    EXPECT_NEAR(s.offset_y, -LocationHighlighter::kReach * std::cos(angle) + 25 * 0.25f, 0.01f);
    EXPECT_FLOAT_EQ(s.progress, 0.25f);
    // A quarter of the way from the centre (230, 120), the 8 x 8 frame centred there.
    EXPECT_EQ(s.spot->position(),
              Point(static_cast<int>(230 + s.offset_x * 0.25f - 4), static_cast<int>(120 + s.offset_y * 0.25f - 4)));
    first_x.push_back(s.offset_x);
  }
  // 0.25 s, three times 0.1 s and 0.45 s add up to the full second, which brings progress to 1 and
  // the star to its whole offset.
  for (int i = 0; i < 3; ++i) highlighter.update(0.1f);
  highlighter.update(0.45f);
  for (size_t i = 0; i < stars().size(); ++i) {
    const LocationHighlighter::Star& s = stars()[i];
    EXPECT_FLOAT_EQ(s.progress, 1.0f);
    EXPECT_FLOAT_EQ(s.offset_x, first_x[i]) << "no sideways drift";
    EXPECT_EQ(s.spot->position(), Point(static_cast<int>(230 + s.offset_x - 4), static_cast<int>(120 + s.offset_y - 4)))
        << "at its offset after one second";
  }
}

TEST_F(LocationHighlighterTest, AnEndedStarIsReplacedAtTheNextUpdate) {
  highlighter.add_control(location);
  highlighter.add_control(other);
  std::vector<size_t> counts;
  for (int i = 0; i < 8; ++i) {
    highlighter.update(0.1f);
    counts.push_back(stars().size());
  }
  // 0.6 s of animation: all ten end at the seventh update, once past it, and come back at the
  // eighth.
  EXPECT_EQ(counts, (std::vector<size_t>{10, 10, 10, 10, 10, 10, 0, 10}));
  // The second location has been refilled as well; the counts above follow the first one alone.
  EXPECT_EQ(highlighter.stars_of(other)->size(), 10u);
}

TEST_F(LocationHighlighterTest, AddingAgainRestartsAndClearingForgets) {
  highlighter.add_control(location);
  highlighter.update(0.1f);
  // Adding a known control again drops its stars and starts it over, but does not enter it twice,
  // so the count stays at 1.
  highlighter.add_control(location);
  EXPECT_TRUE(stars().empty());
  EXPECT_EQ(highlighter.control_count(), 1u);
  highlighter.clear();
  EXPECT_EQ(highlighter.stars_of(location), nullptr);
  // An update with nothing registered must neither fail nor bring the old location back.
  highlighter.update(0.1f);
  EXPECT_EQ(highlighter.control_count(), 0u);
}

TEST_F(LocationHighlighterTest, EveryUpdateRedrawsTheLocation) {
  highlighter.add_control(location);
  // The mark is cleared by hand, so if it is set afterwards the update has set it.
  location.widget().mDirty = false;
  highlighter.update(0.1f);
  EXPECT_TRUE(location.widget().mDirty);
}

TEST_F(LoopingHighlightTest, ALoopingStarLivesForEver) {
  highlighter.add_control(location);
  highlighter.update(0.1f);
  // The addresses of the spots are noted. If they are the same in the same order after five more
  // seconds, no star has been replaced in between.
  std::vector<kite::AnimationSpot*> first;
  for (const LocationHighlighter::Star& s : stars()) first.push_back(s.spot.get());
  for (int i = 0; i < 50; ++i) highlighter.update(0.1f);
  std::vector<kite::AnimationSpot*> later;
  for (const LocationHighlighter::Star& s : stars()) later.push_back(s.spot.get());
  EXPECT_EQ(later, first);
}

}  // namespace
}  // namespace vindels
}  // namespace dravo
