// The mix as a listener hears it: DirectSound buffers on the fake output, pulled sample by
// sample.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/DirectSound.h"

namespace {

using namespace w32;

class MixFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(DirectSoundCreate(nullptr, &ds_, nullptr), DS_OK); }
  void TearDown() override {
    for (auto* b : buffers_) b->Release();
    ds_->Release();
    plat::SetWaveOutVolume(0xFFFF);
  }

  // A buffer holding the samples (16-bit values, or bytes for 8 bits), frame after frame.
  IDirectSoundBuffer* Make(WORD channels, DWORD rate, WORD bits, const std::vector<int>& samples) {
    const WORD align = static_cast<WORD>(channels * bits / 8);
    WAVEFORMATEX f{WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 0};
    const DWORD bytes = static_cast<DWORD>(samples.size() * bits / 8);
    DSBUFFERDESC desc{sizeof desc, DSBCAPS_STATIC, bytes, 0, &f};
    IDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(ds_->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    if (!b) return nullptr;
    void* p;
    DWORD n;
    EXPECT_EQ(b->Lock(0, bytes, &p, &n, nullptr, nullptr, 0), DS_OK);
    auto* out = static_cast<uint8_t*>(p);
    for (size_t i = 0; i < samples.size(); ++i) {
      if (bits == 8) {
        out[i] = static_cast<uint8_t>(samples[i]);
      } else {
        const auto v = static_cast<uint16_t>(static_cast<int16_t>(samples[i]));
        std::memcpy(out + 2 * i, &v, 2);
      }
    }
    b->Unlock(p, n, nullptr, 0);
    buffers_.push_back(b);
    return b;
  }

  plat::FakeAudio audio_;
  IDirectSound* ds_ = nullptr;
  std::vector<IDirectSoundBuffer*> buffers_;
};

TEST_F(MixFixture, VolumeAndPanGiveEachSideItsGain) {
  IDirectSoundBuffer* a = Make(1, 44100, 16, {8000, 8000});
  IDirectSoundBuffer* b = Make(1, 44100, 16, {4000, 4000});
  a->SetVolume(-605);  // a linear 0.5 as the sound manager converts it
  b->SetPan(-300);
  a->Play(0, 0, 0);
  b->Play(0, 0, 0);
  const auto mix = audio_.Pull(1);
  EXPECT_EQ(mix[0], 7986);
  EXPECT_EQ(mix[1], 6818);
}

TEST_F(MixFixture, FormatsReachBothSides) {
  struct Case {
    const char* name;
    WORD channels, bits;
    std::vector<int> samples;
    int left, right;
  } cases[] = {
      {"8-bit mono", 1, 8, {0xC0, 0xC0, 0xC0, 0xC0}, 16384, 16384},
      {"8-bit silence", 1, 8, {0x80, 0x80, 0x80, 0x80}, 0, 0},
      {"16-bit stereo", 2, 16, {1000, -2000}, 1000, -2000},
      {"8-bit stereo", 2, 8, {0x00, 0xFF, 0x00, 0xFF}, -32768, 32512},
  };
  for (const Case& c : cases) {
    IDirectSoundBuffer* b = Make(c.channels, 44100, c.bits, c.samples);
    ASSERT_NE(b, nullptr) << c.name;
    b->Play(0, 0, 0);
    const auto mix = audio_.Pull(1);
    EXPECT_EQ(mix[0], c.left) << c.name;
    EXPECT_EQ(mix[1], c.right) << c.name;
    b->Stop();
  }
}

TEST_F(MixFixture, HalfRatePlaysTwiceAsLongInterpolated) {
  IDirectSoundBuffer* b = Make(1, 22050, 16, {0, 1000, 2000, 3000});
  b->Play(0, 0, 0);
  const auto mix = audio_.Pull(8);
  const int expected[] = {0, 500, 1000, 1500, 2000, 2500, 3000, 3000};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(mix[2 * i], expected[i]) << i;
  DWORD status = 1;
  b->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(audio_.Pull(1)[0], 0);
}

TEST_F(MixFixture, LoopWrapsToTheFirstFrame) {
  IDirectSoundBuffer* b = Make(1, 44100, 16, {10, 20, 30});
  b->Play(0, 0, DSBPLAY_LOOPING);
  const auto mix = audio_.Pull(7);
  const int expected[] = {10, 20, 30, 10, 20, 30, 10};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(mix[2 * i], expected[i]) << i;
  DWORD status = 0;
  b->GetStatus(&status);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

TEST_F(MixFixture, SumIsClampedAndScaledByTheMasterGain) {
  Make(1, 44100, 16, {30000, -30000})->Play(0, 0, 0);
  Make(1, 44100, 16, {30000, -30000})->Play(0, 0, 0);
  Make(1, 44100, 16, {8000, 8000})->Play(0, 0, DSBPLAY_LOOPING);
  auto mix = audio_.Pull(2);
  EXPECT_EQ(mix[0], 32767);
  EXPECT_EQ(mix[2], -32768);
  plat::SetWaveOutVolume(32767);  // 0.5 as the master volume writes it
  mix = audio_.Pull(1);
  EXPECT_EQ(mix[0], 4000);
}

TEST_F(MixFixture, DuplicateKeepsPlayingTheSharedSamplesAfterTheOriginalGoes) {
  IDirectSoundBuffer* original = Make(1, 44100, 16, {100, 200, 300});
  IDirectSoundBuffer* copy = nullptr;
  ASSERT_EQ(ds_->DuplicateSoundBuffer(original, &copy), DS_OK);
  copy->Play(0, 0, 0);
  EXPECT_EQ(audio_.Pull(1)[0], 100);
  buffers_.erase(buffers_.begin());
  original->Release();
  const auto mix = audio_.Pull(2);
  EXPECT_EQ(mix[0], 200);
  EXPECT_EQ(mix[2], 300);
  copy->Release();
}

TEST_F(MixFixture, OutOfRangeValuesAreRefusedAndChangeNothing) {
  IDirectSoundBuffer* b = Make(1, 22050, 16, {1, 2});
  EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetPan(10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetFrequency(100001), DSERR_INVALIDPARAM);
  LONG v = 1, p = 1;
  DWORD hz = 0;
  b->GetVolume(&v);
  b->GetPan(&p);
  b->GetFrequency(&hz);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(p, 0);
  EXPECT_EQ(hz, 22050u);

  struct Format {
    const char* name;
    WORD channels, bits;
    DWORD rate, bytes;
  } bad[] = {{"3 channels", 3, 16, 22050, 64},
             {"12 bits", 1, 12, 22050, 64},
             {"99 Hz", 1, 16, 99, 64},
             {"no bytes", 1, 16, 22050, 0}};
  for (const Format& f : bad) {
    WAVEFORMATEX wf{WAVE_FORMAT_PCM, f.channels, f.rate, 0, 2, f.bits, 0};
    DSBUFFERDESC desc{sizeof desc, DSBCAPS_STATIC, f.bytes, 0, &wf};
    IDirectSoundBuffer* none = nullptr;
    EXPECT_EQ(ds_->CreateSoundBuffer(&desc, &none, nullptr), DSERR_INVALIDPARAM) << f.name;
    EXPECT_EQ(none, nullptr) << f.name;
  }
}

// A voice that plays silence until stopped.
class Quiet final : public plat::MixerVoice {
 public:
  bool MixInto(float*, int) override { return true; }
};

// While nothing plays the device's thread sleeps in the mixer; a voice's start wakes it, and
// so does closing, after which no wait holds.
TEST(MixerWait, TheDeviceThreadSleepsUntilAVoiceStartsOrTheOutputCloses) {
  plat::AudioMixer mixer;
  std::atomic<bool> woke{false};
  std::thread device([&] {
    mixer.WaitForVoice();
    woke.store(true);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(woke.load()) << "nothing plays";
  Quiet voice;
  {
    std::lock_guard<std::mutex> hold(mixer.Lock());
    mixer.Start(&voice);
  }
  device.join();
  EXPECT_TRUE(woke.load());
  mixer.WaitForVoice();  // a playing voice holds nothing back
  {
    std::lock_guard<std::mutex> hold(mixer.Lock());
    mixer.Stop(&voice);
  }
  mixer.Release();
  mixer.WaitForVoice();
}

// A device closed without a word to the mixer (SDL shut down under it) still gets its callback
// back: the wait has a bound.
TEST(MixerWait, TheWaitEndsByItselfWithoutAVoiceOrARelease) {
  plat::AudioMixer mixer;
  auto waited = std::async(std::launch::async, [&] { mixer.WaitForVoice(); });
  const bool ended = waited.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  mixer.Release();  // lets a wait without a bound go, so that the test ends either way
  EXPECT_TRUE(ended);
}

// The SDL device (the dummy driver) closes while its callback sleeps for want of a voice.
TEST(MixerWait, TheDeviceClosesWhileItsThreadSleeps) {
  plat::AudioOutput* output = plat::AcquireAudioOutput();
  if (!output) GTEST_SKIP() << "no audio device";
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // past the first periods
  plat::ReleaseAudioOutput();
}

// Nothing is heard through the dummy driver: its thread, which sleeps a period between
// callbacks, takes long periods and so wakes a few times a second, not forty.
TEST(MixerWait, TheDummyDeviceTakesLongPeriods) {
  plat::AudioOutput* output = plat::AcquireAudioOutput();
  if (!output) GTEST_SKIP() << "no audio device";
  auto* device = dynamic_cast<plat::SdlAudio*>(output);
  const char* driver = SDL_GetCurrentAudioDriver();
  const bool dummy = device && driver && std::string(driver) == "dummy";
  const int frames = device ? device->PeriodFrames() : 0;
  plat::ReleaseAudioOutput();
  if (!dummy) GTEST_SKIP() << "not the dummy driver";
  EXPECT_GE(frames, plat::SdlAudio::kSilentPeriodFrames);
}

}  // namespace
