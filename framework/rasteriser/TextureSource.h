#pragma once
// What the rasteriser needs of a texture image. The graphics library adapts its memory image
// to this; tests implement it directly.
#include <cstdint>

namespace Kite {

class RasterTextureSource {
 public:
  // Size in texels.
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  // Some texel has an alpha other than 0 and 255.
  virtual bool HasAlpha() const = 0;
  // Some texel has alpha 0.
  virtual bool HasTransparency() const = 0;
  // Brings the two flags up to date; called once per draw, before they are read.
  virtual void UpdateAlphaFlags() = 0;
  // Width x height ARGB texels (alpha in bits 24-31), rows top to bottom with no gap. Called
  // once for every triangle that survives clipping. A null result draws with no texels (every
  // fetch reads 0).
  virtual const uint32_t* GetPixels() = 0;

 protected:
  ~RasterTextureSource() = default;
};

}  // namespace Kite
