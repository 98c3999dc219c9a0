/*
 * Mixes the playing voices into 16-bit stereo. Start and Stop edit a doubly linked list that runs
 * through the voices themselves, so neither allocates. Mix walks that list one period at a time,
 * sums into a float accumulator, and applies the global wave-out volume last. WaitForVoice and
 * Release let the device's thread sleep while the list is empty.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace plat {
namespace {

std::atomic<uint32_t> gWaveOutVolume{0xFFFF};

}  // namespace

// Pan only ever lowers the opposite side. Volume -600 with pan 1000 gives left -1600, a factor of
// about 0.158, and right -600, about 0.501.
StereoGain GainOfVolumeAndPan(int32_t volume, int32_t pan) {
  if (volume <= -10000) return {0, 0};
  const double left = volume + std::min<double>(0, -static_cast<double>(pan));
  const double right = volume + std::min<double>(0, pan);
  return {static_cast<float>(std::pow(10.0, left / 2000)), static_cast<float>(std::pow(10.0, right / 2000))};
}

uint32_t GetWaveOutVolume() { return gWaveOutVolume.load(); }
void SetWaveOutVolume(uint32_t volume) { gWaveOutVolume.store(std::min<uint32_t>(volume, 0xFFFF)); }

AudioMixer::AudioMixer() : acc_(kPeriod * kMixChannels) {}

void AudioMixer::Start(MixerVoice* voice) {
  if (voice->playing_.load()) return;
  // New voices go in at the head, so one started during a walk of the list would not be met in
  // that walk.
  voice->prev_ = nullptr;
  voice->next_ = first_;
  if (first_) first_->prev_ = voice;
  first_ = voice;
  voice->playing_.store(true, std::memory_order_release);
  voice_started_.notify_all();
}

void AudioMixer::Stop(MixerVoice* voice) {
  if (!voice->playing_.load()) return;
  if (voice->prev_)
    voice->prev_->next_ = voice->next_;
  else
    first_ = voice->next_;
  if (voice->next_) voice->next_->prev_ = voice->prev_;
  voice->prev_ = voice->next_ = nullptr;
  voice->playing_.store(false, std::memory_order_release);
}

void AudioMixer::Mix(int16_t* out, int frames) {
  std::lock_guard<std::mutex> hold(lock_);
  while (frames > 0) {
    // The accumulator holds only kPeriod frames, so 2500 frames are mixed as 1024, 1024 and 452.
    const int n = std::min(frames, kPeriod);
    MixPeriod(out, n);
    out += n * kMixChannels;
    frames -= n;
  }
}

void AudioMixer::WaitForVoice() {
  // Bounded, so that a close that comes without Release (SDL shut down under us) waits half a
  // second for the callback rather than for ever.
  std::unique_lock<std::mutex> hold(lock_);
  voice_started_.wait_for(hold, std::chrono::milliseconds(500), [this] { return first_ != nullptr || released_; });
}

void AudioMixer::Release() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    released_ = true;
  }
  voice_started_.notify_all();
}

void AudioMixer::MixPeriod(int16_t* out, int frames) {
  float* acc = acc_.data();
  std::fill(acc, acc + frames * kMixChannels, 0.0f);
  for (MixerVoice* v = first_; v;) {
    MixerVoice* next = v->next_;  // a voice that ends leaves the list here
    if (!v->MixInto(acc, frames)) Stop(v);
    v = next;
  }
  // Read once, so one period has a single gain throughout.
  const float master = static_cast<float>(GetWaveOutVolume()) / 65535.0f;
  for (int i = 0; i < frames * kMixChannels; ++i) {
    const float s = std::clamp(acc[i] * master, -32768.0f, 32767.0f);
    out[i] = static_cast<int16_t>(std::lrint(s));
  }
}

}  // namespace plat
