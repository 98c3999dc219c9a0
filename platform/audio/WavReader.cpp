/*
 * Parses a WAV header from a ByteSource in one forward walk and leaves the source at the first PCM
 * byte. ReadWavHeader checks the RIFF and WAVE tags, then hands the chunks it knows to small
 * readers that fill their part of the WavInfo. Those readers need not consume their chunk exactly,
 * since the walk seeks to the chunk's end afterwards. On false the WavInfo may be partly filled.
 */
#include "platform/audio/WavReader.h"

#include <algorithm>
#include <cstring>

namespace plat {
namespace {

constexpr size_t kMaxStoredName = 255;

bool ReadU16(ByteSource& s, uint16_t* v) {
  uint8_t b[2];
  if (s.Read(b, 2) != 2) return false;
  *v = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool ReadU32(ByteSource& s, uint32_t* v) {
  uint8_t b[4];
  if (s.Read(b, 4) != 4) return false;
  *v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
       (static_cast<uint32_t>(b[3]) << 24);
  return true;
}

bool ReadTag(ByteSource& s, char tag[4]) { return s.Read(tag, 4) == 4; }

// Takes the 16 fixed bytes; in an 18-byte chunk the caller's seek passes the other two. The byte
// rate and block align are read only to get past them.
bool ReadFormat(ByteSource& s, uint32_t size, WavInfo* info) {
  uint16_t tag = 0, channels = 0, align = 0, bits = 0;
  uint32_t rate = 0, per_second = 0;
  if (size < 16 || !ReadU16(s, &tag) || !ReadU16(s, &channels) || !ReadU32(s, &rate) || !ReadU32(s, &per_second) ||
      !ReadU16(s, &align) || !ReadU16(s, &bits))
    return false;
  if (tag != 1) return false;
  info->format = {channels, bits, rate};
  return true;
}

bool ReadDependency(ByteSource& s, WavInfo* info) {
  uint16_t length = 0;
  if (!ReadU16(s, &length) || length > kMaxStoredName) return false;
  char name[kMaxStoredName];
  uint32_t low = 0, high = 0;
  if (s.Read(name, length) != length || !ReadU32(s, &low) || !ReadU32(s, &high)) return false;
  info->has_dep = true;
  info->dep_name.assign(name, length);
  info->dep_time = (uint64_t{high} << 32) | low;
  return true;
}

// RIFF pads a chunk of odd size with a zero byte, which common tools write and the sound cache
// does not. No chunk id begins with a zero byte, so one found there is the pad.
void SkipPadByte(ByteSource& s) {
  const uint64_t at = s.Tell();
  uint8_t pad = 1;
  if (s.Read(&pad, 1) != 1 || pad != 0) s.Seek(at);
}

}  // namespace

size_t MemorySource::Read(void* out, size_t bytes) {
  // pos_ never exceeds size_, because Seek refuses to go beyond it, so the subtraction cannot
  // wrap.
  const size_t n = std::min(bytes, size_ - pos_);
  if (n > 0) std::memcpy(out, data_ + pos_, n);
  pos_ += n;
  return n;
}

bool MemorySource::Seek(uint64_t position) {
  if (position > size_) return false;
  pos_ = static_cast<size_t>(position);
  return true;
}

bool ReadWavHeader(ByteSource& s, WavInfo* info) {
  char tag[4];
  uint32_t riff_size = 0;
  if (!ReadTag(s, tag) || std::memcmp(tag, "RIFF", 4) != 0 || !ReadU32(s, &riff_size) || !ReadTag(s, tag) ||
      std::memcmp(tag, "WAVE", 4) != 0)
    return false;
  // The walk is bounded by the source's own size; the size stored in the RIFF header is read and
  // ignored.
  const uint64_t size = s.Size();
  for (;;) {
    uint32_t chunk = 0;
    if (s.Tell() >= size || !ReadTag(s, tag) || !ReadU32(s, &chunk)) return false;
    const uint64_t start = s.Tell();
    if (chunk > size - start) return false;
    bool ok = true;
    if (std::memcmp(tag, "fmt ", 4) == 0)
      ok = ReadFormat(s, chunk, info);
    else if (std::memcmp(tag, "dep ", 4) == 0)
      ok = ReadDependency(s, info);
    else if (std::memcmp(tag, "xor ", 4) == 0)
      ok = chunk >= 1 && s.Read(&info->xor_byte, 1) == 1;
    else if (std::memcmp(tag, "data", 4) == 0) {
      // Returns before the seek below, so chunks after "data" are never seen.
      info->data_size = chunk;
      return true;
    }
    if (!ok || !s.Seek(start + chunk)) return false;
    if (chunk % 2 != 0) SkipPadByte(s);
  }
}

}  // namespace plat
