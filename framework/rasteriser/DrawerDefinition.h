#pragma once
// Defines one named drawer as the instantiation of the frame for its format and letters.
// Included only by the files that define the drawers.
#include "framework/rasteriser/Drawers.h"
#include "framework/rasteriser/PixelStage.h"

#define KITE_DEFINE_DRAWER(NAME, FORMAT, LETTERS)                                                         \
  void NAME(const RasterVertex* vertices, void* pixels, int32_t pitch, const RasterTexture* texture,      \
            const RasterColor* colour) {                                                                 \
    raster::DrawTriangleFrame<raster::Format::FORMAT, LETTERS>(vertices, pixels, pitch, texture, colour); \
  }
