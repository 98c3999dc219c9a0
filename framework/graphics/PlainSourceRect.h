#pragma once
// A blit's source rectangle as plain ARGB words a fixed pitch apart, for kernels that read
// neighbouring pixels straight from memory: the source's own pixels or a palettised source's
// expanded colours, or else its rows looked up through the colour table into a copy, each row
// once and only when first asked for (a clipped blit reads a few of them).
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/Rect.h"

namespace Kite {

class PlainSourceRect {
 public:
  PlainSourceRect(MemoryImage* source, const Rect& src) : mSrc(src) {
    const bool palettised = source->mColorTable && source->mColorIndices;
    const uint32_t* expanded = palettised ? source->GetExpandedColours() : nullptr;
    if (palettised && !expanded) {
      mTable = source->mColorTable.get();
      mIndices = source->mColorIndices.get() + static_cast<size_t>(src.mY) * source->mWidth + src.mX;
      mIndexPitch = source->mWidth;
      // Left unset: only the rows asked for are ever read.
      mCopy.reset(new uint32_t[static_cast<size_t>(src.mWidth) * src.mHeight]);
      mLookedUp.assign(static_cast<size_t>(src.mHeight), false);
      mOrigin = mCopy.get();
      mPitch = src.mWidth;
    } else {
      mOrigin = (expanded ? expanded : source->GetPixels()) + static_cast<size_t>(src.mY) * source->mWidth + src.mX;
      mPitch = source->mWidth;
    }
  }

  // Makes rows first..last of the rectangle (counted from its top) readable.
  void Need(int first, int last) {
    if (!mTable) return;
    for (int y = first; y <= last; ++y) {
      if (mLookedUp[static_cast<size_t>(y)]) continue;
      mLookedUp[static_cast<size_t>(y)] = true;
      const uint8_t* from = mIndices + static_cast<size_t>(y) * mIndexPitch;
      uint32_t* to = mCopy.get() + static_cast<size_t>(y) * mPitch;
      for (int x = 0; x < mSrc.mWidth; ++x) to[x] = mTable[from[x]];
    }
  }

  // The rectangle's top left pixel; rows lie Pitch() words apart.
  const uint32_t* Origin() const { return mOrigin; }
  int Pitch() const { return mPitch; }

 private:
  Rect mSrc;
  const uint32_t* mOrigin = nullptr;
  int mPitch = 0;
  const uint32_t* mTable = nullptr;
  const uint8_t* mIndices = nullptr;
  int mIndexPitch = 0;
  std::unique_ptr<uint32_t[]> mCopy;
  std::vector<bool> mLookedUp;
};

}  // namespace Kite
