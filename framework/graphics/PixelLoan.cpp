#include "framework/graphics/PixelLoan.h"

#include "framework/graphics/MemoryImage.h"

namespace Kite {

PixelLoan::PixelLoan(Image* image) {
  auto* memory = dynamic_cast<MemoryImage*>(image);
  if (!memory || !memory->mPurgeBits || !memory->mD3DData || memory->mBits || memory->mColorTable) return;
  mImage = memory;
  mBitsVersion = memory->mBitsChangedCount;
}

PixelLoan::~PixelLoan() {
  if (mImage && mImage->mBits && mImage->mBitsChangedCount == mBitsVersion) mImage->PurgeBits();
}

}  // namespace Kite
