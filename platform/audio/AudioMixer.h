#pragma once
// The one mixer of the process: every playing voice (sound buffers, music) is summed into
// 44.1 kHz 16-bit stereo. The audio device's thread calls Mix; other threads start, stop and
// change voices under the mixer's lock. Mix holds the lock for one period and neither
// allocates nor touches files while it does.
//
//   plat::AudioMixer mixer;
//   { std::lock_guard<std::mutex> hold(mixer.Lock()); mixer.Start(&voice); }
//   int16_t period[2 * 512];
//   mixer.Mix(period, 512);
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace plat {

constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;

// The left and right factors of a DirectSound volume and pan (hundredths of a decibel):
// left 10^((V + min(0, -P)) / 2000), right 10^((V + min(0, P)) / 2000); both 0 at V <= -10000.
struct StereoGain {
  float left = 1;
  float right = 1;
};
StereoGain GainOfVolumeAndPan(int32_t volume, int32_t pan);

// A source of sound the mixer walks while it plays. Owned by whoever made it; it must be
// stopped (Stop) before it is destroyed.
class MixerVoice {
 public:
  virtual ~MixerVoice() = default;
  // Adds frames of 44.1 kHz stereo (left, right pairs) into acc. Called with the mixer's lock
  // held. Returns false when the voice has come to its end; the mixer then stops it.
  virtual bool MixInto(float* acc, int frames) = 0;

  bool IsPlaying() const { return playing_.load(std::memory_order_acquire); }

 private:
  friend class AudioMixer;
  std::atomic<bool> playing_{false};
  MixerVoice* prev_ = nullptr;
  MixerVoice* next_ = nullptr;
};

class AudioMixer {
 public:
  AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // Held for every change of a voice's parameters, and by Mix for one period.
  std::mutex& Lock() { return lock_; }

  // Both with the lock held. Starting a playing voice, or stopping a stopped one, does nothing.
  void Start(MixerVoice* voice);
  void Stop(MixerVoice* voice);

  // Writes frames of interleaved stereo: the sum of the voices times the master gain (the
  // wave-out volume / 65535), rounded and clamped to 16 bits. Takes the lock.
  void Mix(int16_t* out, int frames);

  // The device's thread sleeps here while no voice plays, so that a silent program does not
  // wake it for every period; it returns once a voice starts, after Release, or after half a
  // second at the latest.
  void WaitForVoice();
  // Lets every wait return at once, now and from now on (the device is closing).
  void Release();

 private:
  static constexpr int kPeriod = 1024;
  void MixPeriod(int16_t* out, int frames);

  std::mutex lock_;
  MixerVoice* first_ = nullptr;
  std::vector<float> acc_;
  std::condition_variable voice_started_;
  bool released_ = false;
};

// The wave-out volume of the system mixer, 0 to 65535 for both channels: the gain of the mix.
uint32_t GetWaveOutVolume();
void SetWaveOutVolume(uint32_t volume);

}  // namespace plat
