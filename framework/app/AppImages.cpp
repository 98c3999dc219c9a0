// The application's images: the registry of every memory image, the shared images (one table
// by upper-cased name and variant, whose lookups are locked and whose images load outside the
// lock), loading files into display images and copying images.
#include <algorithm>
#include <memory>

#include "framework/app/KiteAppBase.h"
#include "framework/common/StringUtils.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageLib.h"
#include "framework/graphics/MemoryImage.h"

namespace Kite {

void KiteAppBase::AddMemoryImage(MemoryImage* image) {
  ImageSetLock lock(this);
  mImageSet.emplace(image, mImageSerial++);
}

void KiteAppBase::RemoveMemoryImage(MemoryImage* image) {
  {
    ImageSetLock lock(this);
    mImageSet.erase(image);
  }
  Remove3DData(image);
}

size_t KiteAppBase::GetImageCount() {
  ImageSetLock lock(this);
  return mImageSet.size();
}

std::vector<MemoryImage*> KiteAppBase::RegisteredImages() {
  std::vector<std::pair<uint64_t, MemoryImage*>> ordered;
  ordered.reserve(mImageSet.size());
  for (const auto& entry : mImageSet) ordered.emplace_back(entry.second, entry.first);
  std::sort(ordered.begin(), ordered.end());
  std::vector<MemoryImage*> images;
  images.reserve(ordered.size());
  for (const auto& entry : ordered) images.push_back(entry.second);
  return images;
}

// The walks hold the lock throughout: the loading thread makes and deletes images meanwhile.
void KiteAppBase::ReleaseImageBits() {
  ImageSetLock lock(this);
  for (MemoryImage* image : RegisteredImages()) image->ApplyPendingHints();
}

// The display is made anew next, and its textures go with the old one: each image lets go of
// its textures as soon as it has its pixels back, so that the picture is never held twice over
// all the images at once (a purged image's pixels come back from its textures).
void KiteAppBase::DeleteImageNativeData() {
  ImageSetLock lock(this);
  for (MemoryImage* image : RegisteredImages()) {
    image->DropDisplayBuffers();
    image->DropTextures();
  }
}

void KiteAppBase::DeleteImageExtraBuffers() {
  ImageSetLock lock(this);
  for (MemoryImage* image : RegisteredImages()) image->DropExtraBuffers();
}

Image* KiteAppBase::LoadImage(const std::string& fileName, bool commitBits) {
  std::unique_ptr<ImageLib::Image> decoded = ImageLib::LoadImageFile(fileName);
  if (!decoded) return nullptr;
  auto* image = new DDImage(mDisplay.get());
  image->mFilePath = fileName;
  image->AdoptPixels(decoded->bits.Release(), decoded->width, decoded->height, commitBits);
  return image;
}

DDImage* KiteAppBase::CopyImage(MemoryImage* image) {
  return CopyImageRect(image, Rect(0, 0, image->GetWidth(), image->GetHeight()));
}

DDImage* KiteAppBase::CopyImageRect(MemoryImage* image, const Rect& rect) {
  auto* copy = new DDImage(mDisplay.get());
  copy->Create(rect.mWidth, rect.mHeight);
  Graphics g(copy);
  g.DrawImage(image, -rect.mX, -rect.mY);
  copy->CopyAttributes(image);
  return copy;
}

SharedImageHandle KiteAppBase::GetSharedImage(const std::string& fileName, const std::string& variant, bool* created) {
  SharedImageHandle handle;
  bool inserted = false;
  SharedImageSlot* slot;
  {
    std::unique_lock<std::recursive_mutex> lock(mSharedImageLock);
    std::unique_ptr<SharedImageSlot>& entry = mSharedImages[{StringToUpper(fileName), StringToUpper(variant)}];
    inserted = !entry;
    if (inserted) {
      entry = std::make_unique<SharedImageSlot>();
      mLoadingSlots.insert(entry.get());
    }
    slot = entry.get();
    handle.Assign(slot);
    // A second caller waits for the image instead of going away with an empty slot.
    if (!inserted) mSharedImageLoaded.wait(lock, [&] { return mLoadingSlots.count(slot) == 0; });
  }
  if (inserted) {
    Image* image = !fileName.empty() && fileName[0] == '!' ? new DDImage(mDisplay.get()) : LoadImage(fileName, false);
    std::lock_guard<std::recursive_mutex> lock(mSharedImageLock);
    slot->mImage = image;
    mLoadingSlots.erase(slot);
    mSharedImageLoaded.notify_all();
  }
  if (created) *created = inserted;
  return handle;
}

SharedImageHandle KiteAppBase::GetSharedImage(const std::string& fileName, bool* firstLoad) {
  SharedImageHandle handle = GetSharedImage(fileName, std::string(), firstLoad);
  if (!handle.GetImage()) return SharedImageHandle();
  return handle;
}

// The images are deleted after the table is left: their destructors take the display lock.
void KiteAppBase::PurgeSharedImages() {
  if (!mSharedPurgeWanted.exchange(false)) return;
  std::vector<Image*> unused;
  {
    std::lock_guard<std::recursive_mutex> lock(mSharedImageLock);
    for (auto it = mSharedImages.begin(); it != mSharedImages.end();) {
      SharedImageSlot* slot = it->second.get();
      if (slot->mRefCount > 0 || mLoadingSlots.count(slot)) {
        ++it;
        continue;
      }
      unused.push_back(slot->mImage);
      it = mSharedImages.erase(it);
    }
  }
  for (Image* image : unused) delete image;
}

// Slots still held (by fonts that outlive the application) pass to their handles. By now the
// loading thread has ended, so no handle lets go of one on another thread meanwhile.
void KiteAppBase::DropSharedImages() {
  mSharedPurgeWanted.store(true);
  PurgeSharedImages();
  std::lock_guard<std::recursive_mutex> lock(mSharedImageLock);
  for (auto& entry : mSharedImages) entry.second.release()->mOrphaned = true;
  mSharedImages.clear();
}

size_t KiteAppBase::GetSharedImageCount() {
  std::lock_guard<std::recursive_mutex> lock(mSharedImageLock);
  return mSharedImages.size();
}

}  // namespace Kite
