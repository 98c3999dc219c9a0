#pragma once
// Where the mix goes. The process has at most one audio output at a time, and every sound
// and music stand-in plays through its mixer: a test's FakeAudio when one is installed, else
// the SDL device, opened by the first user and closed after the last.
#include <cstdint>
#include <vector>

#include "platform/audio/AudioMixer.h"

namespace plat {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  AudioMixer& Mixer() { return mixer_; }

 private:
  AudioMixer mixer_;
};

// Takes one use of the output: the installed fake, or the SDL device (opened on the first use,
// on the main thread). Null when no device can be opened. Each success is paired with one
// ReleaseAudioOutput.
AudioOutput* AcquireAudioOutput();
void ReleaseAudioOutput();
// One more use of the output a caller already holds (a buffer of a DirectSound object).
void RetainAudioOutput();

// Mixes only when asked: tests pull the mix and compare samples. Installs itself as the
// process's output for its lifetime; only one exists at a time.
class FakeAudio final : public AudioOutput {
 public:
  FakeAudio();
  ~FakeAudio() override;
  FakeAudio(const FakeAudio&) = delete;
  FakeAudio& operator=(const FakeAudio&) = delete;

  // The next frames of interleaved 16-bit stereo.
  std::vector<int16_t> Pull(int frames);
};

// The SDL audio device: 44100 Hz, signed 16-bit, stereo, mixed in SDL's callback. All of its
// SDL calls are made on the main thread.
class SdlAudio final : public AudioOutput {
 public:
  // Null when SDL's audio cannot start or no device opens.
  static SdlAudio* Open();
  ~SdlAudio() override;
  // The frames of one callback: 1024 (23 ms), kSilentPeriodFrames through the dummy driver.
  static constexpr int kSilentPeriodFrames = 8192;
  int PeriodFrames() const { return period_frames_; }
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

 private:
  SdlAudio() = default;
  static void Callback(void* self, uint8_t* stream, int len);
  uint32_t device_ = 0;
  int period_frames_ = 0;
};

}  // namespace plat
