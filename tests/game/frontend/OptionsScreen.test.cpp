// The options dialog: OK always pressable, Cancel puts the volumes back, the previews, and
// what OK stores and applies.
#include "game/frontend/OptionsScreen.h"

#include <gtest/gtest.h>

#include <string>

#include "dravo/kite/ConfigDocument.h"
#include "dravo/kite/Music.h"
#include "dravo/kite/Sounds.h"
#include "dravo/kite/gui/ImageCheckButton.h"
#include "dravo/kite/gui/Slidebar.h"
#include "dravo/kite/gui/StringButton.h"
#include "dravo/properties/Property.h"
#include "game/frontend/ConfigValues.h"
#include "tests/game/frontend/GameScreensFixture.h"
#include "tests/support/FakeAudio.h"

namespace frontend_test {
namespace {

using namespace dravo::vindels;
using dravo::math::Dimensions2;
using dravo::math::Point2;

// Gives hardly any places or sizes on purpose, so that the last test can see the defaults. The
// preview's path is set here once and serves both the sound and the music preview.
const char kSkin[] =
    "<root><sounds><slider path=\"sounds/slider/preview\"/></sounds>"
    "<options><labels color=\"43, 35, 64\"/><ok position=\"120, 350\" dimensions=\"60, 30\"/><cancel position=\"260, "
    "350\" dimensions=\"60, 30\"/>"
    "</options></root>";
const char kTexts[] = "<root><options title=\"Options\"><fullscreen text=\"Full screen\"/></options></root>";
// The name under which the sound manager is asked for the preview, with backslashes; the music
// preview loads the same path with forward slashes and an .ogg ending.
const char kPreview[] = "data\\sounds\\slider\\preview";

// Puts fake sound and music in the application and sets known volumes, 80 and 60, before the
// context and any dialog exist, as a dialog takes its starting values from the options. The
// application owns the fakes; the plain pointers kept here only look into them and are valid as
// long as it keeps them.
class OptionsScreenTest : public GameScreensFixture {
 protected:
  OptionsScreenTest() {
    resources.AddImage("Common", "root/options/music_volume/thumb", thumb.get());
    resources.AddImage("Common", "root/options/sound_volume/thumb", thumb.get());
    load_skin(kSkin, kTexts, {"root/fonts/headers", "root/options/labels/font"});
    auto sounds = std::make_unique<kite_test::FakeSoundManager>();
    sounds->known[kPreview] = 3;
    this->sounds = sounds.get();
    app->mSoundManager = std::move(sounds);
    auto music = std::make_unique<kite_test::FakeMusic>();
    this->music = music.get();
    app->mMusicInterface = std::move(music);
    set_music_volume_option(80);
    set_sound_volume_option(60);
    make_context();
  }
  // Runs before the base fixture is taken down, so sounds still held as playing are let go while
  // the application and its sound manager exist.
  ~OptionsScreenTest() override { dravo::kite::release_playing_sounds(); }

  // The player drags a slider to the value.
  static void drag(dravo::kite::Slidebar& slider, int percent) {
    // Both steps are needed: the first moves the slider, the second sends the signal the dialog
    // listens to, with the value as a fraction, 20 becoming 0.2.
    slider.set_value(percent);
    slider.changed(percent * 0.01);
  }
  // Reads the attribute's text straight from the user's configuration, past the option getters and
  // their defaults. A missing attribute gives "(none)", which no expected value equals.
  std::string stored(const char* key) {
    const dravo::kite::ConfigAttribute* found = dravo::kite::user_config().find(key);
    return found ? found->text() : std::string("(none)");
  }

  std::unique_ptr<Kite::MemoryImage> thumb = kite_test::SolidImage(10, 20, 0xFFFFFFFFu);
  kite_test::FakeSoundManager* sounds = nullptr;
  kite_test::FakeMusic* music = nullptr;
};

// OK never looks out of order: it answers at once, and with nothing changed it only closes.
TEST_F(OptionsScreenTest, OkIsPressableAtOnceAndWithNothingChangedOnlyCloses) {
  OptionsScreen options(*context);
  EXPECT_EQ(options.music_slider().value(), 80);
  EXPECT_EQ(options.sound_slider().value(), 60);
  options.update();
  EXPECT_TRUE(options.ok_button().is_enabled());
  // Each value is changed and put back, 60 to 30 to 60 and the box twice over. OK therefore has to
  // compare values; noting that something was touched would make it apply them.
  drag(options.sound_slider(), 30);
  drag(options.sound_slider(), 60);
  options.full_screen_box().set_checked(!options.full_screen_box().is_checked());
  options.full_screen_box().set_checked(!options.full_screen_box().is_checked());
  options.update();
  EXPECT_TRUE(options.ok_button().is_enabled()) << "with the values back as they were";
  const std::size_t switches = app->switches.size();
  options.on_enter_key();
  // The pop is looked for among the queued commands, since no update runs here to carry it out.
  EXPECT_EQ(screens().commands().back().kind, dravo::screens::ScreenSystem::kPop);
  EXPECT_EQ(stored("options/@music_volume"), "80");
  EXPECT_EQ(app->switches.size(), switches) << "nothing applied";
}

TEST_F(OptionsScreenTest, CancelPutsTheVolumesBackAndStoresNothing) {
  OptionsScreen options(*context);
  drag(options.music_slider(), 20);
  EXPECT_NEAR(app->GetMusicVolume(), 0.2, 1e-6) << "heard at once";
  options.full_screen_box().set_checked(!options.full_screen_box().is_checked());
  options.on_escape_key();
  // The drag had already changed the volume that is heard, so Cancel has to set it back to the
  // stored 80, not merely leave the configuration alone.
  EXPECT_NEAR(app->GetMusicVolume(), 0.8, 1e-6);
  EXPECT_NEAR(app->GetSfxVolume(), 0.6, 1e-6);
  EXPECT_EQ(stored("options/@music_volume"), "80");
  // The box still shows the player's change, so the stored text must be the opposite of what it
  // shows.
  EXPECT_NE(stored("options/@full_screen"), options.full_screen_box().is_checked() ? "true" : "false");
  EXPECT_EQ(screens().commands().back().kind, dravo::screens::ScreenSystem::kPop);
}

TEST_F(OptionsScreenTest, OkStoresTheFiveValuesAndAppliesThem) {
  OptionsScreen options(*context);
  EXPECT_EQ(stored("options/@full_screen"), "false") << "brought in line with the windowed test application";
  drag(options.music_slider(), 20);
  drag(options.sound_slider(), 40);
  // Set to the opposite of the current option, whatever that is, so that there is a change to
  // store.
  options.acceleration_box().set_checked(!get_acceleration_option());
  options.custom_cursor_box().set_checked(true);
  // Moves the volume away from the dragged value behind the dialog's back. The 0.2 found at the
  // end then shows that OK applied the volume itself and did not rely on the drag.
  dravo::kite::set_music_volume(99);
  options.on_enter_key();
  EXPECT_EQ(stored("options/@music_volume"), "20");
  EXPECT_EQ(stored("options/@sound_volume"), "40");
  EXPECT_EQ(stored("options/@custom_cursor"), "true");
  EXPECT_EQ(get_acceleration_option(), options.acceleration_box().is_checked());
  EXPECT_NEAR(app->GetMusicVolume(), 0.2, 1e-6) << "applied after storing";
  EXPECT_EQ(screens().commands().back().kind, dravo::screens::ScreenSystem::kPop);
}

TEST_F(OptionsScreenTest, WithoutThePlayListTheOggPreviewLoadsOnceAndGoesWithTheDialog) {
  // Kept outside the block, so that the unloading can be checked once the dialog is gone.
  int32_t id = -1;
  {
    OptionsScreen options(*context);
    drag(options.music_slider(), 30);
    id = options.preview_music();
    ASSERT_NE(id, -1);
    const std::string n = std::to_string(id);
    EXPECT_EQ(music->log,
              (std::vector<std::string>{"load " + n + " data/sounds/slider/preview.ogg", "play " + n + " 0 1"}));
    drag(options.music_slider(), 40);
    EXPECT_EQ(music->log.size(), 2u) << "not restarted while it plays";
    // Tells the fake that the song is over, so the next drag has to start it again under the same
    // id.
    music->songs[id] = false;
    drag(options.music_slider(), 50);
    EXPECT_EQ(music->log.back(), "play " + n + " 0 1") << "played again once over, not loaded again";
    EXPECT_EQ(music->log.size(), 3u);
  }
  EXPECT_EQ(music->log.back(), "unload " + std::to_string(id));
  EXPECT_TRUE(music->songs.empty());

  // Each dialog loads a preview and must unload it when destroyed; a single one left behind would
  // remain in the table.
  for (int i = 0; i < 1000; ++i) {
    OptionsScreen options(*context);
    drag(options.music_slider(), i % 100);
  }
  EXPECT_TRUE(music->songs.empty()) << "1,000 openings leave the music table as it was";

  music->log.clear();
  // With the list playing, a drag can be heard in its music, so no preview is loaded and the id
  // stays at -1.
  context->app().music_play_list().start();
  OptionsScreen options(*context);
  drag(options.music_slider(), 30);
  EXPECT_EQ(options.preview_music(), -1) << "the playing list is the preview";
  EXPECT_TRUE(music->log.empty());
}

TEST_F(OptionsScreenTest, OneSoundPreviewAtATime) {
  OptionsScreen options(*context);
  // Three quick drags give one instance and one load: while the preview plays, further changes
  // start no other.
  for (int percent : {10, 20, 30}) drag(options.sound_slider(), percent);
  ASSERT_EQ(sounds->instances.size(), 1u);
  EXPECT_EQ(sounds->loads, std::vector<std::string>{kPreview});
  // Ends the first preview by hand; only then may the next drag make a second instance.
  sounds->instances[0]->Stop();
  drag(options.sound_slider(), 40);
  EXPECT_EQ(sounds->instances.size(), 2u) << "the next after the first ended";
  EXPECT_NEAR(app->GetSfxVolume(), 0.4, 1e-6);
}

TEST_F(OptionsScreenTest, WithoutPropertiesEverythingTakesItsDefault) {
  OptionsScreen options(*context);
  EXPECT_EQ(options.size(), Dimensions2<int>(800, 600));
  EXPECT_EQ(options.title().text(), "Options");
  const int title_width = options.title().size().width;
  ASSERT_GT(title_width, 0);
  // The default place is the middle of the 800 wide dialog, at its top, and it names the title's
  // centre, so half the title's width is taken off.
  EXPECT_EQ(options.title().position(), Point2<int>(400 - title_width / 2, 0)) << "centred across the dialog's top";
  EXPECT_EQ(options.full_screen_box().size(), Dimensions2<int>(50, 50));
  EXPECT_EQ(options.music_slider().mWidth, 0);
  EXPECT_EQ(options.full_screen_label().size().width, 36) << "wrapped at its default width: \"screen\" the wider line";
  EXPECT_EQ(options.full_screen_label().color(), Kite::Color(43, 35, 64, 255)) << "the skin's label colour";
  // A second holder on the dialog's own path reaches the properties the dialog has already made.
  // Setting them must move the open dialog at once, without its being built again.
  dravo::kite::KitePropertyHolder holder("root/options");
  holder.find_property("music_slider_width", "")->set_value("220");
  // The value is given as text, x and y parted by a semicolon, and x is again the title's centre:
  // a title 40 wide would start at 250 - 20 = 230.
  holder.find_property("title_pos", "")->set_value("250; 24");
  EXPECT_EQ(options.music_slider().mWidth, 220) << "live";
  EXPECT_EQ(options.title().position(), Point2<int>(250 - title_width / 2, 24)) << "centred across its place";
}

}  // namespace
}  // namespace frontend_test
