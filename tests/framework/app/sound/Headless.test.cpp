// The real output on SDL's dummy audio driver: a sound plays, and ends on its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "framework/app/sound/SoundFixture.h"

namespace {

// Runs without the fixture, because its manual clock and fake output would keep the sound from
// ending in real time.
TEST(HeadlessSound, PlaysOnTheDummyDeviceAndEnds) {
  kite_test::TempDir dir;
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  plat::RegisterAudioModules();
  w32::HMODULE module = w32::LoadLibraryA("dsound.dll");
  {
    // The inner block destroys the manager before FreeLibrary lets go of the module it plays
    // through.
    Kite::DSoundManager manager(kite_test::FakeWindow(), false);
    ASSERT_TRUE(manager.Initialized()) << "SDL_AUDIODRIVER=dummy opens a device";
    const std::vector<int> samples(8820, 1000);  // 0.2 s
    kite_test::WriteFile("beep.wav", kite_test::Riff(kite_test::Chunk("fmt ", kite_test::FmtBody(1, 1, 44100, 16)) +
                                                     kite_test::Chunk("data", kite_test::Samples16(samples))));
    ASSERT_TRUE(manager.LoadSoundAt(0, "beep"));
    Kite::SoundInstance* s = manager.GetSoundInstance(0);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->Play(false, false));
    EXPECT_TRUE(s->IsPlaying());
    // Bounds the wait: a sound that never ends leaves the loop after ten seconds and fails the
    // last check instead of hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (s->IsPlaying() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(s->IsPlaying());
  }
  w32::FreeLibrary(module);
}

}  // namespace
