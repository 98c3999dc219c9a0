#pragma once
// Shared fixtures of the rasteriser tests: a texture source over a vector of texels, a
// destination buffer with guard bands, and vertex builders.
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/rasteriser/RasterTypes.h"
#include "framework/rasteriser/TextureSource.h"

namespace kite_test {

class FakeTexture : public Kite::RasterTextureSource {
 public:
  FakeTexture(int32_t width, int32_t height, uint32_t fill = 0xFFFFFFFF)
      : width_(width), height_(height), texels(size_t(width) * height, fill) {}

  int32_t Width() const override { return width_; }
  int32_t Height() const override { return height_; }
  bool HasAlpha() const override { return hasAlpha_; }
  bool HasTransparency() const override { return hasTransparency_; }
  void UpdateAlphaFlags() override {
    ++updates;
    hasAlpha_ = hasTransparency_ = false;
    for (uint32_t t : texels) {
      const uint32_t a = t >> 24;
      if (a == 0) hasTransparency_ = true;
      if (a != 0 && a != 255) hasAlpha_ = true;
    }
  }
  const uint32_t* GetPixels() override {
    ++pixelRequests;
    return texels.data();
  }

  Kite::RasterTexture Raster() const { return {texels.data(), width_, width_ * height_}; }

  int updates = 0;
  int pixelRequests = 0;

 private:
  int32_t width_, height_;
  bool hasAlpha_ = false, hasTransparency_ = false;

 public:
  std::vector<uint32_t> texels;
};

// A destination of width x height pixels of `bytes` each, surrounded by `guard` pixels (and
// guard rows) of a fixed pattern that no draw may touch.
class GuardedSurface {
 public:
  static constexpr uint8_t kGuard = 0xA5;
  GuardedSurface(int32_t width, int32_t height, int32_t bytes, int32_t guard = 16)
      : width(width), height(height), bytes(bytes), guard(guard), pitch((width + 2 * guard) * bytes),
        storage(size_t(pitch) * (height + 2 * guard), kGuard) {
    for (int32_t y = 0; y < height; ++y) std::memset(Row(y), 0, size_t(width) * bytes);
  }
  uint8_t* Row(int32_t y) { return storage.data() + size_t(y + guard) * pitch + size_t(guard) * bytes; }
  void* Pixels() { return Row(0); }
  uint32_t Get(int32_t x, int32_t y) {
    uint32_t v = 0;
    std::memcpy(&v, Row(y) + size_t(x) * bytes, bytes);
    return v;
  }
  void Set(int32_t x, int32_t y, uint32_t v) { std::memcpy(Row(y) + size_t(x) * bytes, &v, bytes); }
  void Fill(uint32_t v) {
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) Set(x, y, v);
  }
  // True when every guard byte still holds the pattern.
  bool GuardsIntact() const {
    for (int32_t y = 0; y < height + 2 * guard; ++y) {
      for (int32_t x = 0; x < (width + 2 * guard) * bytes; ++x) {
        const bool inside = y >= guard && y < guard + height && x >= guard * bytes && x < (guard + width) * bytes;
        if (!inside && storage[size_t(y) * pitch + x] != kGuard) return false;
      }
    }
    return true;
  }

  int32_t width, height, bytes, guard, pitch;
  std::vector<uint8_t> storage;
};

inline Kite::RasterVertex Fixed(double x, double y, double u = 0, double v = 0, uint32_t argb = 0) {
  Kite::RasterVertex r{};
  r.x = int32_t(x * 65536);
  r.y = int32_t(y * 65536);
  r.u = int32_t(u * 65536);
  r.v = int32_t(v * 65536);
  r.a = int32_t((argb >> 24) << 16);
  r.r = int32_t(((argb >> 16) & 0xFF) << 16);
  r.g = int32_t(((argb >> 8) & 0xFF) << 16);
  r.b = int32_t((argb & 0xFF) << 16);
  return r;
}

// Draws the square (0, 0)-(size, size) with one drawer, as two triangles whose vertices all
// carry the same u, v (in texels) and colour, so every covered pixel sees the same source.
inline void DrawSquare(Kite::TriangleDrawer drawer, GuardedSurface& dst, const Kite::RasterTexture* texture,
                       const Kite::RasterColor& colour, double u, double v, uint32_t argb, int32_t size = 4) {
  const Kite::RasterVertex a = Fixed(0, 0, u, v, argb), b = Fixed(size, 0, u, v, argb);
  const Kite::RasterVertex c = Fixed(size, size, u, v, argb), d = Fixed(0, size, u, v, argb);
  const Kite::RasterVertex t1[3] = {a, b, c}, t2[3] = {a, c, d};
  drawer(t1, dst.Pixels(), dst.pitch, texture, &colour);
  drawer(t2, dst.Pixels(), dst.pitch, texture, &colour);
}

inline int32_t BytesOf(int32_t format) { return format == Kite::kFormat565 || format == Kite::kFormat555 ? 2 : 4; }

}  // namespace kite_test
