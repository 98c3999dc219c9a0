// Sounds by name and the music play list end to end: the real sound manager and music
// interface on the fake audio output, mixed by hand, over WAV files the test writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "dravo/kite/MusicPlayList.h"
#include "dravo/kite/Sounds.h"
#include "framework/app/BassMusicInterface.h"
#include "framework/app/KiteAppBase.h"
#include "framework/app/sound/SoundFixture.h"

namespace {

using namespace kite_test;

struct EndToEndApp : Kite::KiteAppBase {};

// A mono 16-bit WAV of `frames` samples of one value, at 22050 Hz: every frame becomes two at
// the output's 44100 Hz.
std::string ConstantWav(int frames, int value) {
  return Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 16)) +
              Chunk("data", Samples16(std::vector<int>(static_cast<size_t>(frames), value))));
}

class SoundsEndToEnd : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    ASSERT_TRUE(manager_->Initialized());
    app_.mSoundManager = std::move(manager_);
    mkdir("data", 0755);
    mkdir("data/sounds", 0755);
    mkdir("data/music", 0755);
  }
  void TearDown() override {
    dravo::kite::release_playing_sounds();
    app_.mMusicInterface.reset();
    app_.mSoundManager.reset();
    SoundFixture::TearDown();
  }
  // Whether anything but silence was heard in the frames pulled.
  static bool Heard(const std::vector<int16_t>& samples) {
    for (int16_t s : samples)
      if (s != 0) return true;
    return false;
  }

  EndToEndApp app_;
};

TEST_F(SoundsEndToEnd, ASoundPlayedByNamePlaysUntilItsLengthIsMixed) {
  WriteFile("data/sounds/beep.wav", ConstantWav(2205, 8000));  // 0.1 s: 4410 output frames
  const int32_t handle = dravo::kite::play_sound("data/sounds/beep");
  ASSERT_NE(handle, 0);
  EXPECT_TRUE(dravo::kite::is_sound_playing(handle));
  EXPECT_TRUE(Heard(audio_.Pull(4300)));
  EXPECT_TRUE(dravo::kite::is_sound_playing(handle)) << "110 frames are left";
  EXPECT_TRUE(Heard(audio_.Pull(100)));
  audio_.Pull(64);
  EXPECT_FALSE(dravo::kite::is_sound_playing(handle)) << "its whole length has been mixed";
  EXPECT_FALSE(Heard(audio_.Pull(256)));
}

TEST_F(SoundsEndToEnd, ThePlayListPlaysItsTracksInFileOrderThroughTheMusicInterface) {
  app_.mMusicInterface = std::make_unique<Kite::BassMusicInterface>(nullptr);
  const int lengths[] = {1000, 1500, 2000};  // frames at 22050 Hz
  const char* const names[] = {"data/music/first.wav", "data/music/second.wav", "data/music/third.wav"};
  for (int i = 0; i < 3; ++i) WriteFile(names[i], ConstantWav(lengths[i], 4000 * (i + 1)));
  WriteFile("data/music/list.txt", std::string(names[0]) + "\n" + names[1] + "\n" + names[2] + "\n");

  dravo::kite::MusicPlayList list;
  ASSERT_TRUE(list.load("data/music/list.txt"));
  list.start();
  for (int turn = 0; turn < 4; ++turn) {
    const int index = turn % 3;
    SCOPED_TRACE(names[index]);
    ASSERT_EQ(list.current_index(), index);
    const int32_t id = list.current_music();
    ASSERT_NE(id, -1);
    // A track goes on until its length has been mixed, then the next one starts.
    audio_.Pull(lengths[index] * 2 - 200);
    list.update();
    EXPECT_EQ(list.current_music(), id);
    EXPECT_TRUE(app_.mMusicInterface->IsPlaying(id));
    audio_.Pull(400);
    EXPECT_FALSE(app_.mMusicInterface->IsPlaying(id));
    list.update();
    EXPECT_NE(list.current_music(), id);
  }
}

}  // namespace
