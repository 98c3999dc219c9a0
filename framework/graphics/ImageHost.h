#pragma once
// What images need of the application that owns them: registration of memory images, the
// display's pixel format, the 3-D state and the shared-image clean-up flag. The application
// implements it and installs itself with SetImageHost; without a host images stand alone
// (no registration, 32-bit ARGB display format, no 3-D).
#include <cstdint>

namespace Kite {

class MemoryImage;
struct NativeDisplay;

class ImageHost {
 public:
  virtual ~ImageHost() = default;
  virtual void AddMemoryImage(MemoryImage* image) {}
  // Also drops the image's 3-D data.
  virtual void RemoveMemoryImage(MemoryImage* image) {}
  virtual bool Is3DAccelerated() const { return false; }
  virtual void Remove3DData(MemoryImage* image) {}
  // Fills width x height words from the image's textures; false when they cannot be read.
  virtual bool ReadBack3DData(MemoryImage* image, uint32_t* pixels) { return false; }
  // None before the display is initialised.
  virtual const NativeDisplay* GetDisplay() const { return nullptr; }
  virtual void SetSharedImagesNeedCleaning() {}
};

// The process-wide host that new images register with (none by default).
ImageHost* GetImageHost();
void SetImageHost(ImageHost* host);

}  // namespace Kite
