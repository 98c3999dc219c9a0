// The readers: WAV chunk walks, Sun AU, Ogg Vorbis through Tremor, from disk and from a pack.
#include <gtest/gtest.h>
#include <tremor/ivorbisfile.h>

#include "framework/app/sound/SoundFixture.h"
#include "framework/graphics/PakInterface.h"
#include "framework/graphics/PakWriter.h"

namespace {

using namespace kite_test;

class LoadingTest : public SoundFixture {};

// The reader walks the chunks until it meets "data", so a "fmt " after that is ignored and the
// default format holds. The odd-sized "LIST" appears both with and without its pad byte, and the
// next chunk must be found either way. Cutting the 52-byte file to 50 leaves 6 of the 8 data bytes
// promised.
TEST_F(LoadingTest, WavChunkWalks) {
  const std::string fmt22 = Chunk("fmt ", FmtBody(1, 2, 22050, 16));
  const std::string data = Chunk("data", Samples16({1, 2, 3, 4}));
  // The last three fields matter only when loads is true.
  struct Case {
    const char* name;
    std::string file;
    bool loads;
    int channels = 0;
    uint32_t rate = 0;
    int bits = 0;
  } cases[] = {
      {"fmt then data", Riff(fmt22 + data), true, 2, 22050, 16},
      {"unknown chunks first", Riff(Chunk("LIST", "abc") + Chunk("junk", "12345678") + fmt22 + data), true, 2, 22050,
       16},
      {"odd chunk with its pad byte", Riff(Chunk("LIST", "abc") + std::string(1, '\0') + fmt22 + data), true, 2,
       22050, 16},
      {"no fmt: mono 22050 Hz 16 bits", Riff(data), true, 1, 22050, 16},
      {"data before fmt", Riff(data + fmt22), true, 1, 22050, 16},
      {"placeholder with an 18-byte fmt",
       Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 16, 2)) + Chunk("data", std::string(4, '\0'))), true, 1, 22050, 16},
      {"8-bit stereo", Riff(Chunk("fmt ", FmtBody(1, 2, 11025, 8)) + data), true, 2, 11025, 8},
      {"format tag 3", Riff(Chunk("fmt ", FmtBody(3, 1, 22050, 32)) + data), false},
      {"short fmt", Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 16).substr(0, 14)) + data), false},
      {"no data", Riff(fmt22), false},
      {"data longer than the file", Riff(fmt22 + data).substr(0, 50), false},
      {"chunk past the end", Riff(fmt22 + "junk\xff\xff\xff\x0f"), false},
      {"not RIFF", "RIFX" + Riff(data).substr(4), false},
      {"three channels", Riff(Chunk("fmt ", FmtBody(1, 3, 22050, 16)) + Chunk("data", Samples16({1, 2, 3}))), false},
  };
  // Every case reuses id 9, so a failing one also shows that the sound loaded before it is gone.
  for (const Case& c : cases) {
    WriteFile("w.wav", c.file);
    EXPECT_EQ(manager_->LoadSoundAt(9, "w"), c.loads) << c.name;
    if (!c.loads) {
      EXPECT_EQ(manager_->GetSoundBuffer(9), nullptr) << c.name;
      continue;
    }
    const w32::WAVEFORMATEX f = Format(9);
    EXPECT_EQ(f.nChannels, c.channels) << c.name;
    EXPECT_EQ(f.nSamplesPerSec, c.rate) << c.name;
    EXPECT_EQ(f.wBitsPerSample, c.bits) << c.name;
  }
}

TEST_F(LoadingTest, WavDataReachesTheBuffer) {
  WriteFile("w.wav", Riff(Chunk("fmt ", FmtBody(1, 1, 44100, 16)) + Chunk("data", Samples16({-3, 7, 30000}))));
  ASSERT_TRUE(manager_->LoadSoundAt(9, "w"));
  EXPECT_EQ(Pcm(9), Samples16({-3, 7, 30000}));
}

// Builds the 24-byte header of magic and five big-endian words, with the rate fixed at 8000. An
// offset above 24 is filled up with zeros, so 28 puts four of them before the data.
std::string Au(uint32_t offset, uint32_t size, uint32_t encoding, uint32_t channels, const std::string& data) {
  std::string f = ".snd";
  for (uint32_t v : {offset, size, encoding, 8000u, channels})
    for (int s = 24; s >= 0; s -= 8) f.push_back(static_cast<char>((v >> s) & 0xFF));
  f.resize(offset, '\0');
  return f + data;
}

// A size of 0xFFFFFFFF means the data runs to the end of the file. Linear samples are signed bytes
// and the buffer wants unsigned ones, so each moves by 0x80: 0x00 becomes 0x80 and 0xff becomes
// 0x7f.
TEST_F(LoadingTest, AuEncodings) {
  const std::string mu("\xff\x7f\xfe\x00", 4);
  struct Case {
    const char* name;
    std::string file;
    std::string pcm;  // empty: fails
  } cases[] = {
      {"mu-law", Au(24, 4, 1, 1, mu), Samples16({0, 0, 8, -31616})},
      {"mu-law to the end", Au(28, 0xFFFFFFFFu, 1, 1, mu), Samples16({0, 0, 8, -31616})},
      {"linear", Au(24, 4, 2, 1, std::string("\x00\x7f\x80\xff", 4)), std::string("\x80\xff\x00\x7f", 4)},
      {"encoding 3", Au(24, 4, 3, 1, mu), ""},
      {"size past the end", Au(24, 5, 1, 1, mu), ""},
      {"offset past the end", Au(24, 4, 1, 1, mu).substr(0, 24) + std::string(4, 'x') + "", ""},
      {"not .snd", "x" + Au(24, 4, 1, 1, mu).substr(1), ""},
  };
  cases[5].file = Au(24, 4, 1, 1, mu);
  // Byte 7 is the low byte of the big-endian offset in bytes 4 to 7, so 24 turns into 100.
  cases[5].file[7] = 100;  // offset 100 in a 28-byte file
  for (const Case& c : cases) {
    WriteFile("a.au", c.file);
    EXPECT_EQ(manager_->LoadSoundAt(9, "a"), !c.pcm.empty()) << c.name;
    // Pcm gives an empty string when the id has no buffer, so this one check serves failing cases
    // too.
    EXPECT_EQ(Pcm(9), c.pcm) << c.name;
  }
}

// Tremor's own decode of the whole file.
std::string DecodeDirect(const std::string& path, int* channels) {
  FILE* f = std::fopen(path.c_str(), "rb");
  OggVorbis_File vf;
  if (!f || ov_open(f, &vf, nullptr, 0) != 0) return {};
  *channels = ov_info(&vf, -1)->channels;
  // The total is in frames over the whole stream; times channels and 2 bytes per sample it gives
  // the size of the output.
  std::string out(static_cast<size_t>(ov_pcm_total(&vf, -1) * *channels * 2), '\0');
  size_t filled = 0;
  int section = 0;
  long n;
  // One ov_read may return less than asked, so it is repeated from where the last one stopped.
  // Zero marks the end and a negative value an error; both end the loop.
  while (filled < out.size() && (n = ov_read(&vf, &out[filled], static_cast<int>(out.size() - filled), &section)) > 0)
    filled += static_cast<size_t>(n);
  // Also closes the file, which ov_open took over.
  ov_clear(&vf);
  return out;
}

// The manager's buffer must equal a direct decode byte for byte, in mono and in stereo.
TEST_F(LoadingTest, OggDecodesToItsPcmTotal) {
  for (const char* name : {"tone_mono", "tone_stereo"}) {
    const std::string source = std::string(KITE_SOUND_FIXTURES) + "/" + name + ".ogg";
    WriteFile(std::string(name) + ".ogg", ReadFile(source));
    int channels = 0;
    const std::string expected = DecodeDirect(source, &channels);
    ASSERT_FALSE(expected.empty()) << name;
    ASSERT_TRUE(manager_->LoadSoundAt(20, name)) << name;
    EXPECT_EQ(Format(20).nChannels, channels) << name;
    EXPECT_EQ(Pcm(20), expected) << name;
  }
  // A hundred bytes are too few to hold the three Vorbis headers, so opening fails.
  WriteFile("broken.ogg", ReadFile(std::string(KITE_SOUND_FIXTURES) + "/tone_mono.ogg").substr(0, 100));
  EXPECT_FALSE(manager_->LoadSoundAt(21, "broken"));
}

// The WAV is only inside the pack, never on disk by itself. Its entry is named with a backslash
// and an extension; the load gives the name without the extension.
TEST_F(LoadingTest, SoundsLoadFromThePack) {
  std::string pak, error;
  const std::string wav = Riff(Chunk("fmt ", FmtBody(1, 1, 44100, 16)) + Chunk("data", Samples16({5, 6})));
  ASSERT_TRUE(BuildPak({{"sounds\\packed.wav", wav, {}}}, pak, error)) << error;
  WriteFile("test.pak", pak);
  PakInterface* paks = PakCreateInstance();
  ASSERT_TRUE(paks->AddPack(dir_.path() + "/test.pak"));
  ASSERT_TRUE(manager_->LoadSoundAt(30, "sounds\\packed"));
  EXPECT_EQ(Pcm(30), Samples16({5, 6}));
}

}  // namespace
