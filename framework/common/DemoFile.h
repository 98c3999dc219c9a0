#pragma once
// The demo file: a header (magic, version, the framework's random seed, the product version
// text, the cue block, the last update number) followed by the record stream's bytes, whose
// last record is a no-op at the last update (padded with zero bits to a whole byte). All
// integers are little-endian. The cue block is a bit buffer with a 32-bit count and per cue
// its name (16-bit length, bytes) and update number; after the cues it may hold "RAND" and the
// C runtime's seed, which readers that only know the cues skip.
//
//   DemoFile demo;
//   std::string error;
//   if (!DecodeDemoFile(bytes.data(), bytes.size(), "1.0", &demo, &error)) ShowErrorPopup(error);
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kite {

constexpr uint32_t kDemoMagic = 0x42BEEF78;
constexpr uint32_t kDemoVersion = 2;
// Longest product version text compared and shown.
constexpr size_t kDemoVersionTextLimit = 255;
// Largest demo file read: far above hours of recording, and refused before it is read.
constexpr size_t kDemoFileLimit = size_t{256} << 20;

struct DemoCue {
  std::string mName;
  int mUpdate = 0;
};

struct DemoFile {
  uint32_t mVersion = kDemoVersion;
  uint32_t mSeed = 0;  // the framework's random seed
  std::string mProductVersion;
  std::vector<DemoCue> mCues;
  bool mHasRandSeed = false;
  uint32_t mRandSeed = 0;  // the C runtime's seed, when the file keeps one
  int mLastUpdate = 0;
  std::vector<uint8_t> mStream;

  // The C runtime's seed of the recorded run: the kept one, else the header's.
  uint32_t RandSeed() const { return mHasRandSeed ? mRandSeed : mSeed; }
};

// The whole file's bytes, in the version 2 layout.
std::vector<uint8_t> EncodeDemoFile(const DemoFile& demo);

// Reads and checks a file's bytes. Every length and count is checked against the bytes that
// remain; the version must be one this program writes or wrote (1 or 2), and the stream's
// whole records must reach the last update number, so that a cut file is refused here rather
// than replayed until its input runs out. On failure *error holds the text to show ("Invalid
// demo file." or "This demo file appears to be for '...'") and *out is left as it was.
bool DecodeDemoFile(const uint8_t* data, size_t size, const std::string& productVersion, DemoFile* out,
                    std::string* error);

}  // namespace Kite
