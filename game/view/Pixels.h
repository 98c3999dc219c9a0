#pragma once
// Float to pixel conversions of the board's drawing. Values are held inside a range no screen
// reaches before they are converted, so a runaway float never becomes an undefined integer.
#include <cstdint>

namespace dravo {
namespace vindels {

// The window every translucent board picture is clipped to.
constexpr int32_t kScreenWidth = 800;
constexpr int32_t kScreenHeight = 600;

// Towards zero, as a C cast does; NaN reads 0.
inline int32_t truncate_pixel(float value) {
  constexpr float kLimit = 1.0e6f;
  if (!(value > -kLimit)) return value != value ? 0 : -static_cast<int32_t>(kLimit);
  if (value > kLimit) return static_cast<int32_t>(kLimit);
  return static_cast<int32_t>(value);
}

// Adds 0.5, then truncates: the game's rounding of positions and sizes.
inline int32_t round_pixel(float value) { return truncate_pixel(value + 0.5f); }

}  // namespace vindels
}  // namespace dravo
