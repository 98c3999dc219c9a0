// The front end's configuration values: the defaults a fresh user document gets, texts that do
// not convert, and the stored playing time.
#include "game/frontend/ConfigValues.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "dravo/kite/ConfigDocument.h"
#include "game/frontend/User.h"

namespace {

using namespace dravo::vindels;
using dravo::kite::application_config;
using dravo::kite::user_config;

struct ConfigValuesTest : testing::Test {
  // The two documents are shared by the whole process, so each test's fixture loads empty texts
  // again to drop what an earlier test set. Registration comes first and the syncs last, so the
  // tests can call find() on an option's path and use the result without a null check.
  ConfigValuesTest() {
    register_front_end_config_values();
    application_config().load("");
    user_config().load("");
    application_config().sync_values();
    user_config().sync_values();
  }
};

TEST_F(ConfigValuesTest, AFreshUserDocumentGetsEveryOptionsDefault) {
  EXPECT_EQ(get_music_volume_option(), 50);
  EXPECT_EQ(get_sound_volume_option(), 100);
  EXPECT_TRUE(get_full_screen_option());
  EXPECT_TRUE(get_acceleration_option());
  EXPECT_FALSE(get_custom_cursor_option());
  // Reads the document's own text: the defaults must stand in it as "true" and "false", not just
  // come back from the getters.
  EXPECT_EQ(user_config().find("options/@full_screen")->text(), "true");
  EXPECT_EQ(user_config().find("options/@custom_cursor")->text(), "false");
  EXPECT_FALSE(cheats_enabled());
  EXPECT_TRUE(show_load_progress());
  EXPECT_EQ(stored_play_time_ms(), 0u);
}

TEST_F(ConfigValuesTest, StoredOptionsReadBackAndBadTextsReadTheDefault) {
  set_music_volume_option(20);
  set_full_screen_option(false);
  EXPECT_EQ(get_music_volume_option(), 20);
  EXPECT_FALSE(get_full_screen_option());
  // Writing the raw text goes round the typed setters, which could not store a word in a number
  // option.
  user_config().find("options/@sound_volume")->set_text("loud");
  user_config().find("options/@acceleration")->set_text("maybe");
  // "2" is no boolean here, so the switch reads its default, false, rather than counting as
  // non-zero.
  application_config().find("debug/@cheats_enable")->set_text("2");
  EXPECT_EQ(get_sound_volume_option(), 100);
  EXPECT_TRUE(get_acceleration_option());
  EXPECT_FALSE(cheats_enabled());
}

TEST_F(ConfigValuesTest, ThePlayingTimeIsRoundedToMillisecondsAndNonsenseReadsZero) {
  // Texts are seconds: 1234.5678 s is 1234567.8 ms and rounds to 1234568, and half a millisecond
  // rounds up to 1. A uint32_t ends at 4294967295, so 4294967 s still fits as 4294967000 ms, while
  // 4294968 s would pass the end and reads 0.
  const struct {
    const char* text;
    uint32_t ms;
  } cases[] = {
      {"1234.5678", 1234568u},
      {"0.0004", 0u},
      {"0.0005", 1u},
      {"4294967", 4294967000u},
      {"4294968", 0u},
      {"-1", 0u},
      {"nan", 0u},
      {"inf", 0u},
      {"1e30", 0u},
      {"seconds", 0u},
  };
  for (const auto& c : cases) {
    user_config().find("app/@elapsed_time")->set_text(c.text);
    EXPECT_EQ(stored_play_time_ms(), c.ms) << c.text;
  }
}

TEST_F(ConfigValuesTest, SurvivalIsOpenToItsUsersOrToEveryoneByTheSwitch) {
  User ann;
  EXPECT_FALSE(is_survival_allowed(ann));
  ann.enabled_modes.insert("survival");
  EXPECT_TRUE(is_survival_allowed(ann));
  User bob;
  // Bob has no enabled modes, so only the switch can let him in. It is set last because Ann's
  // first check needs it off.
  survival_always_enabled_value().set_value(true);
  EXPECT_TRUE(is_survival_allowed(bob));
}

}  // namespace
