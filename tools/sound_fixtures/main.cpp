// Writes the PCM WAV files the sound tests encode to Ogg: short tones whose samples are easy
// to tell apart. Usage: write_sound_fixtures <folder>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Appends the lowest bytes of v, least significant first, as WAV requires: 0x1234 in two bytes
// becomes 34 12.
void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool WriteTone(const std::string& path, int channels, uint32_t rate, int frames, double hz) {
  std::vector<uint8_t> f;
  const uint32_t data = static_cast<uint32_t>(frames * channels * 2);
  f.insert(f.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size counts everything after this field: 4 bytes for "WAVE", 24 for the format chunk
  // and 8 for the data header, plus the samples. The mono tone has 4410 bytes of samples, giving
  // 4446.
  Put(f, 36 + data, 4);
  f.insert(f.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put(f, 16, 4);
  Put(f, 1, 2);
  Put(f, static_cast<uint32_t>(channels), 2);
  Put(f, rate, 4);
  Put(f, rate * static_cast<uint32_t>(channels) * 2, 4);
  Put(f, static_cast<uint32_t>(channels) * 2, 2);
  Put(f, 16, 2);
  f.insert(f.end(), {'d', 'a', 't', 'a'});
  Put(f, data, 4);
  const double pi = 3.14159265358979323846;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) {
      // Each channel gets its own multiple of hz, so in the stereo file the second sounds at 441
      // Hz against 220.5 in the first. The peak of 12000 fits a signed 16-bit sample.
      const double v = 12000 * std::sin(2 * pi * hz * (c + 1) * i / rate);
      Put(f, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v))), 2);
    }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = std::fwrite(f.data(), 1, f.size(), file) == f.size();
  // fclose comes first so the file is closed even after a short write.
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_sound_fixtures <folder>\n");
    return 2;
  }
  const std::string dir = argv[1];
  // Both tones last a tenth of a second.
  const bool ok = WriteTone(dir + "/tone_mono.wav", 1, 22050, 2205, 441) &&
                  WriteTone(dir + "/tone_stereo.wav", 2, 44100, 4410, 220.5);
  return ok ? 0 : 1;
}
