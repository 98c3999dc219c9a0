/*
 * Forwards every texture query to the wrapped image at the time of the call and caches nothing, so
 * a change to the image shows at once.
 */
#pragma once
// A memory image as the triangle rasteriser's texture.
#include "framework/graphics/MemoryImage.h"
#include "framework/rasteriser/TextureSource.h"

namespace Kite {

class MemoryImageTextureSource final : public RasterTextureSource {
 public:
  explicit MemoryImageTextureSource(MemoryImage* image) : mImage(image) {}

  int32_t Width() const override { return mImage->mWidth; }
  int32_t Height() const override { return mImage->mHeight; }
  bool HasAlpha() const override { return mImage->mHasAlpha; }
  bool HasTransparency() const override { return mImage->mHasTrans; }
  void UpdateAlphaFlags() override { mImage->UpdateAlphaFlags(); }
  const uint32_t* GetPixels() override { return mImage->GetPixels(); }

 private:
  // Borrowed, not deleted here: the image must outlive this object.
  MemoryImage* mImage;
};

}  // namespace Kite
