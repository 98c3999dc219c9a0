#include "framework/common/DemoFile.h"

#include <gtest/gtest.h>

#include "framework/common/Buffer.h"

namespace Kite {
namespace {

DemoFile Sample() {
  DemoFile demo;
  demo.mSeed = 0x01020304;
  demo.mProductVersion = "1.0";
  demo.mCues = {{"start", 10}, {"boss", 5000}};
  demo.mHasRandSeed = true;
  demo.mRandSeed = 0xCAFE;
  demo.mLastUpdate = 6000;
  demo.mStream = {0x65, 0x04, 0x01};
  return demo;
}

void PutU32(std::vector<uint8_t>* v, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*v)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(DemoFile, HeaderLayoutWithCuesAndTheRandSeed) {
  const std::vector<uint8_t> bytes = EncodeDemoFile(Sample());
  const std::vector<uint8_t> head = {0x78, 0xEF, 0xBE, 0x42, 2, 0, 0, 0, 4, 3, 2, 1, 3, 0, '1', '.', '0'};
  ASSERT_GT(bytes.size(), head.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + head.size()), head);
  // B counts the cues and "RAND" with its seed.
  const uint32_t block = bytes[17] | bytes[18] << 8;
  EXPECT_EQ(block, 4u + (2 + 5 + 4) + (2 + 4 + 4) + 8);
  const size_t rand_at = 21 + block - 8;
  EXPECT_EQ(std::string(bytes.begin() + rand_at, bytes.begin() + rand_at + 4), "RAND");
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 7, bytes.end()), (std::vector<uint8_t>{0x70, 0x17, 0, 0, 0x65, 4, 1}));

  DemoFile read;
  std::string error;
  ASSERT_TRUE(DecodeDemoFile(bytes.data(), bytes.size(), "1.0", &read, &error)) << error;
  EXPECT_EQ(read.mSeed, 0x01020304u);
  ASSERT_EQ(read.mCues.size(), 2u);
  EXPECT_EQ(read.mCues[1].mName, "boss");
  EXPECT_EQ(read.mCues[1].mUpdate, 5000);
  EXPECT_EQ(read.RandSeed(), 0xCAFEu);
  EXPECT_EQ(read.mLastUpdate, 6000);
  EXPECT_EQ(read.mStream, Sample().mStream);
}

TEST(DemoFile, OlderLayoutsStillRead) {
  DemoFile plain = Sample();
  plain.mHasRandSeed = false;
  std::vector<uint8_t> bytes = EncodeDemoFile(plain);
  DemoFile read;
  std::string error;
  ASSERT_TRUE(DecodeDemoFile(bytes.data(), bytes.size(), "1.0", &read, &error));
  EXPECT_FALSE(read.mHasRandSeed);
  EXPECT_EQ(read.RandSeed(), 0x01020304u) << "no kept seed: the header's";

  // Version 1: no cue block at all.
  const std::vector<uint8_t> v1 = {0x78, 0xEF, 0xBE, 0x42, 1, 0, 0, 0, 9, 0, 0, 0, 1, 0, 'x', 7, 0, 0, 0, 0xAB};
  ASSERT_TRUE(DecodeDemoFile(v1.data(), v1.size(), "x", &read, &error)) << error;
  EXPECT_TRUE(read.mCues.empty());
  EXPECT_EQ(read.mLastUpdate, 7);
  EXPECT_EQ(read.mStream, std::vector<uint8_t>{0xAB});
}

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
    b[block_at + 8] = 0xFF;  // a name longer than the block
    cases.push_back({"cue name beyond the block", b});
  }
  cases.push_back({"no stream byte", std::vector<uint8_t>(good.begin(), good.end() - 3)});
  cases.push_back({"version text beyond the file", std::vector<uint8_t>(good.begin(), good.begin() + 15)});
  cases.push_back({"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 10)});
  for (const Case& c : cases) {
    DemoFile read;
    read.mLastUpdate = -1;
    std::string error;
    EXPECT_FALSE(DecodeDemoFile(c.bytes.data(), c.bytes.size(), "1.0", &read, &error)) << c.name;
    EXPECT_EQ(error, "Invalid demo file.") << c.name;
    EXPECT_EQ(read.mLastUpdate, -1) << c.name << ": the target is left as it was";
  }
}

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
