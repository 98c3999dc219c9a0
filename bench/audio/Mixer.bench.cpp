// One second of mixing: 32 voices, half 22.05 kHz mono and half 44.1 kHz stereo, in periods
// of 1024 frames. "core_share" is the share of one core that mixing in real time takes. The
// yardstick is SDL_MixAudioFormat over the same voices already at the output format (it
// neither resamples nor pans, so it does less work than the mixer).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/PcmVoice.h"

namespace {

constexpr int kVoices = 32;
constexpr int kPeriod = 1024;

std::shared_ptr<plat::PcmData> Tone(uint16_t channels, uint32_t rate, int frames) {
  auto data = std::make_shared<plat::PcmData>();
  data->format = {channels, 16, rate};
  data->bytes.resize(static_cast<size_t>(frames) * channels * 2);
  auto* s = reinterpret_cast<int16_t*>(data->bytes.data());
  for (int i = 0; i < frames * channels; ++i) s[i] = static_cast<int16_t>(3000 * std::sin(i * 0.01));
  return data;
}

void SetShare(benchmark::State& state) {
  state.counters["core_share"] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MixerThirtyTwoVoices(benchmark::State& state) {
  plat::AudioMixer mixer;
  std::vector<std::unique_ptr<plat::PcmVoice>> voices;
  for (int i = 0; i < kVoices; ++i) {
    const bool mono = i < kVoices / 2;
    voices.push_back(std::make_unique<plat::PcmVoice>(mono ? Tone(1, 22050, 22050) : Tone(2, 44100, 44100)));
    voices.back()->SetLooping(true);
    voices.back()->SetGain(plat::GainOfVolumeAndPan(-600, (i % 5 - 2) * 1000));
    std::lock_guard<std::mutex> hold(mixer.Lock());
    mixer.Start(voices.back().get());
  }
  std::vector<int16_t> out(kPeriod * 2);
  for (auto _ : state) {
    for (int done = 0; done < plat::kMixRate; done += kPeriod)
      mixer.Mix(out.data(), std::min(kPeriod, plat::kMixRate - done));
    benchmark::DoNotOptimize(out.data());
  }
  SetShare(state);
}
BENCHMARK(BM_MixerThirtyTwoVoices)->Unit(benchmark::kMillisecond);

void BM_SdlMixAudioFormatThirtyTwoVoices(benchmark::State& state) {
  // Each voice already converted to 44.1 kHz stereo, as SDL's mixer needs it.
  std::vector<std::vector<int16_t>> voices;
  for (int i = 0; i < kVoices; ++i) {
    std::vector<int16_t> v(plat::kMixRate * 2);
    for (size_t k = 0; k < v.size(); ++k) v[k] = static_cast<int16_t>(3000 * std::sin(k * 0.01));
    voices.push_back(std::move(v));
  }
  std::vector<int16_t> out(kPeriod * 2);
  for (auto _ : state) {
    for (int done = 0; done < plat::kMixRate; done += kPeriod) {
      const int n = std::min(kPeriod, plat::kMixRate - done);
      std::fill(out.begin(), out.end(), 0);
      for (const auto& v : voices)
        SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()), reinterpret_cast<const Uint8*>(v.data() + done * 2),
                           AUDIO_S16SYS, static_cast<Uint32>(n * 4), SDL_MIX_MAXVOLUME / 2);
    }
    benchmark::DoNotOptimize(out.data());
  }
  SetShare(state);
}
BENCHMARK(BM_SdlMixAudioFormatThirtyTwoVoices)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
