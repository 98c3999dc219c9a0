#include "framework/graphics/FontHost.h"

#include <map>

#include "framework/common/PathUtils.h"
#include "framework/common/StringUtils.h"
#include "framework/graphics/ImageLib.h"
#include "framework/graphics/MemoryImage.h"
#include "platform/base/MessageBox.h"

namespace Kite {

namespace {

FontHost* gFontHost = nullptr;

// Slots by upper-cased full path. Fonts may be destroyed during exit, so the table never is.
std::map<std::string, SharedImageSlot*>& SharedSlots() {
  static auto* slots = new std::map<std::string, SharedImageSlot*>();
  return *slots;
}

}  // namespace

void FontHost::ShowErrorPopup(const std::string& text) {
  w32::MessageBoxA(nullptr, text.c_str(), "FATAL ERROR", w32::MB_OK | w32::MB_ICONERROR);
}

SharedImageHandle FontHost::GetSharedImage(const std::string& fileName, bool* firstLoad) {
  *firstLoad = false;
  SharedImageSlot*& slot = SharedSlots()[StringToUpper(GetFullPath(fileName))];
  if (!slot) slot = new SharedImageSlot();
  if (!slot->mImage) {
    std::unique_ptr<ImageLib::Image> loaded = ImageLib::LoadImageFile(fileName);
    if (!loaded) return SharedImageHandle();
    auto* image = new MemoryImage();
    image->SetPixels(loaded->bits.data(), loaded->width, loaded->height, true);
    image->mFilePath = fileName;
    slot->mImage = image;
    *firstLoad = true;
  }
  return SharedImageHandle(slot);
}

FontHost* GetFontHost() {
  static auto* fallback = new FontHost();
  return gFontHost ? gFontHost : fallback;
}

void SetFontHost(FontHost* host) { gFontHost = host; }

}  // namespace Kite
