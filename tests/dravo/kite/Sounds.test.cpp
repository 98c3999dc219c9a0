// Sounds by name with placeholders for missing ones, music ids, volumes and the play list, over
// fake sound managers and music interfaces.
#include "dravo/kite/Sounds.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "dravo/File.h"
#include "dravo/kite/Music.h"
#include "dravo/kite/MusicPlayList.h"
#include "framework/app/KiteAppBase.h"
#include "framework/graphics/PakInterface.h"
#include "framework/graphics/PakWriter.h"
#include "tests/support/FakeAudio.h"
#include "tests/support/FileFixtures.h"

namespace {

using kite_test::FakeInstance;
using kite_test::FakeMusic;
using kite_test::FakeSoundManager;

// The sound functions take no application argument, so it is this living object that they reach.
struct SoundsApp : Kite::KiteAppBase {};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives each test an application with a fake sound manager in a temporary folder. The application
// owns the fake, and sounds_ is a plain pointer for scripting it and reading back what was asked
// of it.
class SoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto manager = std::make_unique<FakeSoundManager>();
    sounds_ = manager.get();
    app_.mSoundManager = std::move(manager);
  }
  // The table of playing sounds outlives a test, so it is emptied while the fake manager behind
  // its instances still exists.
  void TearDown() override { dravo::kite::release_playing_sounds(); }

  // Declared first and therefore destroyed last, so the relative paths used by the tests stay
  // inside the temporary folder until everything else is gone.
  kite_test::InTempFolder folder_;
  SoundsApp app_;
  FakeSoundManager* sounds_ = nullptr;
};

TEST_F(SoundsTest, AMissingSoundLeavesTheSilentPlaceholderOnce) {
  const unsigned char expected[50] = {
      'R',  'I', 'F', 'F',  42,   0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 18,  0, 0, 0, 1, 0, 1, 0, 0x22,
      0x56, 0,   0,   0x44, 0xAC, 0, 0, 2, 0,   16,  0,   0,   0,   'd', 'a', 't', 'a', 4, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(dravo::kite::play_sound("data/sounds/x/missing.ogg"), 0);
  // The name handed to the manager has lost its extension and uses backslashes, so a sound is
  // found whether or not the caller gives an extension.
  ASSERT_EQ(sounds_->loads, std::vector<std::string>{"data\\sounds\\x\\missing"});
  // The length is given explicitly because the bytes contain zeros, which would end a plain C
  // string early.
  EXPECT_EQ(ReadAll("data/sounds/x/missing.wav"), std::string(reinterpret_cast<const char*>(expected), 50));

  ASSERT_TRUE(kite_test::WriteFile("data/sounds/x/missing.wav", "replaced"));
  EXPECT_EQ(dravo::kite::play_sound("data/sounds/x/missing"), 0);
  EXPECT_EQ(ReadAll("data/sounds/x/missing.wav"), "replaced") << "an existing file is never rewritten";

  // A key with an empty base name names no file to stand in for.
  EXPECT_EQ(dravo::kite::play_sound("data/sounds/grades/"), 0);
  EXPECT_FALSE(dravo::file_exists("data/sounds/grades/.wav"));
  EXPECT_FALSE(dravo::file_exists("data/sounds/grades.wav"));
}

TEST_F(SoundsTest, HandlesCountFromOneAndAFinishedSoundIsForgotten) {
  sounds_->known["data\\sounds\\board\\rotate"] = 7;
  // Handle 0 means that nothing was played, so valid handles begin at 1.
  EXPECT_EQ(dravo::kite::play_sound("data/sounds/board/rotate"), 1);
  EXPECT_EQ(dravo::kite::play_sound("data/sounds/board/rotate", true), 2);
  ASSERT_EQ(sounds_->instances.size(), 2u);
  EXPECT_FALSE(sounds_->instances[0]->played_looping);
  EXPECT_TRUE(sounds_->instances[1]->played_looping);
  EXPECT_FALSE(sounds_->instances[0]->played_auto_release) << "the table releases them, not the manager";
  EXPECT_TRUE(dravo::kite::is_sound_playing(1));
  EXPECT_FALSE(dravo::kite::is_sound_playing(3));

  // The fake marks the instance as ended. The query notices this at once, but the instance is
  // released only by the next play.
  sounds_->instances[0]->playing = false;
  EXPECT_FALSE(dravo::kite::is_sound_playing(1));
  // The new sound gets 3 although sound 1 has ended, so an old handle does not come to mean a
  // different sound.
  EXPECT_EQ(dravo::kite::play_sound("data/sounds/board/rotate"), 3);
  EXPECT_TRUE(sounds_->instances[0]->released) << "a finished sound is released at the next play";
  EXPECT_FALSE(sounds_->instances[1]->released);

  // Three instances exist by now, so a limit of 3 leaves none free and the play returns 0.
  sounds_->limit = 3;  // no free instance
  EXPECT_EQ(dravo::kite::play_sound("data/sounds/board/rotate"), 0);
}

TEST_F(SoundsTest, VolumesArePercentages) {
  dravo::kite::set_music_volume(50);
  dravo::kite::set_sound_volume(30);
  EXPECT_DOUBLE_EQ(app_.GetMusicVolume(), 0.5);
  EXPECT_DOUBLE_EQ(app_.GetSfxVolume(), 0.3);
}

TEST_F(SoundsTest, MusicIdsAdvanceEvenWhenALoadFails) {
  EXPECT_EQ(dravo::kite::load_music("a.ogg"), -1) << "no music interface";
  auto music = std::make_unique<FakeMusic>();
  FakeMusic* fake = music.get();
  app_.mMusicInterface = std::move(music);
  fake->failing.insert("bad.ogg");
  bool loaded = true;
  // The return value is an id even when the load fails, so only the flag tells the caller. The
  // failed load uses up its id, and the next load gets the following one.
  const int32_t first = dravo::kite::load_music("bad.ogg", &loaded);
  EXPECT_FALSE(loaded);
  EXPECT_EQ(dravo::kite::load_music("good.ogg", &loaded), first + 1);
  EXPECT_TRUE(loaded);
}

// Adds a fake music interface to the sound fixture. The play list is driven through update(), and
// the fake's log shows each load and fade in order.
class PlayListTest : public SoundsTest {
 protected:
  void SetUp() override {
    // The base set-up has to be called explicitly, because this override replaces it.
    SoundsTest::SetUp();
    auto music = std::make_unique<FakeMusic>();
    music_ = music.get();
    app_.mMusicInterface = std::move(music);
  }
  // The file names of the tracks loaded so far, in order.
  std::vector<std::string> Loaded() const {
    std::vector<std::string> names;
    for (const std::string& line : music_->log)
      if (line.rfind("load ", 0) == 0) names.push_back(line.substr(line.find(' ', 5) + 1));
    return names;
  }
  // Marks the current song as stopped in the fake; the list finds this out in the update and moves
  // on.
  void EndCurrent(dravo::kite::MusicPlayList& list) {
    music_->songs[list.current_music()] = false;
    list.update();
  }

  FakeMusic* music_ = nullptr;
};

TEST_F(PlayListTest, PlaysTheTracksInFileOrderThenTheFirstAgain) {
  // The lines end in a bare newline, in a carriage return with newline, and in nothing at all, and
  // none of this may end up in the names.
  ASSERT_TRUE(kite_test::WriteFile("list.txt", "one.ogg\ntwo.ogg\r\nthree.ogg"));
  dravo::kite::MusicPlayList list;
  ASSERT_TRUE(list.load("list.txt"));
  EXPECT_EQ(list.names(), (std::vector<std::string>{"one.ogg", "two.ogg", "three.ogg"}));
  EXPECT_FALSE(list.is_enabled());
  list.start();
  EXPECT_TRUE(list.is_enabled());
  const int32_t first = list.current_music();
  EXPECT_EQ(music_->log.back(), "in " + std::to_string(first) + " 0 0.002 1") << "faded in once, not looped";
  list.update();
  EXPECT_EQ(Loaded().size(), 1u) << "a playing track goes on";

  EndCurrent(list);
  // Moving on logs the fade-out of the old track, the load of the next and its fade-in, so the
  // fade-out is third from the end.
  EXPECT_EQ(music_->log[music_->log.size() - 3], "out " + std::to_string(first) + " 1 0.002");
  EndCurrent(list);
  EndCurrent(list);
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"one.ogg", "two.ogg", "three.ogg", "one.ogg"}));
  EXPECT_EQ(list.current_index(), 0);
  list.update();
  EXPECT_EQ(music_->songs.size(), 1u) << "faded tracks that stopped are unloaded";
}

TEST_F(PlayListTest, AFailingTrackIsSkippedAtOnceAndTriedOncePerTurn) {
  ASSERT_TRUE(kite_test::WriteFile("list.txt", "one.ogg\nbad.ogg\nthree.ogg\n"));
  music_->failing.insert("bad.ogg");
  dravo::kite::MusicPlayList list;
  ASSERT_TRUE(list.load("list.txt"));
  list.start();
  // A single update passes over the failing name and starts three.ogg, so there is no silent turn
  // in between.
  EndCurrent(list);
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"one.ogg", "bad.ogg", "three.ogg"}));
  EXPECT_EQ(list.current_index(), 2);

  // Now every name fails. The search tries each of the three once and gives up with -1, which
  // makes six attempts together with the three before.
  music_->failing = {"one.ogg", "bad.ogg", "three.ogg"};
  EndCurrent(list);
  EXPECT_EQ(list.current_music(), -1);
  const size_t tried = Loaded().size();
  EXPECT_EQ(tried, 6u) << "each name once";
  for (int i = 0; i < 5; ++i) list.update();
  EXPECT_EQ(Loaded().size(), tried) << "not again at every update";
}

TEST_F(PlayListTest, ReadsFromThePackAndStopsAtAnOverlongLine) {
  // 1023 characters is the longest line accepted. The line of 1024 ends the reading, so c.ogg
  // after it is never listed, while the names before it are kept, the empty one included.
  const std::string exact(1023, 'x');
  std::string pak, error;
  ASSERT_TRUE(BuildPak(
      {{"data\\music\\play_list.txt", "a.ogg\n\n" + exact + "\nb.ogg\n" + std::string(1024, 'y') + "\nc.ogg\n", {}}},
      pak, error))
      << error;
  ASSERT_TRUE(kite_test::WriteFile("main.pak", pak));
  PakInterface paks;
  ASSERT_TRUE(paks.AddPack("main.pak"));
  dravo::kite::MusicPlayList list;
  // The pack stores the name with backslashes, but the list is asked for with forward slashes and
  // is still found.
  ASSERT_TRUE(list.load("data/music/play_list.txt"));
  EXPECT_EQ(list.names(), (std::vector<std::string>{"a.ogg", "", exact, "b.ogg"}));

  EXPECT_FALSE(list.load("data/music/none.txt"));
  EXPECT_EQ(list.names().size(), 4u) << "a file that cannot be opened keeps the names";
}

// No application exists here, so neither start nor update may assume a music interface, and the
// current music stays at -1.
TEST(PlayListWithoutApp, StartWithoutAMusicInterfacePlaysNothing) {
  kite_test::InTempFolder folder;
  ASSERT_TRUE(kite_test::WriteFile("list.txt", "one.ogg\n"));
  dravo::kite::MusicPlayList list;
  ASSERT_TRUE(list.load("list.txt"));
  list.start();
  list.update();
  EXPECT_EQ(list.current_music(), -1);
}

}  // namespace
