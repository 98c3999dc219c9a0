#pragma once
// Rows of a blit's source as plain ARGB words: straight from the pixels or from a palettised
// source's expanded colours, or else looked up through its colour table (one row at a time,
// into a scratch row).
#include <cstdint>
#include <vector>

#include "framework/graphics/MemoryImage.h"

namespace Kite {

class SourceRows {
 public:
  explicit SourceRows(MemoryImage* source) : mWidth(source->mWidth) {
    if (source->mColorTable && source->mColorIndices) {
      mPixels = source->GetExpandedColours();
      mTable = source->mColorTable.get();
      mIndices = source->mColorIndices.get();
    } else {
      mPixels = source->GetPixels();
    }
  }

  // `count` words of row y from column x; valid until the next call.
  const uint32_t* Row(int y, int x, int count) {
    size_t start = static_cast<size_t>(y) * mWidth + x;
    if (mPixels) return mPixels + start;
    mScratch.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) mScratch[i] = mTable[mIndices[start + i]];
    return mScratch.data();
  }

  uint32_t At(int x, int y) const {
    size_t i = static_cast<size_t>(y) * mWidth + x;
    return mPixels ? mPixels[i] : mTable[mIndices[i]];
  }

 private:
  int mWidth;
  const uint32_t* mPixels = nullptr;
  const uint32_t* mTable = nullptr;
  const uint8_t* mIndices = nullptr;
  std::vector<uint32_t> mScratch;
};

}  // namespace Kite
