/*
 * Checks registry reads and writes, their recording into a demo and their replay from it, and the
 * settings stored through them. The fixture puts an in-memory registry in place, and FakeDemo
 * plays the demo recorder: while recording, an access goes to the registry and is also noted in
 * the stream; while playing, the answer comes from the stream and the registry is left alone. Both
 * directions share one stream, so it must be rewound in between and read in the order it was
 * written.
 */
#include "framework/common/RegistryAccess.h"

#include <gtest/gtest.h>

#include "framework/common/RegistrySettings.h"

namespace Kite {
namespace {

using w32::DWORD;

// Records into one stream with a bare 5-bit code as each record's header.
class FakeDemo : public RegistryDemoHooks {
 public:
  bool recording = false;
  bool playing = false;
  bool closed = false;
  Buffer stream;

  bool IsRecordingDemo() override { return recording; }
  bool IsPlayingDemo() override { return playing; }
  bool IsDemoPlaybackClosed() override { return closed; }
  // Puts down the code and hands the stream back, so the caller's data follows it directly.
  // NextDemoRecord() reads the same five bits, and the two widths must agree or all later reads
  // are shifted.
  Buffer& BeginDemoCommandRecord(int code) override {
    stream.WriteBits(static_cast<uint32_t>(code), 5);
    return stream;
  }
  Buffer& NextDemoRecord() override {
    // Keeps the codes in the order read, so a test can check which records were used up and how
    // many.
    codes_read.push_back(static_cast<int>(stream.ReadBits(5, false)));
    return stream;
  }
  std::vector<int> codes_read;
};

class RegistryAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each call starts an empty registry, so no test sees the values of another; the playback test
    // uses this in mid-run to lose what it wrote.
    plat::UseMemoryRegistry();
    registry.SetRegistryKey("Maker\\Game\\");
  }
  // The value as the registry itself holds it, bypassing the class under test.
  static std::string Raw(const char* key, const char* name) {
    w32::HKEY handle = nullptr;
    if (w32::RegOpenKeyExA(w32::HKEY_CURRENT_USER, key, 0, w32::KEY_READ, &handle) != w32::ERROR_SUCCESS)
      return "<no key>";
    // Enough for the short values here; a value over 64 bytes would fail the query and come back
    // as "<missing>".
    char data[64];
    DWORD size = sizeof data;
    const bool ok = w32::RegQueryValueExA(handle, name, nullptr, nullptr, reinterpret_cast<w32::BYTE*>(data), &size) ==
                    w32::ERROR_SUCCESS;
    w32::RegCloseKey(handle);
    // Takes the length from size and not from a terminator, so zero bytes in the value are kept
    // and compared.
    return ok ? std::string(data, size) : "<missing>";
  }

  RegistryAccess registry;
};

TEST_F(RegistryAccessTest, ValuesLiveUnderSoftwareAndSubkeysComeFromTheName) {
  EXPECT_TRUE(registry.WriteRegistryString("Sub\\Name", "v"));
  // One byte exactly: the string is stored without a terminating zero.
  EXPECT_EQ(Raw("SOFTWARE\\Maker\\Game\\Sub", "Name"), "v");
  EXPECT_TRUE(registry.WriteRegistryInt("Top", 7));
  // The int is stored as four bytes, lowest first.
  EXPECT_EQ(Raw("SOFTWARE\\Maker\\Game", "Top"), std::string("\7\0\0\0", 4));

  int v = 0;
  EXPECT_TRUE(registry.ReadRegistryInt("Top", &v));
  EXPECT_EQ(v, 7);
  bool b = false;
  // The same dword 7 read as a bool: it need not be 1 to count as true.
  EXPECT_TRUE(registry.ReadRegistryBool("Top", &b));
  EXPECT_TRUE(b);
  EXPECT_FALSE(registry.ReadRegistryBool("Sub\\Name", &b));  // not a dword
  EXPECT_FALSE(registry.ReadRegistryInt("Missing", &v));

  registry.DeleteRegistryValue("Top");
  EXPECT_FALSE(registry.ReadRegistryInt("Top", &v));
}

TEST_F(RegistryAccessTest, AnEmptyKeyTouchesNothingAndRecordsNothing) {
  FakeDemo demo;
  demo.recording = true;
  registry.SetDemoHooks(&demo);
  registry.SetRegistryKey("");
  EXPECT_FALSE(registry.WriteRegistryInt("A", 1));
  int v = 0;
  EXPECT_FALSE(registry.ReadRegistryInt("A", &v));
  registry.DeleteRegistryValue("A");
  // Recording is on, yet the three calls above left no bits: with an empty key they stop before
  // the demo is told.
  EXPECT_EQ(demo.stream.GetBitSize(), 0);
  EXPECT_EQ(Raw("SOFTWARE", "A"), "<no key>");

  // The demo player's own value goes straight under "SOFTWARE\" even so.
  EXPECT_TRUE(registry.WriteRegistryValueDirect("DemoJumpTime", w32::REG_SZ, "1:30", 5));
  EXPECT_EQ(Raw("SOFTWARE", "DemoJumpTime"), std::string("1:30\0", 5));
  char text[16];
  DWORD size = sizeof text;
  EXPECT_TRUE(registry.ReadRegistryValueDirect("DemoJumpTime", nullptr, text, &size));
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(demo.stream.GetBitSize(), 0);
}

TEST_F(RegistryAccessTest, PlaybackAnswersFromTheRecordingAlone) {
  FakeDemo demo;
  registry.SetDemoHooks(&demo);
  demo.recording = true;
  registry.WriteRegistryInt("Present", 42);
  int v = 0;
  EXPECT_TRUE(registry.ReadRegistryInt("Present", &v));
  // A failed read is recorded like any other, so that playback can repeat the failure.
  EXPECT_FALSE(registry.ReadRegistryInt("Absent", &v));
  demo.recording = false;

  // The registry changes after the recording; playback must not notice.
  plat::UseMemoryRegistry();
  // Neither recording nor playing now, so this goes to the new registry and leaves the stream as
  // it is.
  registry.WriteRegistryInt("Absent", 5);
  demo.playing = true;
  demo.stream.Rewind();
  // Uses up the recorded write and reports its success. The 0 differs from the recorded 42 and
  // goes nowhere: the read below still gives 42.
  EXPECT_TRUE(registry.WriteRegistryInt("Present", 0));
  v = 0;
  EXPECT_TRUE(registry.ReadRegistryInt("Present", &v));
  EXPECT_EQ(v, 42);
  EXPECT_FALSE(registry.ReadRegistryInt("Absent", &v));  // recorded as missing
  EXPECT_EQ(demo.codes_read,
            (std::vector<int>{kDemoRecordRegistryWrite, kDemoRecordRegistryRead, kDemoRecordRegistryRead}));
  EXPECT_TRUE(demo.stream.IsAtEnd());
  EXPECT_EQ(Raw("SOFTWARE\\Maker\\Game", "Present"), "<missing>");  // nothing was written

  // After the window closed, writes succeed and reads fail, consuming nothing.
  demo.closed = true;
  // closed counts before playing: the answers are fixed and the list of codes stays at three.
  EXPECT_TRUE(registry.WriteRegistryInt("Present", 1));
  EXPECT_FALSE(registry.ReadRegistryInt("Present", &v));
  EXPECT_EQ(demo.codes_read.size(), 3u);
}

TEST_F(RegistryAccessTest, ADamagedRecordNeverOverrunsTheCallersBuffer) {
  FakeDemo demo;
  // A read record by hand: 5 bits of code, 1 bit for success, 32 of type and 32 of size, then the
  // data. That makes 70 bits before the data and 102 with its four bytes.
  demo.stream.WriteBits(kDemoRecordRegistryRead, 5);
  demo.stream.WriteBits(1, 1);
  demo.stream.WriteBits(w32::REG_BINARY, 32);
  demo.stream.WriteBits(0xFFFFFFF0u, 32);  // a size far beyond the stream
  demo.stream.WriteInt32(0x01020304);
  demo.playing = true;
  registry.SetDemoHooks(&demo);
  uint8_t data[2] = {};
  DWORD size = sizeof data;
  EXPECT_FALSE(registry.ReadRegistryValue("X", nullptr, data, &size));
  // The low byte of 0x01020304 comes first, so the two bytes that fit are 4 and 3. The other two
  // are still taken from the stream, which ends up at its end.
  EXPECT_EQ(data[0], 4);
  EXPECT_EQ(data[1], 3);
  EXPECT_TRUE(demo.stream.IsAtEnd());

  // A stream whose last byte can only be read across its end: the read stops there rather
  // than asking for that byte four billion times.
  FakeDemo cut;
  cut.stream.WriteBits(kDemoRecordRegistryRead, 5);
  cut.stream.WriteBits(1, 1);
  cut.stream.WriteBits(w32::REG_BINARY, 32);
  cut.stream.WriteBits(0xFFFFFFF0u, 32);
  cut.stream.WriteInt32(0x01020304);
  cut.stream.WriteBits(0, 2);  // ends on a byte boundary, six bits into a byte read
  cut.playing = true;
  registry.SetDemoHooks(&cut);
  size = sizeof data;
  EXPECT_FALSE(registry.ReadRegistryValue("X", nullptr, data, &size));
  // After the four data bytes the position is 70 + 32 = 102, while the stream has 104 bits. The
  // two that remain do not make a byte, so the position must not move any further.
  EXPECT_EQ(cut.stream.GetReadPosition(), 102);
}

TEST_F(RegistryAccessTest, SettingsLoadSaveAndDefaults) {
  RegistrySettings settings;
  // Nothing has been saved yet, so loading returns false and the defaults stay.
  EXPECT_FALSE(LoadRegistrySettings(registry, &settings, false));
  EXPECT_DOUBLE_EQ(settings.music_volume, 0.85);
  EXPECT_TRUE(settings.windowed);
  EXPECT_EQ(settings.preferred_x, -1);
  EXPECT_TRUE(settings.ended_cleanly);
  int v = 0;
  EXPECT_TRUE(registry.ReadRegistryInt("InProgress", &v));
  EXPECT_EQ(v, 1);  // marked as running

  RegistrySettings other;
  EXPECT_FALSE(LoadRegistrySettings(registry, &other, false));
  EXPECT_FALSE(other.ended_cleanly);  // the last run never saved

  settings.music_volume = 0.855;
  // 0.29 * 100 is slightly below 29 in a double, so plain truncation would save 28.
  settings.sfx_volume = 0.29;
  settings.mute_count = 2;
  settings.windowed = false;
  settings.preferred_x = 10;
  settings.preferred_y = -3;
  settings.custom_cursors = true;
  settings.wait_for_vsync = true;
  SaveRegistrySettings(registry, settings, 1);
  EXPECT_TRUE(registry.ReadRegistryInt("MusicVolume", &v));
  EXPECT_EQ(v, 85);

  RegistrySettings loaded;
  // The true stands for screen-saver mode, which reads the settings but leaves the InProgress mark
  // alone.
  EXPECT_TRUE(LoadRegistrySettings(registry, &loaded, true));
  EXPECT_DOUBLE_EQ(loaded.music_volume, 0.85);
  EXPECT_EQ(VolumeToHundredths(loaded.sfx_volume), 29);
  // Saved with 2 in the struct and 1 as the last argument, the count comes back as 1.
  EXPECT_EQ(loaded.mute_count, 1);
  EXPECT_FALSE(loaded.windowed);
  EXPECT_EQ(loaded.preferred_x, 10);
  EXPECT_EQ(loaded.preferred_y, -3);
  EXPECT_TRUE(loaded.custom_cursors);
  EXPECT_TRUE(loaded.wait_for_vsync);
  // Saving cleared the mark that the earlier loads had set, so the last run now counts as ended
  // properly.
  EXPECT_TRUE(loaded.ended_cleanly);
  EXPECT_TRUE(registry.ReadRegistryInt("InProgress", &v));
  EXPECT_EQ(v, 0);  // screen-saver mode does not mark the run

  // A value of another type leaves the setting alone.
  registry.WriteRegistryString("PreferredX", "5");
  RegistrySettings typed;
  LoadRegistrySettings(registry, &typed, false);
  // The default of the new struct, and not the 10 that was saved before the string replaced it.
  EXPECT_EQ(typed.preferred_x, -1);
}

TEST(VolumeToHundredths, TruncatesButKeepsWholeHundredths) {
  for (int i = 0; i <= 100; ++i) EXPECT_EQ(VolumeToHundredths(i * 0.01), i);
  EXPECT_EQ(VolumeToHundredths(0.855), 85);
  // Far outside the range of an int, where a plain conversion would be undefined; the result is 0
  // instead.
  EXPECT_EQ(VolumeToHundredths(1e300), 0);
}

}  // namespace
}  // namespace Kite
