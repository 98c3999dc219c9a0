// One second of mixing: 32 voices, half 22.05 kHz mono and half 44.1 kHz stereo, in periods
// of 1024 frames. "core_share" is the share of one core that mixing in real time takes. The
// yardstick is SDL_MixAudioFormat over the same voices already at the output format (it
// neither resamples nor pans, so it does less work than the mixer).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchOutput.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/Bass.h"
#include "platform/audio/PcmVoice.h"

namespace {

// Measures the cost of mixing by producing one second of sound in each benchmark iteration, so the
// time of one iteration is also the load of real-time playback. StartVoices builds the looping
// voices and gives the mixer raw pointers to them, so the vector it returns has to stay alive
// while Mix runs. Two cases pull periods out of a mixer, the second with music added; the third
// sums ready-made buffers through SDL.
constexpr int kVoices = 32;
constexpr int kPeriod = 1024;

// The sine advances per interleaved sample, not per frame, so in stereo the right channel runs one
// step ahead of the left.
std::shared_ptr<plat::PcmData> Tone(uint16_t channels, uint32_t rate, int frames) {
  auto data = std::make_shared<plat::PcmData>();
  data->format = {channels, 16, rate};
  data->bytes.resize(static_cast<size_t>(frames) * channels * 2);
  auto* s = reinterpret_cast<int16_t*>(data->bytes.data());
  for (int i = 0; i < frames * channels; ++i) s[i] = static_cast<int16_t>(3000 * std::sin(i * 0.01));
  return data;
}

// The rate is iterations per second and kInvert turns it into seconds per iteration. An iteration
// makes one second of sound, so 5 ms of work reads as 0.005 of a core.
void SetShare(benchmark::State& state) {
  state.counters["core_share"] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::vector<std::unique_ptr<plat::PcmVoice>> StartVoices(plat::AudioMixer& mixer) {
  std::vector<std::unique_ptr<plat::PcmVoice>> voices;
  for (int i = 0; i < kVoices; ++i) {
    const bool mono = i < kVoices / 2;
    voices.push_back(std::make_unique<plat::PcmVoice>(mono ? Tone(1, 22050, 22050) : Tone(2, 44100, 44100)));
    // Without looping, the one-second tones would run out after the first iteration and later ones
    // would mix less.
    voices.back()->SetLooping(true);
    // The pan cycles through -2000, -1000, 0, 1000 and 2000.
    voices.back()->SetGain(plat::GainOfVolumeAndPan(-600, (i % 5 - 2) * 1000));
    std::lock_guard<std::mutex> hold(mixer.Lock());
    mixer.Start(voices.back().get());
  }
  return voices;
}

void BM_MixerThirtyTwoVoices(benchmark::State& state) {
  plat::AudioMixer mixer;
  const auto voices = StartVoices(mixer);
  std::vector<int16_t> out(kPeriod * 2);
  for (auto _ : state) {
    // At 44100 frames this makes 44 calls: 43 full periods (44032 frames) and a last one of 68.
    for (int done = 0; done < plat::kMixRate; done += kPeriod)
      mixer.Mix(out.data(), std::min(kPeriod, plat::kMixRate - done));
    benchmark::DoNotOptimize(out.data());
  }
  SetShare(state);
}
BENCHMARK(BM_MixerThirtyTwoVoices)->Unit(benchmark::kMillisecond);

// A four-channel module that plays a looped square wave on every channel.
std::string SquareModule() {
  std::string m(20, '\0');
  for (int s = 0; s < 31; ++s) {
    std::string h(22, '\0');
    const bool used = s == 0;
    // Lengths are big-endian counts of 16-bit words: 16 words are the 32 sample bytes appended at
    // the end. Each header comes to 22 + 2 + 6 = 30 bytes.
    for (int v : {used ? 16 : 0}) h += {static_cast<char>(v >> 8), static_cast<char>(v)};
    h += {0, static_cast<char>(used ? 64 : 0), 0, 0, 0, static_cast<char>(used ? 16 : 1)};
    m += h;
  }
  // A song of one position; the 128 zero bytes that follow make that position play pattern 0.
  m += {1, 127};
  m.append(128, '\0');
  m += "M.K.";
  std::string pattern(1024, '\0');
  for (int c = 0; c < 4; ++c) {
    // Only the first of the 64 rows holds notes. The periods are 428, 468, 508 and 548; 428 is
    // 0x1AC, stored as 0x01 and 0xAC. The high nibble of the third byte selects sample 1.
    pattern[4 * c] = static_cast<char>((428 + 40 * c) >> 8);
    pattern[4 * c + 1] = static_cast<char>((428 + 40 * c) & 0xFF);
    pattern[4 * c + 2] = 0x10;
  }
  m += pattern;
  for (int i = 0; i < 32; ++i) m.push_back(static_cast<char>(i < 16 ? 100 : -100));
  return m;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadFile(const std::string& path) {
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

// The same 32 voices with an Ogg stream and a module of the built-in BASS playing beside them.
void BM_MixerThirtyTwoVoicesWithMusic(benchmark::State& state) {
  plat::FakeAudio audio;
  const auto voices = StartVoices(audio.Mixer());
  if (!w32::BASS_Init(1, 44100, 0, nullptr, nullptr)) return state.SkipWithError("BASS_Init failed");
  const std::string module = SquareModule();
  const std::string ogg = ReadFile(std::string(KITE_SOUND_FIXTURE_DIR) + "/tone_stereo.ogg");
  const w32::HMUSIC music =
      w32::BASS_MusicLoad(w32::TRUE, module.data(), 0, static_cast<w32::DWORD>(module.size()), 0x204, 0);
  const w32::HSTREAM stream = w32::BASS_StreamCreateFile(w32::TRUE, ogg.data(), 0, ogg.size(), 0);
  if (!music || !stream) return state.SkipWithError("music did not load");
  for (w32::DWORD h : {music, stream}) {
    // Looping keeps both sources sounding however many iterations the benchmark runs.
    w32::BASS_ChannelSetFlags(h, w32::BASS_SAMPLE_LOOP);
    w32::BASS_ChannelPlay(h, w32::TRUE);
  }
  std::vector<int16_t> out(kPeriod * 2);
  for (auto _ : state) {
    for (int done = 0; done < plat::kMixRate; done += kPeriod)
      audio.Mixer().Mix(out.data(), std::min(kPeriod, plat::kMixRate - done));
    benchmark::DoNotOptimize(out.data());
  }
  w32::BASS_Free();
  {
    // The voices are taken out of the mixer under its lock before the vector frees them on return.
    std::lock_guard<std::mutex> hold(audio.Mixer().Lock());
    for (const auto& v : voices) audio.Mixer().Stop(v.get());
  }
  SetShare(state);
}
BENCHMARK(BM_MixerThirtyTwoVoicesWithMusic)->Unit(benchmark::kMillisecond);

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
      // SDL adds into the destination, so without clearing it each period would pile up on the one
      // before.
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

int main(int argc, char** argv) { return kite_bench::BenchmarkMain(argc, argv); }
