#include "framework/common/DemoFile.h"

#include <cstdint>
#include <cstring>

#include "framework/common/Buffer.h"
#include "framework/common/DemoRecorder.h"

namespace Kite {
namespace {

constexpr char kInvalid[] = "Invalid demo file.";
constexpr char kRandTag[4] = {'R', 'A', 'N', 'D'};

void PutU32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Reads little-endian values within a byte range; every read past the end fails.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t Left() const { return size_ - pos_; }
  size_t Position() const { return pos_; }
  bool U32(uint32_t* v) {
    if (Left() < 4) return false;
    *v = 0;
    for (int i = 0; i < 4; ++i) *v |= static_cast<uint32_t>(data_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return true;
  }
  bool U16(uint32_t* v) {
    if (Left() < 2) return false;
    *v = data_[pos_] | (static_cast<uint32_t>(data_[pos_ + 1]) << 8);
    pos_ += 2;
    return true;
  }
  bool Bytes(size_t n, std::string* s) {
    if (Left() < n) return false;
    s->assign(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return true;
  }
  const uint8_t* Here() const { return data_ + pos_; }
  void Skip(size_t n) { pos_ += n; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// The cue block: the counted cues, then optionally "RAND" and the C runtime's seed.
bool DecodeCueBlock(ByteReader block, DemoFile* demo) {
  uint32_t count = 0;
  if (!block.U32(&count)) return false;
  // A negative count lists nothing, as a signed loop bound would.
  for (int32_t i = 0; i < static_cast<int32_t>(count); ++i) {
    uint32_t length = 0, update = 0;
    DemoCue cue;
    // Names of 32768 bytes or more never read back as written: such a block is damaged.
    if (!block.U16(&length) || length >= 0x8000 || !block.Bytes(length, &cue.mName) || !block.U32(&update))
      return false;
    cue.mUpdate = static_cast<int>(update);
    demo->mCues.push_back(std::move(cue));
  }
  if (block.Left() >= 8 && std::memcmp(block.Here(), kRandTag, 4) == 0) {
    block.Skip(4);
    demo->mHasRandSeed = block.U32(&demo->mRandSeed);
  }
  return true;
}

}  // namespace

std::vector<uint8_t> EncodeDemoFile(const DemoFile& demo) {
  Buffer cues;
  cues.WriteInt32(static_cast<int32_t>(demo.mCues.size()));
  for (const DemoCue& cue : demo.mCues) {
    cues.WriteString(cue.mName.substr(0, 0x7FFF));
    cues.WriteInt32(cue.mUpdate);
  }
  if (demo.mHasRandSeed) {
    cues.WriteBytes(kRandTag, 4);
    cues.WriteInt32(static_cast<int32_t>(demo.mRandSeed));
  }
  std::vector<uint8_t> out;
  PutU32(&out, kDemoMagic);
  PutU32(&out, kDemoVersion);
  PutU32(&out, demo.mSeed);
  const std::string version = demo.mProductVersion.substr(0, 0xFFFF);
  out.push_back(static_cast<uint8_t>(version.size()));
  out.push_back(static_cast<uint8_t>(version.size() >> 8));
  out.insert(out.end(), version.begin(), version.end());
  PutU32(&out, static_cast<uint32_t>(cues.GetByteLength()));
  if (cues.GetData()) out.insert(out.end(), cues.GetData(), cues.GetData() + cues.GetByteLength());
  PutU32(&out, static_cast<uint32_t>(demo.mLastUpdate));
  out.insert(out.end(), demo.mStream.begin(), demo.mStream.end());
  return out;
}

bool DecodeDemoFile(const uint8_t* data, size_t size, const std::string& productVersion, DemoFile* out,
                    std::string* error) {
  ByteReader in(data, size);
  DemoFile demo;
  uint32_t magic = 0, length = 0, last = 0;
  *error = kInvalid;
  if (!in.U32(&magic) || magic != kDemoMagic) return false;
  // The version says how the rest is laid out: one this program does not know cannot be read.
  if (!in.U32(&demo.mVersion) || demo.mVersion < 1 || demo.mVersion > kDemoVersion) return false;
  if (!in.U32(&demo.mSeed) || !in.U16(&length) || !in.Bytes(length, &demo.mProductVersion)) return false;
  if (demo.mProductVersion.size() > kDemoVersionTextLimit) demo.mProductVersion.resize(kDemoVersionTextLimit);
  if (demo.mProductVersion != productVersion.substr(0, kDemoVersionTextLimit)) {
    *error = demo.mProductVersion.empty() ? std::string("This demo file appears to be for a version without a name")
                                          : "This demo file appears to be for '" + demo.mProductVersion + "'";
    return false;
  }
  if (demo.mVersion > 1) {
    uint32_t block_size = 0;
    if (!in.U32(&block_size) || block_size >= in.Left()) return false;
    if (!DecodeCueBlock(ByteReader(in.Here(), block_size), &demo)) return false;
    in.Skip(block_size);
  }
  if (!in.U32(&last) || in.Left() == 0 || last > INT32_MAX) return false;
  // A whole recording's records reach its last update: fewer is a cut or damaged file, whose
  // replay would run out of input and play on by itself.
  if (DemoStreamReach(in.Here(), in.Left()) < static_cast<int64_t>(last)) return false;
  demo.mLastUpdate = static_cast<int>(last);
  demo.mStream.assign(in.Here(), in.Here() + in.Left());
  *out = std::move(demo);
  error->clear();
  return true;
}

}  // namespace Kite
