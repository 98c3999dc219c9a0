// The decoded-sound cache: its layout byte for byte, when it is used, rewritten or refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "framework/app/sound/SoundFixture.h"
#include "framework/graphics/PakInterface.h"
#include "framework/graphics/PakWriter.h"

namespace {

using namespace kite_test;

// Each test loads a sound through the manager and then looks at the cache file on disk, or plants
// a file there first and sees whether it is believed. In names passed to the manager the separator
// is a backslash; on disk it is a slash.
class CacheTest : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    mkdir("sounds", 0755);
    // Read after the base class has changed folder, so the fixture path must be absolute.
    ogg_ = ReadFile(std::string(KITE_SOUND_FIXTURES) + "/tone_mono.ogg");
    ASSERT_FALSE(ogg_.empty());
  }
  std::string CachePath(const std::string& name) { return dir_.path() + "/cached/" + name + ".wav"; }

  // The cache file the writer must produce for the id, with the XOR byte the file names.
  std::string ExpectedCache(int id, const std::string& source, uint64_t time, uint8_t xorByte) {
    // PCM and format come from the buffer now loaded under the id, so the sound must be loaded
    // first. The comparison ties the file to that buffer and does not judge the decoding.
    const std::string pcm = Pcm(id);
    const w32::WAVEFORMATEX f = Format(id);
    std::string out = "RIFF";
    // Counts only the plain 36 header bytes and the PCM; the "dep " and "xor " chunks are not part
    // of this number.
    PutLe(out, static_cast<uint32_t>(pcm.size() + 36), 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, f.nChannels, 2);
    PutLe(out, f.nSamplesPerSec, 4);
    PutLe(out, f.nSamplesPerSec * f.nBlockAlign, 4);
    PutLe(out, f.nBlockAlign, 2);
    PutLe(out, f.wBitsPerSample, 2);
    out += "dep ";
    // The body is a 2-byte name length, the name and an 8-byte time, hence name + 10: 26 for the
    // 16 characters of "sounds\click.ogg".
    PutLe(out, static_cast<uint32_t>(source.size() + 10), 4);
    PutLe(out, static_cast<uint32_t>(source.size()), 2);
    out += source;
    PutLe(out, static_cast<uint32_t>(time), 4);
    PutLe(out, static_cast<uint32_t>(time >> 32), 4);
    out += "xor ";
    // The one-byte body has no pad byte after it, so "data" follows at once.
    PutLe(out, 1, 4);
    out.push_back(static_cast<char>(xorByte));
    out += "data";
    PutLe(out, static_cast<uint32_t>(pcm.size()), 4);
    for (char c : pcm) out.push_back(static_cast<char>(c ^ xorByte));
    return out;
  }

  // Joins the two 32-bit halves. The struct starts zeroed, so a path for which nothing is filled
  // in gives 0.
  uint64_t FileTime(const std::string& path) {
    w32::FILETIME t{};
    Kite::DSoundManager::GetSourceFileTime(path, &t);
    return (uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime;
  }

  std::string ogg_;
};

TEST_F(CacheTest, DecodedOggIsWrittenByteForByte) {
  for (const std::string name : {"sounds\\click", "sounds\\clik"}) {  // even and odd name lengths
    // Drops the seven characters of "sounds\".
    const std::string disk = "sounds/" + name.substr(7);
    WriteFile(disk + ".ogg", ogg_);
    ASSERT_TRUE(manager_->LoadSoundAt(40, name)) << name;
    const std::string cache = ReadFile(CachePath(disk));
    // Guards the index on the next line.
    ASSERT_GT(cache.size(), 63 + name.size() + 4) << name;
    // The XOR byte is read from the file, as the test cannot know it beforehand. It sits after 12
    // bytes of RIFF header, 24 of "fmt ", 10 up to the name, the name, 8 of time and 8 of chunk
    // header: 62 plus the name's length, or 78 for "sounds\click.ogg".
    const uint8_t xorByte = static_cast<uint8_t>(cache[62 + name.size() + 4]);
    EXPECT_EQ(cache, ExpectedCache(40, name + ".ogg", FileTime(disk + ".ogg"), xorByte)) << name;
    // Two zero times would match each other above, so the real time is checked on its own.
    EXPECT_NE(FileTime(disk + ".ogg"), 0u);
  }
}

TEST_F(CacheTest, ValidCacheIsReadInsteadOfTheSource) {
  WriteFile("sounds/click.ogg", ogg_);
  ASSERT_TRUE(manager_->LoadSoundAt(40, "sounds\\click"));
  const std::string decoded = Pcm(40);
  // Same source time, other PCM: the cache is what loads.
  const std::string other = Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 16)) +
                                 Chunk("dep ",
                                       [&] {
                                         // The body of a valid "dep " chunk: name length, name and
                                         // the source's present time. No "xor " chunk goes with
                                         // it, so the data is taken as it stands.
                                         std::string b;
                                         PutLe(b, 16, 2);
                                         b += "sounds\\click.ogg";
                                         const uint64_t t = FileTime("sounds/click.ogg");
                                         PutLe(b, static_cast<uint32_t>(t), 4);
                                         PutLe(b, static_cast<uint32_t>(t >> 32), 4);
                                         return b;
                                       }()) +
                                 Chunk("data", Samples16({11, 22})));
  WriteFile(CachePath("sounds/click"), other);
  ASSERT_TRUE(manager_->LoadSoundAt(40, "sounds\\click"));
  EXPECT_EQ(Pcm(40), Samples16({11, 22}));

  // A new source time: decoded again, and the cache rewritten.
  struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  // Only the time changes, not the bytes, so a fresh decode must give the same PCM as the first
  // load.
  ASSERT_EQ(utimensat(AT_FDCWD, "sounds/click.ogg", times, 0), 0);
  ASSERT_TRUE(manager_->LoadSoundAt(40, "sounds\\click"));
  EXPECT_EQ(Pcm(40), decoded);
  const std::string cache = ReadFile(CachePath("sounds/click"));
  EXPECT_EQ(cache,
            ExpectedCache(40, "sounds\\click.ogg", FileTime("sounds/click.ogg"), static_cast<uint8_t>(cache[62 + 16])));
}

// The sound exists in the pack and not on disk, so there is no file time to store. Zero must count
// as a match on the next load, or the sound would be decoded every time.
TEST_F(CacheTest, PackOnlySourceStoresTimeZeroAndStaysValid) {
  std::string pak, error;
  ASSERT_TRUE(BuildPak({{"sounds\\packed.ogg", ogg_, {}}}, pak, error)) << error;
  WriteFile("test.pak", pak);
  ASSERT_TRUE(PakCreateInstance()->AddPack(dir_.path() + "/test.pak"));
  ASSERT_TRUE(manager_->LoadSoundAt(41, "sounds\\packed"));
  const std::string cache = ReadFile(CachePath("sounds/packed"));
  ASSERT_FALSE(cache.empty());
  EXPECT_EQ(cache, ExpectedCache(41, "sounds\\packed.ogg", 0, static_cast<uint8_t>(cache[62 + 17])));
  // Valid on the next load: a marked copy is what comes back.
  std::string marked = cache;
  // "data" is the last chunk, so the file's last byte is the last PCM byte, still XORed. Flipping
  // its low bit flips the same bit in the loaded sound.
  marked.back() = static_cast<char>(marked.back() ^ 0x01);
  WriteFile(CachePath("sounds/packed"), marked);
  ASSERT_TRUE(manager_->LoadSoundAt(41, "sounds\\packed"));
  // Stored byte, XOR byte and the flipped bit together give the value expected in the buffer.
  EXPECT_EQ(static_cast<uint8_t>(Pcm(41).back()), static_cast<uint8_t>(cache.back() ^ cache[62 + 17] ^ 0x01));
}

// A two-letter name, an absolute path and a path with ".." all load, but none may leave a cache
// file.
TEST_F(CacheTest, NamesWithoutACacheFile) {
  WriteFile("ab.ogg", ogg_);
  WriteFile("sounds/dots.ogg", ogg_);
  const std::string absolute = dir_.path() + "/sounds/abs";
  WriteFile(absolute + ".ogg", ogg_);
  for (const std::string& name : {std::string("ab"), absolute, std::string("sounds\\..\\sounds\\dots")}) {
    ASSERT_TRUE(manager_->LoadSoundAt(42, name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/cached/ab.wav"));
  // With an error code the iterator does not throw when "cached" was never made; the loop then has
  // nothing to visit.
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path() + "/cached", ec))
    EXPECT_FALSE(entry.is_regular_file()) << entry.path();
}

// Apart from its 300-character name the planted file is well formed. The load must fall back to
// the Ogg, whose PCM is longer than the 4 bytes planted here.
TEST_F(CacheTest, StoredNameOver255IsRefused) {
  WriteFile("sounds/click.ogg", ogg_);
  std::string dep;
  PutLe(dep, 300, 2);
  dep += std::string(300, 'n');
  PutLe(dep, 0, 4);
  PutLe(dep, 0, 4);
  // The cache file is planted before any load, so its folders have to be made by hand.
  mkdir("cached", 0755);
  mkdir("cached/sounds", 0755);
  WriteFile(CachePath("sounds/click"),
            Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 16)) + Chunk("dep ", dep) + Chunk("data", Samples16({1, 2}))));
  ASSERT_TRUE(manager_->LoadSoundAt(43, "sounds\\click"));
  EXPECT_NE(Pcm(43), Samples16({1, 2}));
  EXPECT_GT(Pcm(43).size(), 4u);
}

TEST_F(CacheTest, FailedWriteKeepsTheOldFileAndNoTemporary) {
  WriteFile("sounds/click.ogg", ogg_);
  mkdir("cached", 0755);
  mkdir("cached/sounds", 0755);
  WriteFile(CachePath("sounds/click"), "old");
  // Files may not grow past 100 bytes: the new cache cannot be written.
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit old_limit, small = {100, 100};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  // The hard limit stays as it was, since an ordinary process could not raise it again afterwards.
  small.rlim_max = old_limit.rlim_max;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // Both results are kept until the limit is restored. "old" is no RIFF file, so the load decodes
  // the source and succeeds even though its cache cannot be written.
  const bool loaded = manager_->LoadSoundAt(44, "sounds\\click");
  const bool written = manager_->WriteCachedSound(44, CachePath("sounds/click"), "sounds\\click.ogg");
  setrlimit(RLIMIT_FSIZE, &old_limit);
  EXPECT_TRUE(loaded);
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadFile(CachePath("sounds/click")), "old");
  // The count catches a temporary file left next to the old one.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path() + "/cached/sounds")) {
    ++files;
    EXPECT_EQ(entry.path().filename(), "click.wav");
  }
  EXPECT_EQ(files, 1);
}

}  // namespace
