#include "framework/graphics/PixelLoan.h"

#include "framework/graphics/DDImage.h"
#include "framework/graphics/ImageHost.h"
#include "framework/graphics/MemoryImage.h"

namespace Kite {

namespace {

// Whether the picture is held where purging keeps it, from where its pixels can be read back.
bool HeldElsewhere(MemoryImage* memory) {
  if (memory->mD3DData) return true;
  if (memory->mApp && memory->mApp->Is3DAccelerated()) return false;
  if (memory->mNativeAlphaData) return true;
  auto* display = dynamic_cast<DDImage*>(memory);
  return display && display->mSurface && !display->mSurfaceAttached;
}

}  // namespace

PixelLoan::PixelLoan(Image* image) {
  auto* memory = dynamic_cast<MemoryImage*>(image);
  if (!memory || !memory->mPurgeBits || memory->mBits || memory->mColorTable || !HeldElsewhere(memory)) return;
  mImage = memory;
  mBitsVersion = memory->mBitsChangedCount;
}

PixelLoan::~PixelLoan() {
  if (mImage && mImage->mBits && mImage->mBitsChangedCount == mBitsVersion) mImage->PurgeBits();
}

}  // namespace Kite
