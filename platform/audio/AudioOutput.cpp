#include "platform/audio/AudioOutput.h"

#include <SDL.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace plat {
namespace {

struct OutputState {
  std::mutex lock;
  FakeAudio* fake = nullptr;
  std::unique_ptr<SdlAudio> sdl;
  int users = 0;
};

OutputState& State() {
  static OutputState* state = new OutputState;  // never destroyed: users may release during exit
  return *state;
}

}  // namespace

AudioOutput* AcquireAudioOutput() {
  OutputState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.fake) {
    ++s.users;
    return s.fake;
  }
  if (!s.sdl) s.sdl.reset(SdlAudio::Open());
  if (!s.sdl) return nullptr;
  ++s.users;
  return s.sdl.get();
}

void ReleaseAudioOutput() {
  OutputState& s = State();
  std::unique_ptr<SdlAudio> closing;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.users > 0 && --s.users == 0) closing = std::move(s.sdl);
  }
}

void RetainAudioOutput() {
  OutputState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  ++s.users;
}

FakeAudio::FakeAudio() {
  OutputState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.fake = this;
}

FakeAudio::~FakeAudio() {
  OutputState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.fake == this) s.fake = nullptr;
}

std::vector<int16_t> FakeAudio::Pull(int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * kMixChannels);
  Mixer().Mix(out.data(), frames);
  return out;
}

SdlAudio* SdlAudio::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  std::unique_ptr<SdlAudio> audio(new SdlAudio);
  SDL_AudioSpec want{};
  want.freq = kMixRate;
  want.format = AUDIO_S16SYS;
  want.channels = kMixChannels;
  // Nothing is heard through SDL's dummy driver, whose thread sleeps a period's length between
  // callbacks: long periods wake it a few times a second instead of forty.
  const char* driver = SDL_GetCurrentAudioDriver();
  const bool silent = driver && std::strcmp(driver, "dummy") == 0;
  want.samples = silent ? kSilentPeriodFrames : 1024;
  want.callback = &SdlAudio::Callback;
  want.userdata = audio.get();
  SDL_AudioSpec have{};
  audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (audio->device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  audio->period_frames_ = have.samples;
  SDL_PauseAudioDevice(audio->device_, 0);
  return audio.release();
}

SdlAudio::~SdlAudio() {
  if (device_ == 0) return;
  // Closing takes the device's lock, which a callback asleep in the mixer holds.
  Mixer().Release();
  SDL_CloseAudioDevice(device_);  // waits for a running callback to return
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Callback(void* self, uint8_t* stream, int len) {
  auto* audio = static_cast<SdlAudio*>(self);
  audio->Mixer().WaitForVoice();
  audio->Mixer().Mix(reinterpret_cast<int16_t*>(stream), len / static_cast<int>(kMixChannels * sizeof(int16_t)));
}

}  // namespace plat
