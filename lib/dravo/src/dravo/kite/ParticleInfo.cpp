/*
 * Converts between the 128-byte emitter record and ParticleInfo. Loading reads what the pack
 * delivers and hands it to the decoder, which pads it with zeros; decoder and encoder walk the
 * same table of float offsets, so the two directions agree on the layout.
 */
#include "dravo/kite/ParticleInfo.h"

#include <cmath>
#include <cstring>

#include "framework/graphics/PakFileApi.h"

namespace dravo {
namespace kite {

namespace {

// Offsets of the first and last scaled float, speed_min and tangential_max; the range test covers
// the eight fields between them inclusive.
constexpr size_t kScaledFirst = 32;
constexpr size_t kScaledLast = 60;
constexpr float kScale = 0.01f;

uint32_t get_u32(const uint8_t* b, size_t offset) {
  // Built byte by byte, so the result depends on neither the host's byte order nor the buffer's
  // alignment.
  return static_cast<uint32_t>(b[offset]) | static_cast<uint32_t>(b[offset + 1]) << 8 |
         static_cast<uint32_t>(b[offset + 2]) << 16 | static_cast<uint32_t>(b[offset + 3]) << 24;
}

float get_float(const uint8_t* b, size_t offset) {
  const uint32_t bits = get_u32(b, offset);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  // Infinities and NaN are replaced here so that they cannot spread through the emitter's sums.
  if (!std::isfinite(value)) return 0.0f;
  if (offset >= kScaledFirst && offset <= kScaledLast) value *= kScale;
  return value;
}

void put_u32(uint8_t* b, size_t offset, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

void put_float(uint8_t* b, size_t offset, float value) {
  if (offset >= kScaledFirst && offset <= kScaledLast) value /= kScale;
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  put_u32(b, offset, bits);
}

// The float fields in file order, from offset 8 on (the byte at 28 stands between them).
template <class Info, class F>
void for_each_float(Info& info, F&& f) {
  // Info is deduced as const when encoding, so one table serves both directions. A changed offset
  // must still agree with the scaled range above.
  f(8, info.lifetime);
  f(12, info.life_min);
  f(16, info.life_max);
  f(20, info.direction);
  f(24, info.spread);
  f(32, info.speed_min);
  f(36, info.speed_max);
  f(40, info.gravity_min);
  f(44, info.gravity_max);
  f(48, info.radial_min);
  f(52, info.radial_max);
  f(56, info.tangential_min);
  f(60, info.tangential_max);
  f(64, info.size_start);
  f(68, info.size_end);
  f(72, info.size_variation);
  f(76, info.spin_start);
  f(80, info.spin_end);
  f(84, info.spin_variation);
  // Four bytes per component: blue, i = 2, is read at 88 + 8 = 96.
  for (size_t i = 0; i < 4; ++i) f(88 + 4 * i, info.colour_start[i]);
  for (size_t i = 0; i < 4; ++i) f(104 + 4 * i, info.colour_end[i]);
  f(120, info.colour_variation);
  f(124, info.alpha_variation);
}

}  // namespace

ParticleInfo decode_particle_info(const uint8_t* bytes, size_t size) {
  uint8_t record[ParticleInfo::kFileSize] = {};
  // Copying into a zeroed record bounds every later read: a short input leaves zeros, and bytes
  // past 128 are ignored.
  if (bytes != nullptr) std::memcpy(record, bytes, size < sizeof record ? size : sizeof record);
  ParticleInfo info;
  info.flags = get_u32(record, 0);
  const int32_t emission = static_cast<int32_t>(get_u32(record, 4));
  info.emission = emission < 0 ? 0 : emission;
  // Any non-zero byte counts as true, but encoding writes 1, so other values do not survive a
  // round trip.
  info.relative = record[28] != 0;
  for_each_float(info, [&](size_t offset, float& field) { field = get_float(record, offset); });
  return info;
}

std::array<uint8_t, ParticleInfo::kFileSize> encode_particle_info(const ParticleInfo& info) {
  std::array<uint8_t, ParticleInfo::kFileSize> out{};
  put_u32(out.data(), 0, info.flags);
  put_u32(out.data(), 4, static_cast<uint32_t>(info.emission));
  out[28] = info.relative ? 1 : 0;
  for_each_float(info, [&](size_t offset, const float& field) { put_float(out.data(), offset, field); });
  return out;
}

ParticleInfo load_particle_info(const std::string& path) {
  uint8_t record[ParticleInfo::kFileSize] = {};
  size_t got = 0;
  if (PakFile* file = ::PakOpenFile(path, "rb")) {
    got = ::PakReadFile(record, 1, sizeof record, file);
    ::PakCloseFile(file);
  }
  // If the file did not open, got is still 0 and every field decodes to zero.
  return decode_particle_info(record, got);
}

}  // namespace kite
}  // namespace dravo
