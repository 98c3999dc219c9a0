#include "framework/graphics/FontHost.h"

#include <map>
#include <mutex>

#include "framework/common/PathUtils.h"
#include "framework/common/StringUtils.h"
#include "framework/graphics/ImageLib.h"
#include "framework/graphics/MemoryImage.h"
#include "platform/base/MessageBox.h"

namespace Kite {

namespace {

FontHost* gFontHost = nullptr;

// Slots by upper-cased full path, under a lock: fonts load on the loading thread as well as the
// main one. Fonts may be destroyed during exit, so the table never is.
struct SlotTable {
  std::mutex lock;
  std::map<std::string, SharedImageSlot*> slots;
};

SlotTable& SharedSlots() {
  static auto* table = new SlotTable();
  return *table;
}

}  // namespace

void FontHost::ShowErrorPopup(const std::string& text) {
  w32::MessageBoxA(nullptr, text.c_str(), "FATAL ERROR", w32::MB_OK | w32::MB_ICONERROR);
}

// The image is loaded and palettised (glyph sheets are drawn from their palette) before the
// slot shows it, so no other thread sees it half made.
SharedImageHandle FontHost::GetSharedImage(const std::string& fileName, bool* firstLoad) {
  *firstLoad = false;
  SlotTable& table = SharedSlots();
  std::lock_guard<std::mutex> guard(table.lock);
  SharedImageSlot*& slot = table.slots[StringToUpper(GetFullPath(fileName))];
  if (!slot) slot = new SharedImageSlot();
  if (!slot->mImage) {
    std::unique_ptr<ImageLib::Image> loaded = ImageLib::LoadImageFile(fileName);
    if (!loaded) return SharedImageHandle();
    auto* image = new MemoryImage();
    image->AdoptPixels(loaded->bits.Release(), loaded->width, loaded->height, true);
    image->mFilePath = fileName;
    image->Palettise();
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
