/*
 * Counts the uses of shared image slots and picks which image a handle shows. Each use adds one to
 * the slot's count and goes back through Release, which also drops the private image.
 */
#include "framework/graphics/SharedImageHandle.h"

#include "framework/graphics/Image.h"
#include "framework/graphics/ImageHost.h"

namespace Kite {

SharedImageHandle::SharedImageHandle(SharedImageSlot* slot) { Take(slot); }

SharedImageHandle::SharedImageHandle(const SharedImageHandle& other) : mPrivateImage(other.mPrivateImage) {
  Take(other.mSlot);
}

SharedImageHandle& SharedImageHandle::operator=(const SharedImageHandle& other) {
  if (this != &other) Assign(other.mSlot);
  return *this;
}

void SharedImageHandle::Assign(SharedImageSlot* slot) {
  if (slot) ++slot->mRefCount;  // before Release, in case it is the slot held now
  Release();
  mSlot = slot;
}

void SharedImageHandle::SetPrivateImage(Image* image) {
  // Release acts on the ownership flag of the old image, so set the flag for the new one only
  // afterwards.
  Release();
  mPrivateImage = image;
}

void SharedImageHandle::Release() {
  if (mOwnsPrivateImage) delete mPrivateImage;
  mPrivateImage = nullptr;
  if (mSlot) {
    if (--mSlot->mRefCount == 0) {
      if (mSlot->mOrphaned) {
        delete mSlot->mImage;
        delete mSlot;
      } else if (GetImageHost()) {
        GetImageHost()->SetSharedImagesNeedCleaning();
      }
    }
    mSlot = nullptr;
  }
}

Image* SharedImageHandle::GetImage() const {
  if (mPrivateImage) return mPrivateImage;
  return mSlot ? mSlot->mImage : nullptr;
}

// Overwrites mSlot without giving it back, so the handle must hold no slot yet, as in the
// constructors.
void SharedImageHandle::Take(SharedImageSlot* slot) {
  mSlot = slot;
  if (mSlot) ++mSlot->mRefCount;
}

}  // namespace Kite
