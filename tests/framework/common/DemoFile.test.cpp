/*
 * Checks the demo file format from both sides: encoding a DemoFile into exact bytes, and decoding
 * bytes while refusing whatever is damaged or belongs to another program version. The layout is
 * magic, format version, seed, product version text, a sized cue block, the last update and then
 * the record stream. Decoding also walks the records, whose update deltas must add up to the
 * stored last update. Files made by DemoRecorder supply realistic streams for that check.
 */
#include "framework/common/DemoFile.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "framework/common/Buffer.h"
#include "framework/common/DemoRecorder.h"

namespace Kite {
namespace {

// Its stream must agree with mLastUpdate or decoding refuses it. Bits run lowest first: a delta of
// 5 in four bits, a 0 for a command, code 3 in five bits, 0x41 in eight; then a delta of 15, a 0
// and code 31 for the no-op. That makes 28 bits, and 5 + 15 = 20.
DemoFile Sample() {
  DemoFile demo;
  demo.mSeed = 0x01020304;
  demo.mProductVersion = "1.0";
  demo.mCues = {{"start", 10}, {"boss", 5000}};
  demo.mHasRandSeed = true;
  demo.mRandSeed = 0xCAFE;
  demo.mLastUpdate = 20;
  // A key down at update 5, then the closing no-op 15 updates later.
  demo.mStream = {0x65, 0x04, 0xBD, 0x0F};
  return demo;
}

// Overwrites four bytes in place, low byte first as the format stores them. The vector must
// already reach at + 4, since nothing here grows it.
void PutU32(std::vector<uint8_t>* v, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*v)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(DemoFile, HeaderLayoutWithCuesAndTheRandSeed) {
  const std::vector<uint8_t> bytes = EncodeDemoFile(Sample());
  // Magic, format version 2 and seed take 12 bytes, the text's length two and "1.0" three. So B
  // stands at offset 17 and its block starts at 21.
  const std::vector<uint8_t> head = {0x78, 0xEF, 0xBE, 0x42, 2, 0, 0, 0, 4, 3, 2, 1, 3, 0, '1', '.', '0'};
  ASSERT_GT(bytes.size(), head.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + head.size()), head);
  // B counts the cues and "RAND" with its seed.
  const uint32_t block = bytes[17] | bytes[18] << 8;
  EXPECT_EQ(block, 4u + (2 + 5 + 4) + (2 + 4 + 4) + 8);
  // B is 4 + 11 + 10 + 8 = 33, so the "RAND" tag starts at 21 + 33 - 8 = 46, the last eight bytes
  // of the block.
  const size_t rand_at = 21 + block - 8;
  EXPECT_EQ(std::string(bytes.begin() + rand_at, bytes.begin() + rand_at + 4), "RAND");
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 8, bytes.end()),
            (std::vector<uint8_t>{20, 0, 0, 0, 0x65, 0x04, 0xBD, 0x0F}));

  DemoFile read;
  std::string error;
  ASSERT_TRUE(DecodeDemoFile(bytes.data(), bytes.size(), "1.0", &read, &error)) << error;
  EXPECT_EQ(read.mSeed, 0x01020304u);
  ASSERT_EQ(read.mCues.size(), 2u);
  EXPECT_EQ(read.mCues[1].mName, "boss");
  EXPECT_EQ(read.mCues[1].mUpdate, 5000);
  EXPECT_EQ(read.RandSeed(), 0xCAFEu);
  EXPECT_EQ(read.mLastUpdate, 20);
  EXPECT_EQ(read.mStream, Sample().mStream);
}

TEST(DemoFile, OlderLayoutsStillRead) {
  DemoFile plain = Sample();
  // Without the flag the encoder leaves out the "RAND" tag, and mRandSeed must not come back from
  // the file.
  plain.mHasRandSeed = false;
  std::vector<uint8_t> bytes = EncodeDemoFile(plain);
  DemoFile read;
  std::string error;
  ASSERT_TRUE(DecodeDemoFile(bytes.data(), bytes.size(), "1.0", &read, &error));
  EXPECT_FALSE(read.mHasRandSeed);
  EXPECT_EQ(read.RandSeed(), 0x01020304u) << "no kept seed: the header's";

  // Version 1: no cue block at all. Its stream is a no-op at update 7.
  const std::vector<uint8_t> v1 = {0x78, 0xEF, 0xBE, 0x42, 1, 0, 0, 0, 9, 0, 0, 0, 1, 0, 'x', 7, 0, 0, 0, 0xE7, 0x03};
  ASSERT_TRUE(DecodeDemoFile(v1.data(), v1.size(), "x", &read, &error)) << error;
  EXPECT_TRUE(read.mCues.empty());
  // In version 1 the last update follows the product text directly. 0xE7, 0x03 holds a delta of 7,
  // a 0 and code 31, so the stream reaches update 7 as stored.
  EXPECT_EQ(read.mLastUpdate, 7);
  EXPECT_EQ(read.mStream, (std::vector<uint8_t>{0xE7, 0x03}));
}

// Starts from a valid file and damages one thing per case, so a refusal can be traced to that one
// check. Offsets rest on the three-byte product version of Sample: 12 + 2 + 3 = 17 for B.
TEST(DemoFile, DamagedFilesAreRefused) {
  const std::vector<uint8_t> good = EncodeDemoFile(Sample());
  const size_t block_at = 17;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  {
    std::vector<uint8_t> b = good;
    b[0] ^= 1;
    cases.push_back({"magic", b});
  }
  {
    std::vector<uint8_t> b = good;
    // 41 bytes follow the B field. A block of all 41 would leave none for the last update and the
    // stream.
    PutU32(&b, block_at, static_cast<uint32_t>(good.size() - block_at - 4));
    cases.push_back({"B not below the bytes left", b});
  }
  {
    std::vector<uint8_t> b = good;
    PutU32(&b, block_at, 6);  // the count and half a cue
    cases.push_back({"short cue block", b});
  }
  {
    std::vector<uint8_t> b = good;
    PutU32(&b, block_at + 4, 1000);  // more cues than the block holds
    cases.push_back({"count beyond the block", b});
  }
  {
    std::vector<uint8_t> b = good;
    // Past B and the cue count stands the low length byte of the first name. It turns 5 into 255,
    // while the block has 33 bytes.
    b[block_at + 8] = 0xFF;  // a name longer than the block
    cases.push_back({"cue name beyond the block", b});
  }
  cases.push_back({"no stream byte", std::vector<uint8_t>(good.begin(), good.end() - Sample().mStream.size())});
  // Fifteen bytes end after the first of the three characters that the length promises.
  cases.push_back({"version text beyond the file", std::vector<uint8_t>(good.begin(), good.begin() + 15)});
  cases.push_back({"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 10)});
  for (const Case& c : cases) {
    DemoFile read;
    // A value that no valid file here holds, so a decoder that fills the target before it has
    // finished checking shows up.
    read.mLastUpdate = -1;
    std::string error;
    EXPECT_FALSE(DecodeDemoFile(c.bytes.data(), c.bytes.size(), "1.0", &read, &error)) << c.name;
    EXPECT_EQ(error, "Invalid demo file.") << c.name;
    EXPECT_EQ(read.mLastUpdate, -1) << c.name << ": the target is left as it was";
  }
}

// A recording cut anywhere, one with a byte more, or one of a format version this program does
// not know: its replay would run out of input or misread it, so the file is refused whole.
TEST(DemoFile, CutRecordingsAndUnknownVersionsAreRefused) {
  int updates = 0;
  DemoRecorder recorder(&updates);
  recorder.StartRecording();
  recorder.WriteDisplay(true, 60);
  updates = 5;
  recorder.WriteCommand(kDemoKeyDown, 'A', 8);
  recorder.WriteCommand(kDemoKeyUp, 'A', 8);
  recorder.WriteMouseButton(true, 1);
  const int boundary_bits = recorder.Stream().GetBitSize();
  // cut() works in whole bytes, so the boundary case is a true record boundary only when the bit
  // count divides by 8.
  ASSERT_EQ(boundary_bits % 8, 0) << "the test wants a record boundary on a byte";
  updates = 100;
  Buffer content;
  content.WriteString("level data");
  recorder.RecordFileRead(true, content);
  const int file_read_end_bits = recorder.Stream().GetBitSize();
  updates = 400;
  recorder.SyncString("clipboard");
  updates = 1007;  // the closing no-op's own delta: without it the records fall short
  // From 400 to 1007 are 607 updates: 40 fillers of 15 make 600, and the closing no-op carries the
  // last 7.
  const DemoFile whole = recorder.MakeFile(1, "1.0", false, 0);
  const std::vector<uint8_t> good = EncodeDemoFile(whole);
  DemoFile read;
  std::string error;
  ASSERT_TRUE(DecodeDemoFile(good.data(), good.size(), "1.0", &read, &error)) << error;
  EXPECT_EQ(read.mLastUpdate, 1007);

  const size_t stream_at = good.size() - whole.mStream.size();
  // Keeps the whole header, including the last update of 1007, and shortens the stream alone. The
  // remaining records then can't reach the update that the header promises.
  const auto cut = [&](size_t streamBytes) {
    return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(stream_at + streamBytes));
  };
  const auto version = [&](uint32_t v) {
    std::vector<uint8_t> b = good;
    PutU32(&b, 4, v);
    return b;
  };
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  // Starting again is fine here because whole and good already hold their own copies of the first
  // recording.
  recorder.StartRecording();
  recorder.WriteCommand(10);
  const std::vector<uint8_t> unused_code = EncodeDemoFile(recorder.MakeFile(1, "1.0", false, 0));
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"one stream byte", cut(1)},
      {"cut at a record boundary", cut(static_cast<size_t>(boundary_bits / 8))},
      {"cut inside a file read's bytes", cut(static_cast<size_t>(file_read_end_bits / 8 - 3))},
      {"cut inside the closing no-op", cut(whole.mStream.size() - 1)},
      {"a byte more", longer},
      {"a code that nothing writes", unused_code},
      {"version 3", version(3)},
      {"version 0", version(0)},
  };
  for (const auto& c : cases) {
    read.mLastUpdate = -1;
    EXPECT_FALSE(DecodeDemoFile(c.bytes.data(), c.bytes.size(), "1.0", &read, &error)) << c.name;
    EXPECT_EQ(error, "Invalid demo file.") << c.name;
    EXPECT_EQ(read.mLastUpdate, -1) << c.name;
  }
}

// Text from the file goes into the error message, so the 300 characters written come out as 255.
TEST(DemoFile, AnotherVersionIsNamedCutTo255) {
  DemoFile other = Sample();
  other.mProductVersion = std::string(300, 'v');
  const std::vector<uint8_t> bytes = EncodeDemoFile(other);
  DemoFile read;
  std::string error;
  EXPECT_FALSE(DecodeDemoFile(bytes.data(), bytes.size(), "1.0", &read, &error));
  EXPECT_EQ(error, "This demo file appears to be for '" + std::string(255, 'v') + "'");
  // Compared on 255 bytes: a longer text with the same start is this program's.
  EXPECT_TRUE(DecodeDemoFile(bytes.data(), bytes.size(), std::string(256, 'v'), &read, &error)) << error;
}

}  // namespace
}  // namespace Kite
