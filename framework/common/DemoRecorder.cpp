/*
 * Records a run's input and outside results as a stream of timed bit records, and plays them back.
 * Each record holds the updates since the previous one, a mouse flag, a code and a payload whose
 * width follows from the code. In playback NextDueEvent, the Sync methods and PlayFileRead all
 * draw on the same stream, so the replayed run must ask for results in the order they were
 * recorded. A header is parsed once and held until its record is taken. Nothing marks where a
 * record ends, so writers, readers and SkipPayload must agree on every width.
 */
#include "framework/common/DemoRecorder.h"

#include <algorithm>
#include <cstdlib>

#include "framework/common/StringUtils.h"

namespace Kite {
namespace {

constexpr int kMaxDelta = 15;
constexpr int kMaxString = 0x7FFF;  // ReadString gives back nothing longer
// The smallest record (a command without payload) takes 10 bits; a stream read from a file is
// padded to whole bytes, so fewer than 8 bits left are padding.
constexpr int kPaddingBits = 8;

int SignExtend(uint32_t value, int bits) {
  // Flipping the sign bit and subtracting it again maps the upper half to negatives: for 3 bits, 5
  // becomes 1, then 1 - 4 = -3.
  const uint32_t sign = 1u << (bits - 1);
  return static_cast<int>((value ^ sign) - sign);
}

// The delay of a record written at update `now`: fillers for each whole 15 updates, then the
// rest as the record's delta; *recordUpdate becomes now.
void WriteDelay(Buffer* stream, int* recordUpdate, int now) {
  // A delay of 40 gives two fillers of 15 and leaves 10 as the delta; exactly 15 needs no filler.
  while (now - *recordUpdate > kMaxDelta) {
    stream->WriteBits(kMaxDelta, 4);
    stream->WriteBits(0, 1);
    stream->WriteBits(kDemoNoOp, 5);
    *recordUpdate += kMaxDelta;
  }
  // A count that went back (never in a normal run) is written as no delay.
  stream->WriteBits(static_cast<uint32_t>(std::max(0, now - *recordUpdate)), 4);
  *recordUpdate = now;
}

// Bits of a byte range, lowest first, that never reads past its end.
class BitWalker {
 public:
  // The size is widened before the multiplication, so the bit count does not wrap where size_t has
  // 32 bits.
  BitWalker(const uint8_t* data, size_t size) : data_(data), bits_(uint64_t{size} * 8) {}
  uint64_t Left() const { return bits_ - pos_; }
  bool Bits(int count, uint32_t* value) {
    // All or nothing: a short read leaves the position and *value alone, unlike Buffer::ReadBits,
    // which returns the bits it got.
    if (Left() < static_cast<uint64_t>(count)) return false;
    uint32_t v = 0;
    for (int i = 0; i < count; ++i, ++pos_) v |= ((data_[pos_ / 8] >> (pos_ % 8)) & 1u) << i;
    *value = v;
    return true;
  }
  bool Skip(uint64_t bits) {
    if (Left() < bits) return false;
    pos_ += bits;
    return true;
  }
  // In 64 bits even a length of 0xFFFFFFFF cannot wrap round to a small skip.
  bool SkipBytes(uint32_t count) { return Skip(uint64_t{count} * 8); }

 private:
  const uint8_t* data_;
  uint64_t bits_;
  uint64_t pos_ = 0;
};

// Past a command record's payload, as the player reads it; false when it runs past the end
// or the code is one that nothing writes.
bool SkipPayload(int code, BitWalker* in) {
  // The widths here must change together with the writers, NextDueEvent and SkipUntakenPayload;
  // otherwise DemoStreamReach loses its place and refuses good recordings.
  uint32_t flag = 0, length = 0;
  switch (code) {
    case kDemoClosed:
    case kDemoMouseEnter:
    case kDemoMouseLeave:
    case kDemoLoadingCompleted:
    case kDemoNoOp:
      return true;
    case kDemoActivate:
    case kDemoRegistryWrite:
      return in->Skip(1);
    case kDemoMinimized:
    case kDemoKeyDown:
    case kDemoKeyUp:
    case kDemoWheel:
      return in->Skip(8);
    case kDemoDisplay:
      return in->Skip(16);
    case kDemoMousePosition:
      return in->Skip(24);
    case kDemoMousePositionWide:
      return in->Skip(32);
    case kDemoChar:
      // The flag selects a 16-bit character; WriteChar writes the 8-bit form.
      return in->Bits(1, &flag) && in->Skip(flag ? 16 : 8);
    case kDemoRegistryRead:
      return in->Bits(1, &flag) && (!flag || (in->Skip(32) && in->Bits(32, &length) && in->SkipBytes(length)));
    case kDemoFileRead:
      return in->Bits(1, &flag) && (!flag || (in->Bits(32, &length) && in->SkipBytes(length)));
    case kDemoHttpResult:
      // ReadString gives up on a longer text after its two length bytes, which would leave the
      // player in the middle of the record.
      return in->Skip(32 + 8) && in->Bits(16, &length) && length <= static_cast<uint32_t>(kMaxString) &&
             in->SkipBytes(length);
    case kDemoSyncData:
      return in->Bits(32, &length) && in->SkipBytes(length);
    default:
      return false;
  }
}

}  // namespace

// Walks the records without playing them and adds up their deltas, giving the update of the last
// one. The answer is -1 when a record is cut short, has an unknown code or is followed by padding
// that is not zero. An empty stream reaches 0.
int64_t DemoStreamReach(const uint8_t* data, size_t size) {
  BitWalker in(data, size);
  int64_t reach = 0;
  while (in.Left() >= kPaddingBits) {
    uint32_t delta = 0, mouse = 0, kind = 0;
    if (!in.Bits(4, &delta) || !in.Bits(1, &mouse)) return -1;
    reach += delta;
    if (mouse) {
      // A button has one bit for down and three for the click code; a move has two 6-bit offsets.
      if (!in.Bits(1, &kind) || !in.Skip(kind ? 4 : 12)) return -1;  // a button, else a move
    } else if (!in.Bits(5, &kind) || !SkipPayload(static_cast<int>(kind), &in)) {
      return -1;
    }
  }
  uint32_t padding = 0;
  return in.Bits(static_cast<int>(in.Left()), &padding) && padding == 0 ? reach : -1;
}

std::vector<std::string> DemoCueLines(const std::vector<DemoCue>& cues, int now, int lastUpdate, int frameTime,
                                      std::vector<int>* updates) {
  std::vector<std::string> lines;
  for (const DemoCue& cue : cues) {
    // Cues at or before the current update are left out. Each line added has its update number at
    // the same place in *updates, provided the caller passes that vector empty.
    if (cue.mUpdate <= now) continue;
    // The time shown is what remains from the cue to the end: with 10 ms frames, a cue at 4000 of
    // 10000 updates shows 00:01:00.
    const int64_t seconds = (static_cast<int64_t>(lastUpdate) - cue.mUpdate) * frameTime / 1000;
    lines.push_back(FormatString("%s (%02d:%02d:%02d)", cue.mName.c_str(), static_cast<int>(seconds / 3600),
                                 static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60)));
    updates->push_back(cue.mUpdate);
  }
  return lines;
}

int DemoJumpTarget(const std::string& text, int lastUpdate, int frameTime) {
  int64_t seconds = 0, field = 0;
  // The added colon closes the last field, so "1:30" gives 1 and then 1 * 60 + 30 = 90 seconds.
  // Characters other than digits and colons are passed over.
  for (char c : text + ":") {
    if (c == ':') {
      seconds = seconds * 60 + field;
      field = 0;
    } else if (c >= '0' && c <= '9') {
      field = field * 10 + (c - '0');
    }
    // Far beyond any recording: the start of the run.
    if (seconds > 100000000 || field > 100000000) return 0;
  }
  // The text counts back from the end. DemoCueLines rounds seconds down, so the extra second makes
  // a time copied from there land at or before its cue. A time longer than the recording gives a
  // negative update, and frameTime must not be zero.
  return static_cast<int>(lastUpdate - (seconds + 1) * 1000 / frameTime);
}

DemoRecorder::DemoRecorder(const int* updateCount) : mUpdateCount(updateCount) {}

void DemoRecorder::StartRecording() {
  Stop();
  mRecording = true;
  mRecordUpdate = UpdateCount();
}

void DemoRecorder::StartPlaying(DemoFile file) {
  Stop();
  mPlaying = true;
  mCues = std::move(file.mCues);
  mLastUpdate = file.mLastUpdate;
  mStream.Assign(file.mStream.data(), static_cast<int>(file.mStream.size()));
  // Assign leaves the positions as they were, so reading is put at the first record explicitly.
  mStream.Rewind();
  // Playback counts from update 0, so the first record's delta is its update number.
  mRecordUpdate = 0;
}

void DemoRecorder::Stop() {
  mRecording = mPlaying = mClosed = mEnded = false;
  mStream.Clear();
  mCues.clear();
  mLastUpdate = 0;
  mLoadingCompleted = false;
  mRecordUpdate = 0;
  // A stream begins with a header, so that is the first thing to parse.
  mHeaderPending = true;
  mRecordIsMouse = false;
  mRecordCode = 0;
  SetCursor(0, 0);
}

void DemoRecorder::SetCursor(int x, int y) {
  mCursorX.store(x);
  mCursorY.store(y);
}

void DemoRecorder::WriteRecordHeader() { WriteDelay(&mStream, &mRecordUpdate, UpdateCount()); }

// Writes all but the payload. The caller must add exactly the bits that belong to the code before
// another record begins.
Buffer& DemoRecorder::BeginDemoCommandRecord(int code) {
  WriteRecordHeader();
  mStream.WriteBits(0, 1);
  mStream.WriteBits(static_cast<uint32_t>(code), 5);
  return mStream;
}

void DemoRecorder::WriteCommand(int code) { BeginDemoCommandRecord(code); }

void DemoRecorder::WriteCommand(int code, uint32_t value, int bits) {
  BeginDemoCommandRecord(code).WriteBits(value, bits);
}

void DemoRecorder::WriteChar(char c) {
  Buffer& s = BeginDemoCommandRecord(kDemoChar);
  s.WriteBits(0, 1);
  s.WriteBits(static_cast<uint8_t>(c), 8);
}

void DemoRecorder::WriteDisplay(bool windowed, int refreshRate) {
  Buffer& s = BeginDemoCommandRecord(kDemoDisplay);
  // Both values take eight bits, so only the low byte of the refresh rate is kept.
  s.WriteBits(windowed ? 1 : 0, 8);
  s.WriteBits(static_cast<uint32_t>(refreshRate), 8);
}

void DemoRecorder::WriteMousePosition(int x, int y) {
  const int dx = x - CursorX(), dy = y - CursorY();
  // Offsets from -31 to 31 fit six signed bits: from (100, 100) to (97, 105) writes -3 and 5. A
  // larger step stores the position itself, in 12 unsigned bits per axis, or 16 signed bits when
  // either coordinate lies outside 0 to 4095. An unchanged position writes no record.
  if (std::abs(dx) >= 32 || std::abs(dy) >= 32) {
    const bool wide = x < 0 || y < 0 || x > 0xFFF || y > 0xFFF;
    Buffer& s = BeginDemoCommandRecord(wide ? kDemoMousePositionWide : kDemoMousePosition);
    const int bits = wide ? 16 : 12;
    s.WriteBits(static_cast<uint32_t>(x), bits);
    s.WriteBits(static_cast<uint32_t>(y), bits);
  } else if (dx != 0 || dy != 0) {
    WriteRecordHeader();
    mStream.WriteBits(1, 1);
    mStream.WriteBits(0, 1);
    mStream.WriteBits(static_cast<uint32_t>(dx), 6);
    mStream.WriteBits(static_cast<uint32_t>(dy), 6);
  }
  // The next offset is measured from here, and the player moves its cursor in the same way, so
  // both must follow every move.
  SetCursor(x, y);
}

void DemoRecorder::WriteMouseButton(bool down, int clickCode) {
  WriteRecordHeader();
  mStream.WriteBits(1, 1);
  mStream.WriteBits(1, 1);
  mStream.WriteBits(down ? 1 : 0, 1);
  // Three bits, read back as signed, hold click codes from -4 to 3.
  mStream.WriteBits(static_cast<uint32_t>(clickCode), 3);
}

bool DemoRecorder::ReadRecordHeader() {
  if (mEnded) return false;
  // A header that was parsed but is not yet due stays in the members, so asking again in later
  // updates does not read the stream twice.
  if (mHeaderPending) {
    if (BitsLeft() < kPaddingBits) {
      mEnded = true;
      return false;
    }
    mRecordUpdate += static_cast<int>(mStream.ReadBits(4, false));
    mRecordIsMouse = mStream.ReadBits(1, false) != 0;
    mRecordCode = static_cast<int>(mStream.ReadBits(mRecordIsMouse ? 1 : 5, false));
    mHeaderPending = false;
  }
  // The test is for equality: a record is due only during its own update, so records must be taken
  // before the count moves past them.
  return mRecordUpdate == UpdateCount();
}

Buffer& DemoRecorder::NextDemoRecord() {
  // The answer is ignored, since a Sync call takes its record whether or not it is due. If
  // NextDueEvent has already parsed this header, it is used rather than read again. The code is
  // left to the caller, who must be asking for the kind that was recorded.
  ReadRecordHeader();
  mHeaderPending = true;
  return mStream;
}

void DemoRecorder::ReadPayloadBytes(uint32_t n, Buffer* out) {
  const uint32_t available = static_cast<uint32_t>(std::max(0, BitsLeft())) / 8;
  // Limits a length from the stream to the whole bytes that remain, so a huge one cannot keep the
  // loop running. A null out discards the bytes.
  n = std::min(n, available);
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t byte = mStream.ReadByte();
    if (out) out->WriteByte(byte);
  }
}

// Reads past results that turn up as events instead of being asked for, so that the next header
// starts at the right bit. Codes without a payload fall to the default.
void DemoRecorder::SkipUntakenPayload(int code) {
  switch (code) {
    case kDemoRegistryRead:
      if (mStream.ReadBits(1, false)) {
        mStream.ReadBits(32, false);
        ReadPayloadBytes(mStream.ReadBits(32, false), nullptr);
      }
      break;
    case kDemoRegistryWrite:
      mStream.ReadBits(1, false);
      break;
    case kDemoFileRead:
      if (mStream.ReadBits(1, false)) ReadPayloadBytes(mStream.ReadBits(32, false), nullptr);
      break;
    case kDemoHttpResult:
      mStream.ReadBits(32, false);
      mStream.ReadBits(8, false);
      mStream.ReadString();
      break;
    case kDemoSyncData:
      ReadPayloadBytes(mStream.ReadBits(32, false), nullptr);
      break;
    default:
      break;
  }
}

// Gives one event per call, so a caller empties an update by calling until the answer is false.
bool DemoRecorder::NextDueEvent(DemoEvent* e) {
  if (!mPlaying || !ReadRecordHeader()) return false;
  ConsumeRecord();
  // Fillers only carry time.
  while (!mRecordIsMouse && mRecordCode == kDemoNoOp) {
    // The record behind a filler may belong to a later update; its header is then kept for the
    // next call.
    if (!ReadRecordHeader()) return false;
    ConsumeRecord();
  }
  *e = DemoEvent();
  e->mMouse = mRecordIsMouse;
  if (mRecordIsMouse) {
    e->mButton = mRecordCode == 1;
    if (e->mButton) {
      e->mDown = mStream.ReadBits(1, false) != 0;
      e->mCode = SignExtend(mStream.ReadBits(3, false), 3);
    } else {
      const int dx = SignExtend(mStream.ReadBits(6, false), 6);
      const int dy = SignExtend(mStream.ReadBits(6, false), 6);
      SetCursor(CursorX() + dx, CursorY() + dy);
    }
    return true;
  }
  e->mCode = mRecordCode;
  switch (mRecordCode) {
    case kDemoMousePosition: {
      // x is read in a statement of its own because the order in which function arguments are
      // evaluated is unspecified, and two reads in one call could swap the axes.
      const int x = static_cast<int>(mStream.ReadBits(12, false));
      SetCursor(x, static_cast<int>(mStream.ReadBits(12, false)));
      break;
    }
    case kDemoMousePositionWide: {
      const int x = SignExtend(mStream.ReadBits(16, false), 16);
      SetCursor(x, SignExtend(mStream.ReadBits(16, false), 16));
      break;
    }
    case kDemoActivate:
      e->mValue = static_cast<int>(mStream.ReadBits(1, false));
      break;
    case kDemoMinimized:
    case kDemoKeyDown:
    case kDemoKeyUp:
      e->mValue = static_cast<int>(mStream.ReadBits(8, false));
      break;
    case kDemoChar:
      // The inner read must finish before the outer one starts, so the flag is taken before the
      // character it describes.
      e->mValue = static_cast<int>(mStream.ReadBits(mStream.ReadBits(1, false) ? 16 : 8, false));
      break;
    case kDemoWheel:
      e->mValue = SignExtend(mStream.ReadBits(8, false), 8);
      break;
    case kDemoDisplay:
      e->mValue = static_cast<int>(mStream.ReadBits(8, false));
      e->mValue2 = static_cast<int>(mStream.ReadBits(8, false));
      break;
    case kDemoLoadingCompleted:
      mLoadingCompleted = true;
      break;
    default:
      SkipUntakenPayload(mRecordCode);
      break;
  }
  return true;
}

// Recording stores the content and leaves the buffer alone; playing replaces it with the recorded
// content. Otherwise, and once mClosed is set during playback, the live content stands, which lets
// the typed Sync methods below run the same steps in every mode.
void DemoRecorder::SyncBuffer(Buffer* buffer) {
  if (mRecording) {
    const int length = buffer->GetByteLength();
    Buffer& s = BeginDemoCommandRecord(kDemoSyncData);
    s.WriteBits(static_cast<uint32_t>(length), 32);
    if (length > 0) s.WriteBytes(buffer->GetData(), length);
  } else if (mPlaying && !mClosed) {
    Buffer& s = NextDemoRecord();
    const uint32_t length = s.ReadBits(32, false);
    buffer->Clear();
    ReadPayloadBytes(length, buffer);
  }
}

bool DemoRecorder::SyncBool(bool value) {
  Buffer b;
  b.WriteBool(value);
  SyncBuffer(&b);
  // After playback the buffer may hold fewer bytes than were written here, even none; the read
  // then gives false.
  b.Rewind();
  return b.ReadBool();
}

std::string DemoRecorder::SyncString(const std::string& text) {
  // Cut in both modes, so a recorded run and its playback see the same text.
  const std::string cut = text.size() > kMaxString ? text.substr(0, kMaxString) : text;
  // Outside both modes the text goes back whole, not cut.
  if (!mRecording && !mPlaying) return text;
  Buffer b;
  b.WriteString(cut);
  SyncBuffer(&b);
  b.Rewind();
  return b.ReadString();
}

uint32_t DemoRecorder::SyncUint32(uint32_t value) {
  Buffer b;
  b.WriteInt32(static_cast<int32_t>(value));
  SyncBuffer(&b);
  b.Rewind();
  return static_cast<uint32_t>(b.ReadInt32());
}

bool DemoRecorder::PlayFileRead(Buffer* out) {
  Buffer& s = NextDemoRecord();
  out->Clear();
  // A read that failed when recorded fails again here, with out left empty.
  if (!s.ReadBits(1, false)) return false;
  ReadPayloadBytes(s.ReadBits(32, false), out);
  return true;
}

void DemoRecorder::RecordFileRead(bool ok, const Buffer& content) {
  Buffer& s = BeginDemoCommandRecord(kDemoFileRead);
  s.WriteBits(ok ? 1 : 0, 1);
  // A failed read is the flag alone; the readers look for a length only when the flag is set.
  if (!ok) return;
  s.WriteBits(static_cast<uint32_t>(content.GetByteLength()), 32);
  if (content.GetByteLength() > 0) s.WriteBytes(content.GetData(), content.GetByteLength());
}

DemoFile DemoRecorder::MakeFile(uint32_t seed, const std::string& productVersion, bool hasRandSeed,
                                uint32_t randSeed) const {
  DemoFile file;
  file.mSeed = seed;
  file.mProductVersion = productVersion;
  file.mCues = mCues;
  file.mHasRandSeed = hasRandSeed;
  file.mRandSeed = randSeed;
  file.mLastUpdate = UpdateCount();
  // The recording goes on: the closing record goes into a copy.
  Buffer stream = mStream;
  int at = mRecordUpdate;
  // Carries the delays on to the current update, so that the stream can reach mLastUpdate as
  // DecodeDemoFile demands: with the last record at 100 and the count at 130, one filler and a
  // delta of 15. The local copy of the record update keeps the next real record's delay right.
  WriteDelay(&stream, &at, UpdateCount());
  stream.WriteBits(0, 1);
  stream.WriteBits(kDemoNoOp, 5);
  file.mStream.assign(stream.GetData(), stream.GetData() + stream.GetByteLength());
  return file;
}

}  // namespace Kite
