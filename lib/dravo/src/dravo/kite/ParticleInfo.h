#pragma once
// The 128-byte description of one particle emitter, as stored in a ".psi" file: little-endian,
// 32-bit IEEE floats unless noted. A tool writes one with encode_particle_info.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace dravo {
namespace kite {

struct ParticleInfo {
  static constexpr size_t kFileSize = 128;
  // Drawing flags: this bit set draws the particles normally, clear draws them additively.
  static constexpr uint32_t kNormalDrawing = 1u << 17;

  uint32_t flags = 0;
  int32_t emission = 0;  // particles per second
  float lifetime = 0;    // seconds; -1 = endless
  float life_min = 0;    // particle life, seconds
  float life_max = 0;
  float direction = 0;    // radians, 0 points up
  float spread = 0;       // radians
  bool relative = false;  // direction measured from the emitter's movement
  float speed_min = 0;    // the eight accelerations and speeds: file value x 0.01
  float speed_max = 0;
  float gravity_min = 0;
  float gravity_max = 0;
  float radial_min = 0;
  float radial_max = 0;
  float tangential_min = 0;
  float tangential_max = 0;
  float size_start = 0;
  float size_end = 0;
  float size_variation = 0;  // 0..1
  float spin_start = 0;
  float spin_end = 0;
  float spin_variation = 0;              // 0..1
  float colour_start[4] = {0, 0, 0, 0};  // red, green, blue, alpha, 0..1
  float colour_end[4] = {0, 0, 0, 0};
  float colour_variation = 0;  // 0..1
  float alpha_variation = 0;   // 0..1
};

// Decodes up to 128 bytes; missing bytes read as 0. Non-finite floats and a negative emission
// become 0, and the speeds and accelerations are scaled by 0.01.
ParticleInfo decode_particle_info(const uint8_t* bytes, size_t size);
// The file form of an info: the inverse of decode_particle_info (the eight scaled fields are
// divided by 0.01 again).
std::array<uint8_t, ParticleInfo::kFileSize> encode_particle_info(const ParticleInfo& info);
// Reads a ".psi" file through the pack; a missing file gives an all-zero info.
ParticleInfo load_particle_info(const std::string& path);

}  // namespace kite
}  // namespace dravo
