// The application's clipboard: text in the program's code page, offered also as UTF-16 and
// read back from UTF-16.
#include <cstring>

#include "framework/app/KiteAppBase.h"
#include "platform/base/CodePage.h"
#include "platform/sdl/Clipboard.h"

namespace Kite {

namespace {

// A movable block holding the bytes; the clipboard owns it once it is set.
w32::HANDLE BlockWith(const void* bytes, size_t size) {
  w32::HGLOBAL block = w32::GlobalAlloc(w32::GMEM_MOVEABLE | w32::GMEM_DDESHARE, size);
  if (!block) return nullptr;
  std::memcpy(w32::GlobalLock(block), bytes, size);
  w32::GlobalUnlock(block);
  return block;
}

}  // namespace

void KiteAppBase::CopyToClipboard(const std::string& text) {
  if (mDemo.IsPlaying() || !w32::OpenClipboard(mMainWindow)) return;
  w32::EmptyClipboard();
  w32::SetClipboardData(w32::CF_TEXT, BlockWith(text.c_str(), text.size() + 1));
  const std::u16string wide = plat::Cp1251ToUtf16(text);
  w32::SetClipboardData(w32::CF_UNICODETEXT, BlockWith(wide.c_str(), (wide.size() + 1) * sizeof(char16_t)));
  w32::CloseClipboard();
}

std::string KiteAppBase::ReadClipboard() {
  std::string text;
  if (!mDemo.IsPlaying() && w32::OpenClipboard(mMainWindow)) {
    // The wide text, so that characters the code page lacks are left out rather than pasted
    // as the "?" the narrow one holds in their place.
    if (w32::HANDLE block = w32::GetClipboardData(w32::CF_UNICODETEXT)) {
      const auto* wide = static_cast<const char16_t*>(w32::GlobalLock(block));
      // The block's size bounds the text, whatever its terminator.
      if (wide) {
        const size_t limit = w32::GlobalSize(block) / sizeof(char16_t);
        size_t length = 0;
        while (length < limit && wide[length] != 0) ++length;
        text = plat::Utf16ToCp1251Held(std::u16string(wide, length));
      }
      w32::GlobalUnlock(block);
    }
    w32::CloseClipboard();
  }
  return DemoSyncString(text);
}

}  // namespace Kite
