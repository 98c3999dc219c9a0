#pragma once
// The framework's colour: four channels 0..255 kept as plain integers (never clamped).
#include <cstdint>

namespace Kite {

struct Color {
  int32_t mRed;
  int32_t mGreen;
  int32_t mBlue;
  int32_t mAlpha;

  Color() : mRed(0), mGreen(0), mBlue(0), mAlpha(255) {}
  // 0xAARRGGBB; a value without an alpha byte (below 0x1000000) is opaque.
  explicit Color(int32_t packed)
      : mRed((packed >> 16) & 0xFF),
        mGreen((packed >> 8) & 0xFF),
        mBlue(packed & 0xFF),
        mAlpha(static_cast<uint32_t>(packed) < 0x1000000u ? 255 : (static_cast<uint32_t>(packed) >> 24) & 0xFF) {}
  Color(int32_t red, int32_t green, int32_t blue) : mRed(red), mGreen(green), mBlue(blue), mAlpha(255) {}
  Color(int32_t red, int32_t green, int32_t blue, int32_t alpha)
      : mRed(red), mGreen(green), mBlue(blue), mAlpha(alpha) {}

  int32_t GetRed() const { return mRed; }
  int32_t GetGreen() const { return mGreen; }
  int32_t GetBlue() const { return mBlue; }
  int32_t GetAlpha() const { return mAlpha; }

  // The one machine word the kernels work with.
  uint32_t ToInt() const {
    return (static_cast<uint32_t>(mAlpha) << 24) | (static_cast<uint32_t>(mRed & 0xFF) << 16) |
           (static_cast<uint32_t>(mGreen & 0xFF) << 8) | static_cast<uint32_t>(mBlue & 0xFF);
  }

  bool operator==(const Color& o) const {
    return mRed == o.mRed && mGreen == o.mGreen && mBlue == o.mBlue && mAlpha == o.mAlpha;
  }
  bool operator!=(const Color& o) const { return !(*this == o); }

  // Opaque white: images drawn with it are untinted.
  static const Color White;
  static const Color Black;
};

inline const Color Color::White(255, 255, 255, 255);
inline const Color Color::Black(0, 0, 0, 255);

}  // namespace Kite
