#pragma once
// Images shared under a name: the slot holds the image and counts its users; a handle holds one
// use of a slot, or a private image of its own.
#include <atomic>
#include <cstdint>

namespace Kite {

class Image;

// Handles of one slot may live on several threads (fonts load on the loading thread). A slot
// still held when its application goes is orphaned: its last handle deletes it with its image.
struct SharedImageSlot {
  Image* mImage = nullptr;
  std::atomic<int32_t> mRefCount{0};
  std::atomic<bool> mOrphaned{false};
};

class SharedImageHandle {
 public:
  SharedImageSlot* mSlot = nullptr;
  Image* mPrivateImage = nullptr;
  bool mOwnsPrivateImage = false;

  SharedImageHandle() = default;
  explicit SharedImageHandle(SharedImageSlot* slot);
  // Shares the slot; the private image is referred to, not owned.
  SharedImageHandle(const SharedImageHandle& other);
  ~SharedImageHandle() { Release(); }

  // Takes the other handle's slot only (its private image is not taken over).
  SharedImageHandle& operator=(const SharedImageHandle& other);
  void Assign(SharedImageSlot* slot);
  // Release, then refer to the image; the ownership flag is left as it was.
  void SetPrivateImage(Image* image);
  // Deletes an owned private image and gives back the slot; the last use of a slot raises the
  // application's shared-image clean-up flag, or deletes an orphaned slot and its image.
  void Release();

  Image* GetImage() const;
  Image* GetSlotImage() const { return mSlot ? mSlot->mImage : nullptr; }

 private:
  void Take(SharedImageSlot* slot);
};

}  // namespace Kite
