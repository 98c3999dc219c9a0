/*
 * Records input and outside values through one DemoRecorder, then plays the resulting file back
 * through another and compares. Both read the same update counter: a record stores the distance
 * from the previous one, and playback hands it out when the counter gets there. Input comes back
 * as events from NextDueEvent, whereas synchronised values are asked for by the code that needs
 * them, in the order they were recorded. A test therefore records, calls PlayBack, which resets
 * the counter, and steps the counter forward again.
 */
#include "framework/common/DemoRecorder.h"

#include <gtest/gtest.h>

#include "platform/base/Registry.h"

namespace Kite {
namespace {

std::vector<uint8_t> Bytes(const Buffer& b) {
  const uint8_t* p = b.GetData();
  return p ? std::vector<uint8_t>(p, p + b.GetByteLength()) : std::vector<uint8_t>();
}

class DemoRecorderTest : public ::testing::Test {
 protected:
  // Playback of what `recorder` wrote, from update 0. The file's stream is whole: a reader
  // that walks it reaches the update count it was made at.
  void PlayBack() {
    // MakeFile closes the stream at the current update, so it has to run before the counter goes
    // back to 0.
    DemoFile file = recorder.MakeFile(1, "v", false, 0);
    EXPECT_EQ(DemoStreamReach(file.mStream.data(), file.mStream.size()), updates);
    updates = 0;
    player.StartPlaying(std::move(file));
  }
  // Every event due at the current update of the player.
  std::vector<DemoEvent> Due() {
    std::vector<DemoEvent> events;
    // Asks until nothing more is due, since several records can share one update.
    for (DemoEvent e; player.NextDueEvent(&e);) events.push_back(e);
    return events;
  }

  // Recorder and player hold its address, so setting it moves both in time.
  int updates = 0;
  DemoRecorder recorder{&updates};
  DemoRecorder player{&updates};
};

TEST_F(DemoRecorderTest, RecordBytesAndFillers) {
  recorder.StartRecording();
  updates = 5;
  recorder.WriteCommand(kDemoKeyDown, 0x41, 8);
  // Four bits of delta 5, a 0 for a command, code 3 in five bits and 0x41 in eight: 18 bits, hence
  // three bytes.
  EXPECT_EQ(Bytes(recorder.Stream()), (std::vector<uint8_t>{0x65, 0x04, 0x01}));

  updates = 0;
  recorder.StartRecording();
  updates = 40;  // two fillers of 15, then a delta of 10
  recorder.WriteCommand(kDemoKeyDown, 0x41, 8);
  // A delta has four bits, so 40 is split into 15 + 15 + 10. The two fillers take 10 bits each and
  // the key record 18, in all 38 bits or five bytes.
  EXPECT_EQ(Bytes(recorder.Stream()), (std::vector<uint8_t>{0xEF, 0xBF, 0xAF, 0x46, 0x10}));

  // The file ends with a no-op at its last update (a filler of 15, then a delta of 10), in a
  // copy: the recording goes on from its last record.
  updates = 65;
  EXPECT_EQ(recorder.MakeFile(1, "v", false, 0).mStream,
            (std::vector<uint8_t>{0xEF, 0xBF, 0xAF, 0x46, 0xD0, 0xFB, 0xEA, 0x03}));
  EXPECT_EQ(Bytes(recorder.Stream()), (std::vector<uint8_t>{0xEF, 0xBF, 0xAF, 0x46, 0x10}));
  // Back to the key's update, so that PlayBack closes the file there and expects it to reach 40,
  // not 65.
  updates = 40;

  PlayBack();
  // Fillers move time forward but must not surface as events.
  for (; updates < 40; ++updates) EXPECT_TRUE(Due().empty()) << "update " << updates;
  const std::vector<DemoEvent> due = Due();
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].mCode, kDemoKeyDown);
  EXPECT_EQ(due[0].mValue, 0x41);
}

TEST_F(DemoRecorderTest, MousePositionsChooseTheirForm) {
  // From the cursor at 100, 100.
  struct Case {
    const char* name;
    int x, y;
    // Six bits an axis hold a relative move, 12 an absolute position up to 4095, and 16 the wide
    // form, which also takes negative values.
    int bits;  // record size: 4 + 1 + 1 + 12 relative, 4 + 1 + 5 + 24 absolute, 4 + 1 + 5 + 32 wide
  } cases[] = {
      {"a move of (31, -31) is relative", 131, 69, 18},
      {"a move of (31, -32) is an absolute position", 131, 68, 34},
      {"absolute", 4000, 10, 34},
      {"dragged off the window to the left", -5, 20, 42},
      {"beyond 4095", 5000, 3, 42},
  };
  for (const Case& c : cases) {
    updates = 0;
    recorder.StartRecording();
    recorder.SetCursor(100, 100);
    recorder.WriteMousePosition(c.x, c.y);
    EXPECT_EQ(recorder.Stream().GetBitSize(), c.bits) << c.name;
    PlayBack();
    // A relative record stores just the difference, so the player must start from the same cursor
    // as the recorder to end at the same place.
    player.SetCursor(100, 100);
    const std::vector<DemoEvent> due = Due();
    ASSERT_EQ(due.size(), 1u) << c.name;
    EXPECT_EQ(due[0].mCode, c.bits == 18 ? 0 : c.bits == 34 ? kDemoMousePosition : kDemoMousePositionWide) << c.name;
    EXPECT_EQ(player.CursorX(), c.x) << c.name;
    EXPECT_EQ(player.CursorY(), c.y) << c.name;
  }
  EXPECT_EQ(Due().size(), 0u);
  recorder.StartRecording();
  // The loop left the cursor away from the origin. That 0, 0 counts as no move shows that
  // StartRecording puts it back there.
  recorder.WriteMousePosition(0, 0);
  EXPECT_EQ(recorder.Stream().GetBitSize(), 0) << "no move, no record";
}

TEST_F(DemoRecorderTest, EveryRecordKindPlaysBackAtItsUpdate) {
  recorder.StartRecording();
  recorder.WriteMousePosition(100, 200);
  recorder.WriteMouseButton(true, -2);
  updates = 3;
  // From 100, 200 this is a step of -10, +30, small enough for the relative form, so it plays back
  // as a move.
  recorder.WriteMousePosition(90, 230);
  recorder.WriteMouseButton(false, 3);
  recorder.WriteCommand(kDemoWheel, static_cast<uint32_t>(-2), 8);
  updates = 1000;
  // 0xE9 must return as 233, not as a negative number, although the wheel's eight bits just before
  // come back signed as -2.
  recorder.WriteChar('\xE9');
  recorder.WriteCommand(kDemoActivate, 1, 1);
  recorder.WriteDisplay(true, 60);
  recorder.WriteCommand(kDemoClosed);

  PlayBack();
  std::vector<std::pair<int, std::string>> seen;
  for (; updates <= 1000; ++updates) {
    for (const DemoEvent& e : Due()) {
      std::string s = e.mMouse ? (e.mButton ? (e.mDown ? "down " : "up ") + std::to_string(e.mCode) : "move")
                               : "cmd " + std::to_string(e.mCode) + " " + std::to_string(e.mValue);
      if (e.mCode == kDemoDisplay) s += " " + std::to_string(e.mValue2);
      if (!e.mMouse && e.mCode == kDemoMousePosition) s = "at";
      // The cursor is taken right after the event, so the list also shows where it stood for a
      // click, not just where it ended.
      seen.emplace_back(updates, s + " " + std::to_string(player.CursorX()) + "," + std::to_string(player.CursorY()));
    }
  }
  const std::vector<std::pair<int, std::string>> expected = {
      {0, "at 100,200"},        {0, "down -2 100,200"},       {3, "move 90,230"},
      {3, "up 3 90,230"},       {3, "cmd 21 -2 90,230"},      {1000, "cmd 5 233 90,230"},
      {1000, "cmd 1 1 90,230"}, {1000, "cmd 23 1 60 90,230"}, {1000, "cmd 6 0 90,230"},
  };
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(player.HasEnded() || !player.ReadRecordHeader());
}

TEST_F(DemoRecorderTest, SynchronisedValuesReplayTheRecording) {
  recorder.StartRecording();
  EXPECT_TRUE(recorder.SyncBool(true));
  EXPECT_EQ(recorder.SyncString("paste me"), "paste me");
  const std::string long_text(40000, 'x');
  EXPECT_EQ(recorder.SyncString(long_text).size(), 32767u) << "cut in both modes, so both read the same";
  Buffer file;
  file.WriteString("content");
  recorder.RecordFileRead(true, file);
  // A read that failed is recorded too, so playback reports the failure at the same point.
  recorder.RecordFileRead(false, Buffer());
  EXPECT_EQ(recorder.SyncUint32(77), 77u);

  PlayBack();
  // The live arguments differ from the recorded values on purpose: the answers must come from the
  // recording. The calls follow the recorded order, as a value is found by its place in the
  // stream.
  EXPECT_TRUE(player.SyncBool(false));
  EXPECT_EQ(player.SyncString("other"), "paste me");
  EXPECT_EQ(player.SyncString("").size(), 32767u);
  Buffer out;
  EXPECT_TRUE(player.PlayFileRead(&out));
  EXPECT_EQ(out.ReadString(), "content");
  EXPECT_FALSE(player.PlayFileRead(&out));
  EXPECT_EQ(player.SyncUint32(5), 77u);

  // Neither recording nor playing, the recorder passes the text through whole, without the cut to
  // 32767.
  DemoRecorder off(&updates);
  EXPECT_EQ(off.SyncString(long_text).size(), long_text.size()) << "no demo: nothing changes";
}

TEST_F(DemoRecorderTest, UntakenSynchronisedRecordsAreSkippedAndTheEndStopsThePlayer) {
  recorder.StartRecording();
  recorder.SyncString("nobody asks for this");
  recorder.WriteCommand(kDemoKeyUp, 9, 8);
  PlayBack();
  const std::vector<DemoEvent> due = Due();
  // The unclaimed string counts as one of the two events. Its payload has to be stepped over, or
  // the key record after it would be read from the wrong bit.
  ASSERT_EQ(due.size(), 2u);
  EXPECT_EQ(due[1].mCode, kDemoKeyUp);
  EXPECT_EQ(due[1].mValue, 9);
  for (updates = 0; updates < 40; ++updates) EXPECT_TRUE(Due().empty()) << "the padding is no record";
  EXPECT_TRUE(player.HasEnded());

  // A stream cut inside a payload ends the player without reading past it.
  DemoFile cut = recorder.MakeFile(1, "v", false, 0);
  // Three bytes can't hold the recorded text. The player is started directly because PlayBack
  // would make a whole file of its own.
  cut.mStream.resize(3);
  updates = 0;
  player.StartPlaying(cut);
  Due();
  EXPECT_EQ(player.SyncString("live"), "");
  EXPECT_TRUE(Due().empty());
}

TEST_F(DemoRecorderTest, RegistryValueRecordedMissingReadsFalseThoughPresent) {
  plat::UseMemoryRegistry();
  RegistryAccess registry;
  registry.SetRegistryKey("Maker\\Game");
  // With hooks set, registry results pass through the recorder, including that "Later" was
  // missing.
  registry.SetDemoHooks(&recorder);
  recorder.StartRecording();
  int value = 0;
  EXPECT_FALSE(registry.ReadRegistryInt("Later", &value));
  EXPECT_TRUE(registry.WriteRegistryInt("Kept", 7));
  EXPECT_TRUE(registry.ReadRegistryInt("Kept", &value));

  registry.SetDemoHooks(&player);
  // Has no demo hooks, so its write puts "Later" into the registry itself and leaves no trace in
  // the recording.
  RegistryAccess live;
  live.SetRegistryKey("Maker\\Game");
  ASSERT_TRUE(live.WriteRegistryInt("Later", 5));
  PlayBack();
  EXPECT_FALSE(registry.ReadRegistryInt("Later", &value)) << "recorded missing";
  EXPECT_TRUE(registry.WriteRegistryInt("Kept", 1));
  value = 0;
  EXPECT_TRUE(registry.ReadRegistryInt("Kept", &value));
  // The 7 comes from the recording, despite the 1 passed to the write during playback.
  EXPECT_EQ(value, 7);
}

TEST(DemoPlayerText, CueLinesAndJumpTargets) {
  const std::vector<DemoCue> cues = {{"start", 10}, {"boss", 5000}, {"end", 366110}};
  std::vector<int> updates;
  // Updates last 10 ms. From 5000 to 732210 are 727210 of them, or 7272.1 seconds, shown as
  // 02:01:12. "start" lies at the current update 10, not ahead of it, and is left out.
  EXPECT_EQ(DemoCueLines(cues, 10, 366110 + 366100, 10, &updates),
            (std::vector<std::string>{"boss (02:01:12)", "end (01:01:01)"}))
      << "only cues ahead, timed to the end";
  EXPECT_EQ(updates, (std::vector<int>{5000, 366110}));
  struct Case {
    const char* text;
    // Time is counted back from the end at 100 updates a second, plus 100 more: 1:30 is 90
    // seconds, so 9000 + 100. With 1:0:0 the target is 20000 - 360100, below zero, while the
    // overlong number gives 0.
    int target;
  } cases[] = {{"1:30", 20000 - 9100}, {"90", 20000 - 9100}, {"", 20000 - 100}, {"1:0:0", 20000 - 360100},
               {"99999999999", 0}};
  for (const Case& c : cases) EXPECT_EQ(DemoJumpTarget(c.text, 20000, 10), c.target) << c.text;
}

}  // namespace
}  // namespace Kite
