// The level-complete effect and the star bursts.
#include <gtest/gtest.h>

#include <cmath>

#include "EffectFixtures.h"
#include "StarSkin.h"
#include "dravo/kite/ParticleInfo.h"
#include "game/view/LevelCompleteEffectControl.h"
#include "game/view/StarExplosionControl.h"
#include "platform/base/Rand.h"

namespace view_test {
namespace {

using namespace dravo::vindels;
using dravo::math::Point2;

// The update counts expected below follow from this step: 31 updates make 0.992 s and 32 make
// 1.024 s.
constexpr float kDt = 0.032f;

// An emitter description that lives for `seconds` and emits nothing.
std::string particle_file(float seconds) {
  dravo::kite::ParticleInfo info;
  info.lifetime = seconds;
  const auto bytes = dravo::kite::encode_particle_info(info);
  // The size is passed explicitly because the encoded bytes may contain zeros, at which a plain C
  // string would end.
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class Celebration : public kite_test::SkinFixture {
 protected:
  // Everything the effect looks up by path has to be in place before a test makes one: the two
  // particle files, the font and the star pictures. The shooting emitter lives 5 s, far longer
  // than the flight of 21 updates (0.67 s), so it cannot run out on the way.
  Celebration() {
    kite_test::WriteFile("data/particles/salute_shoot.psi", particle_file(5.0f));
    kite_test::WriteFile("data/particles/salute_explosion.psi", particle_file(0.5f));
    add_font("root/level_complete_text/font", &font);
    for (int i = 0; i < 4; ++i) {
      // All four variants share one sheet, which the fixture keeps owning.
      add_image("root/explosion/t" + std::to_string(i), star.get());
    }
    screen.set_size(dravo::math::Dimensions2<int>(800, 600));
  }
  // Sets the two words and the x at which they meet; y stays 200. Call it before making the
  // effect, whose texts already have their size and starting place once it is constructed.
  void load_texts(const std::string& first = "Level", const std::string& second = "done", int meet_x = 300) {
    load(R"(<root><level_complete_text position=")" + std::to_string(meet_x) + R"(, 200"/><explosion>)" +
             vindels_test::StarVariants("1.0", false) + "</explosion></root>",
         R"(<root><level_complete text_1=")" + first + R"(" text_2=")" + second + R"("/></root>)");
  }
  // Updates until the predicate holds; the number of the update at which it did (0: never).
  template <class Done>
  int update_until(LevelCompleteEffectControl& effect, Done done, int limit = 400) {
    // The predicate is tested after each update, so the count starts at 1 and is relative to this
    // call, not to the effect's start. The default limit of 400 updates is 12.8 s.
    for (int i = 1; i <= limit; ++i) {
      effect.update(kDt);
      if (done()) return i;
    }
    return 0;
  }

  BlockFont font;
  std::unique_ptr<Kite::MemoryImage> star = vindels_test::StarSheet(0xFFFFFFFFu);
  dravo::kite::Control screen{nullptr, std::string()};
  SoundLog sounds;
};

TEST_F(Celebration, SalutesBurstOnceWhereTheyEndAndTheEffectIsOverBeforeTheTextsMove) {
  load_texts();
  LevelCompleteEffectControl effect(&screen, sounds);
  EXPECT_FALSE(effect.is_visible());
  // A fixed seed, set before start, makes the randomly chosen targets repeatable, so exact
  // coordinates can be expected.
  crt::srand(1);
  effect.start();
  EXPECT_TRUE(effect.is_visible());
  ASSERT_EQ(effect.salutes().size(), 2u);
  const auto right = effect.salutes().front();
  const auto left = effect.salutes().back();
  EXPECT_EQ(update_until(effect, [&] { return right->has_exploded(); }), 21);
  EXPECT_TRUE(left->has_exploded());
  // Aimed at (217, 91) and (550, 84); the course bent down by 200 x 0.032 a step for 21 steps.
  EXPECT_EQ(right->target(), Point2<int>(217, 225));
  EXPECT_EQ(left->target(), Point2<int>(550, 218));
  EXPECT_EQ(sounds.count("/level_complete/salute_explosion"), 2);
  effect.update(kDt);
  EXPECT_EQ(sounds.count("/level_complete/salute_explosion"), 2) << "each bursts once";
  // Counted from the start, the effect is over at update 63 (2.016 s) and the texts move at 79
  // (2.528 s). The subtractions remove the updates already made: 21 up to the burst plus one more,
  // then 63.
  EXPECT_EQ(update_until(effect, [&] { return effect.is_over(); }), 63 - 22);
  EXPECT_EQ(update_until(effect, [&] { return effect.texts_moving(); }), 79 - 63);
  EXPECT_EQ(sounds.count("/level_complete/move_text_start"), 1);
}

TEST_F(Celebration, SinglesAndPairsAlternateASecondApart) {
  load_texts();
  LevelCompleteEffectControl effect(&screen, sounds);
  effect.start();
  // The opening pair accounts for the first shooting sound, so the second belongs to the single
  // and the third to the next pair: one sound a volley, however many salutes it has.
  const int single = update_until(effect, [&] { return sounds.count("/level_complete/salute_shoot") == 2; });
  // 31 updates reach only 0.992 s; the 32nd passes the second.
  EXPECT_EQ(single, 32);
  EXPECT_EQ(effect.salutes().back()->target().x, 400);
  // The pair's timer starts in the single's update and already counts in it.
  const int pair = update_until(effect, [&] { return sounds.count("/level_complete/salute_shoot") == 3; });
  EXPECT_EQ(pair, 31);
}

TEST_F(Celebration, TheWordsMeetAtTheirPlaceWhicheverArrivesFirst) {
  // Left of the middle the first text has the shorter way; right of it the second.
  struct Case {
    const char* first;
    const char* second;
    int meet_x;
  } cases[] = {{"Well", "done", 300}, {"Splendidly, wonderfully and gloriously", "ok", 300}, {"Well", "done", 650}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " at " + std::to_string(c.meet_x));
    // The log is shared by the three cases, and the arrival sound is counted for each case alone.
    sounds.played.clear();
    load_texts(c.first, c.second, c.meet_x);
    LevelCompleteEffectControl effect(&screen, sounds);
    // Both texts wait just outside the 800 pixel screen: the first with its right edge at 0, the
    // second with its left edge at 800.
    EXPECT_EQ(effect.first_text().position().x, -effect.first_text().size().width);
    EXPECT_EQ(effect.second_text().position().x, 800);
    effect.start();
    // Two waits are needed, as the texts also stand still before they set off.
    update_until(effect, [&] { return effect.texts_moving(); });
    update_until(effect, [&] { return !effect.texts_moving(); });
    // The words meet, not the spots with their room on either side: "Well " and "done!" stand
    // a space apart, as in one line.
    const int room = dravo::kite::StringSpot::kMargin;
    // From start to meeting the first text travels meet_x + room and the second 800 - meet_x +
    // room, whatever their widths. At 300 that is 300 against 500, at 650 it is 650 against 150,
    // so each gets to arrive first.
    EXPECT_EQ(effect.first_text().position().x + effect.first_text().size().width - room, c.meet_x);
    EXPECT_EQ(effect.second_text().position().x + room, c.meet_x);
    EXPECT_EQ(effect.first_text().position().y, 200);
    // Further updates after the meeting show that the arrival sound is not repeated.
    for (int i = 0; i < 20; ++i) effect.update(kDt);
    EXPECT_EQ(sounds.count("/level_complete/move_text_fin"), 1);
  }
}

TEST_F(Celebration, TheScreenDarkensToAlpha150InASecond) {
  load_texts();
  LevelCompleteEffectControl effect(&screen, sounds);
  effect.start();
  // 40 updates are 1.28 s, past the second the darkening takes, so its final value is measured.
  for (int i = 0; i < 40; ++i) effect.update(kDt);
  kite_test::Canvas canvas(800, 600, 0xFFFFFFFFu);
  effect.draw(&canvas.graphics());
  // White under black at 150 of 255.
  EXPECT_NEAR(static_cast<int>(canvas.pixel(5, 590) & 0xFF), 255 - 150, 1);
}

TEST_F(Celebration, StarsWithoutSpreadCoverTheirDistanceAtTheGivenSpeed) {
  load_texts();
  StarExplosionControl stars(&screen, "root/explosion/t", 4);
  EXPECT_EQ(stars.size(), dravo::math::Dimensions2<int>(800, 600));
  // Cleared by hand so that the flag tells whether the next update asked for a redraw; with no
  // stars it must not.
  stars.widget().mDirty = false;
  EXPECT_FALSE(stars.update_explosions(kDt));
  EXPECT_FALSE(stars.widget().mDirty);
  crt::srand(5);
  // The arguments after the centre are the star count, the speed, the spread and the distance.
  // With no spread, every star is equally far out at any moment.
  stars.add_explosion(Point2<int>(400, 300), 3, 100, 0.0f, 200);
  ASSERT_EQ(stars.star_count(), 3u);
  EXPECT_TRUE(stars.update_explosions(0.5f));
  EXPECT_TRUE(stars.widget().mDirty);
  // 50 of 200 pixels: each star's centre a quarter of the way out.
  kite_test::Canvas canvas(800, 600, 0xFF000000u);
  stars.draw(&canvas.graphics());
  int lit = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      if (canvas.pixel(x, y) != 0xFF000000u) {
        // Adding 0.5 measures from the pixel's middle. The tolerance of 8 leaves room for the
        // star's own size around its centre.
        const double d = std::hypot(x + 0.5 - 400.0, y + 0.5 - 300.0);
        EXPECT_NEAR(d, 50.0, 8.0) << x << "," << y;
        ++lit;
      }
  EXPECT_GT(lit, 0);
  // The total is now 1.1 s. At 100 pixels a second the full 200 would take 2 s, so it is the
  // animation's end that removes the stars, not their arrival.
  EXPECT_TRUE(stars.update_explosions(0.6f));  // the animations end after a second
  EXPECT_FALSE(stars.update_explosions(0.1f) && stars.star_count() > 0);
  EXPECT_EQ(stars.star_count(), 0u);
}

TEST_F(Celebration, NoStarsOfNoVariantsOrCount) {
  load_texts();
  StarExplosionControl none(&screen, "root/explosion/t", 0);
  none.add_explosion(Point2<int>(10, 10), 5, 100, 0.1f, 100);
  EXPECT_EQ(none.star_count(), 0u);
  StarExplosionControl stars(&screen, "root/explosion/t", 4);
  stars.add_explosion(Point2<int>(10, 10), 0, 100, 0.1f, 100);
  stars.add_explosion(Point2<int>(10, 10), -3, 100, 0.1f, 100);
  EXPECT_EQ(stars.star_count(), 0u);
  // Zero distance at an enormous speed must still give stars that update normally.
  stars.add_explosion(ScreenPoint{10, 10}, 2, 1.0e30f, 0.1f, 0.0f);  // nothing to cover: there at once
  EXPECT_TRUE(stars.update_explosions(kDt));
}

}  // namespace
}  // namespace view_test
