// The application on SDL's dummy audio device: it makes the sound manager and BASS, and a
// track fades in through its updates.
#include <gtest/gtest.h>
#include <unistd.h>

#include "framework/app/AppFixture.h"
#include "framework/app/BassMusicInterface.h"
#include "framework/app/sound/SoundFixture.h"

namespace {

TEST(AppMusic, FadesAnOggTrackInThroughBass) {
  // Declared first, so it is destroyed last, after the application and the temporary directory.
  kite_test::BassVolumesKept volumes;
  kite_test::TempDir dir;
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  kite_test::WriteFile("tone.ogg", kite_test::ReadFile(std::string(KITE_SOUND_FIXTURES) + "/tone_stereo.ogg"));
  plat::SetSdlWindowsEnabled(false);
  {
    kite_test::LoggingApp app;
    app.Initialize();
    ASSERT_NE(app.GetSoundManager(), nullptr);
    EXPECT_TRUE(app.GetSoundManager()->Initialized());
    auto* music = dynamic_cast<Kite::BassMusicInterface*>(app.GetMusicInterface());
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->LoadMusic(1, "tone.ogg"));
    music->FadeIn(1, 0, 0.05, false);
    // Each UpdateWidgets call steps the fade once by 0.05, so ten calls bring the volume from 0 to
    // about 0.5. The sum of rounded steps is compared with a tolerance.
    for (int i = 0; i < 10; ++i) app.UpdateWidgets();
    EXPECT_TRUE(music->IsPlaying(1));
    EXPECT_NEAR(music->GetSong(1)->mVolume, 0.5, 1e-9);
    for (int i = 0; i < 20; ++i) app.UpdateWidgets();
    // Thirty steps would add up to 1.5, so the volume must have stopped exactly at its cap.
    EXPECT_EQ(music->GetSong(1)->mVolume, 1.0);
    app.Shutdown();
    // The interface is read after Shutdown, so the application has to keep it alive until its own
    // destruction.
    EXPECT_FALSE(music->IsPlaying(1)) << "shutting down stops the music";
  }
  plat::ResetWindowSystem();
}

}  // namespace
