#pragma once
// The demo recorder and player: a bit stream of records, each carrying the number of fixed
// updates since the one before it (4 bits; longer gaps are bridged by no-op fillers), a kind
// bit, then a mouse record (move by dx, dy in 6 bits each, or a button with its click code) or
// a command record (a 5-bit code and its payload). Recording appends records at the current
// update count; playback hands out each record when the update count reaches it. Values from
// outside the program (registry, files, clipboard, HTTP, seeds) pass through the Sync
// operations, so a played run sees what the recorded one saw.
//
// The update count is the application's and is borrowed. Main thread only, except the demo
// cursor, which the cursor thread may read.
//
//   DemoRecorder demo(&updateCount);
//   demo.StartRecording();
//   demo.WriteKey(true, 'A');                  // at the current update count
//   std::string text = demo.SyncString(read);  // recorded; a played demo answers the recording
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/common/Buffer.h"
#include "framework/common/DemoFile.h"
#include "framework/common/RegistryAccess.h"

namespace Kite {

// Command record codes.
enum DemoCode {
  kDemoMousePosition = 0,  // x, y: 12 bits each, unsigned
  kDemoActivate = 1,       // active, 1 bit
  kDemoMinimized = 2,      // 8 bits, 0 or 1
  kDemoKeyDown = 3,        // key code, 8 bits
  kDemoKeyUp = 4,
  kDemoChar = 5,  // wide, 1 bit (0 when written); the character in 8 bits (16 when wide)
  kDemoClosed = 6,
  kDemoMouseEnter = 7,
  kDemoMouseLeave = 8,
  kDemoLoadingCompleted = 9,
  kDemoRegistryRead = kDemoRecordRegistryRead,    // success bit; type 32, size 32, bytes
  kDemoRegistryWrite = kDemoRecordRegistryWrite,  // success bit
  kDemoFileRead = 15,                             // success bit; length 32, bytes
  kDemoHttpResult = 17,                           // transfer id 32, result 8, string
  kDemoSyncData = 18,                             // length 32, bytes
  kDemoWheel = 21,                                // notches, 8 bits two's complement
  kDemoDisplay = 23,                              // windowed 8 bits, refresh rate 8 bits
  // A position outside 0..4095 (a captured drag off the window): x, y as 16-bit two's
  // complement. Files without such positions stay as code 0 wrote them.
  kDemoMousePositionWide = 24,
  kDemoNoOp = 31,  // filler, and the last record of every file: at its last update
};

// One played record, as PlayDemoEvents hands it on.
struct DemoEvent {
  bool mMouse = false;
  bool mButton = false;  // mouse: a button record, else a move
  bool mDown = false;    // button records
  int mCode = 0;         // command code, or the click code of a button record
  int mValue = 0;        // the command's payload value (key, character, notches, state)
  int mValue2 = 0;       // the display record's refresh rate
};

// The player's cue list: "%s (%02d:%02d:%02d)" with each cue's name and the time from it to
// the end, for the cues after the update `now`; their updates go to *updates.
std::vector<std::string> DemoCueLines(const std::vector<DemoCue>& cues, int now, int lastUpdate, int frameTime,
                                      std::vector<int>* updates);
// The update the player's jump box leads to: fields separated by ':' read as seconds (left to
// right, "1:30" is 90), then that time plus one second before the end.
int DemoJumpTarget(const std::string& text, int lastUpdate, int frameTime);
// The update count that a stream's whole records reach, read once from its start; -1 when the
// bytes are not whole records: a record or a length it gives runs past the end, a code is one
// that nothing writes, or more than zero padding (fewer than 8 bits) follows the last record.
int64_t DemoStreamReach(const uint8_t* data, size_t size);

class DemoRecorder : public RegistryDemoHooks {
 public:
  // updateCount is borrowed and must outlive the recorder.
  explicit DemoRecorder(const int* updateCount);

  // Recording starts at the current update count with an empty stream.
  void StartRecording();
  // Playback of the file's stream from its start; the cues and last update come with it.
  void StartPlaying(DemoFile file);
  void Stop();
  bool IsRecordingDemo() override { return mRecording; }
  bool IsPlayingDemo() override { return mPlaying; }
  bool IsRecording() const { return mRecording; }
  bool IsPlaying() const { return mPlaying; }
  // The window was closed during playback: synchronised reads stop consuming records.
  bool IsDemoPlaybackClosed() override { return mClosed; }
  void SetClosed() { mClosed = true; }

  // Writing. Each writes its record at the current update count (with fillers before it).
  void WriteRecordHeader();
  Buffer& BeginDemoCommandRecord(int code) override;
  // A relative move when both differences lie within -31..31, else an absolute position (the
  // wide form outside 0..4095); nothing when the position is the demo cursor's. The demo
  // cursor becomes the position.
  void WriteMousePosition(int x, int y);
  void WriteMouseButton(bool down, int clickCode);
  void WriteCommand(int code);  // codes without payload
  void WriteCommand(int code, uint32_t value, int bits);
  void WriteChar(char c);
  void WriteDisplay(bool windowed, int refreshRate);

  // Playback. ReadRecordHeader reads the next header when none is held and answers whether
  // that record is due at the current update count; the end of the stream stops the player
  // (nothing is due again). NextDemoRecord reads (when needed) and takes the next header
  // whether due or not; its payload follows in the returned stream.
  bool ReadRecordHeader();
  Buffer& NextDemoRecord() override;
  // Takes the held header: its payload is read next.
  void ConsumeRecord() { mHeaderPending = true; }
  // A held, untaken command header with this code (for consumers that look before they take).
  bool HoldsCommand(int code) const { return !mHeaderPending && !mRecordIsMouse && mRecordCode == code; }
  // The next record due now, its payload read and the demo cursor moved; false when none is
  // due. Payloads of the synchronised codes that nobody took are skipped.
  bool NextDueEvent(DemoEvent* event);
  bool HasEnded() const { return mEnded; }
  // The update at which the held record is due.
  int RecordUpdate() const { return mRecordUpdate; }

  // Synchronised values: recording writes them, playback answers the recording (unless the
  // playback was closed), otherwise they pass unchanged. Strings are cut at 32767 bytes.
  void SyncBuffer(Buffer* buffer);
  bool SyncBool(bool value);
  std::string SyncString(const std::string& text);
  uint32_t SyncUint32(uint32_t value);
  // File reads: playback answers the recorded result into *out; recording keeps the result.
  bool PlayFileRead(Buffer* out);
  void RecordFileRead(bool ok, const Buffer& content);

  // The file to write: header values given, the cues, and the stream so far closed by a no-op
  // at the current update count (after fillers), so that a reader can tell it whole.
  DemoFile MakeFile(uint32_t seed, const std::string& productVersion, bool hasRandSeed, uint32_t randSeed) const;

  Buffer& Stream() { return mStream; }
  int CursorX() const { return mCursorX.load(); }
  int CursorY() const { return mCursorY.load(); }
  void SetCursor(int x, int y);

  std::vector<DemoCue> mCues;
  int mLastUpdate = 0;             // playback: the update count at the end of the recording
  bool mLoadingCompleted = false;  // playback: the recording's loading-completed record was reached

 private:
  int UpdateCount() const { return *mUpdateCount; }
  int BitsLeft() const { return mStream.GetBitSize() - mStream.GetReadPosition(); }
  // Reads n bytes of a payload, never more than the stream holds.
  void ReadPayloadBytes(uint32_t n, Buffer* out);
  void SkipUntakenPayload(int code);

  const int* mUpdateCount;  // borrowed
  bool mRecording = false;
  bool mPlaying = false;
  bool mClosed = false;
  bool mEnded = false;
  Buffer mStream;
  std::atomic<int> mCursorX{0};
  std::atomic<int> mCursorY{0};
  int mRecordUpdate = 0;
  bool mHeaderPending = true;
  bool mRecordIsMouse = false;
  int mRecordCode = 0;
};

}  // namespace Kite
