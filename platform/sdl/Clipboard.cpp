/*
 * Serves the Win32 clipboard calls from SDL's clipboard, or from a string kept in the process when
 * SDL video is absent. Text is held as UTF-8 and converted on the way in and out. Setting, getting
 * and emptying work only between OpenClipboard and CloseClipboard, which share one open flag.
 * Blocks passing in either direction gather in one list that CloseClipboard frees, so their
 * pointers must not be used after it.
 */
#include "platform/sdl/Clipboard.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/sdl/Sdl.h"

namespace plat {
namespace {

struct Block {
  std::vector<char> bytes;
};

struct Clipboard {
  std::mutex lock;
  bool open = false;
  std::string text;  // UTF-8; used when SDL has no clipboard
  // Holds blocks taken by SetClipboardData as well as those made by GetClipboardData. A caller
  // must not GlobalFree one of them, because FreeHandedOut deletes it on close.
  std::vector<w32::HGLOBAL> handed_out;
};

Clipboard& TheClipboard() {
  static Clipboard* c = new Clipboard;  // never destroyed
  return *c;
}

// The caller holds c.lock, here and in LoadUtf8 and FreeHandedOut; the mutex is not recursive, so
// none of them may take it.
void StoreUtf8(Clipboard& c, const std::string& utf8) {
  c.text = utf8;
  if (HasSdlVideo()) SDL_SetClipboardText(utf8.c_str());
}

std::string LoadUtf8(Clipboard& c) {
  if (HasSdlVideo() && SDL_HasClipboardText()) {
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
  }
  return c.text;
}

w32::HGLOBAL MakeBlock(const void* data, size_t size) {
  w32::HGLOBAL block = w32::GlobalAlloc(w32::GMEM_MOVEABLE, size);
  std::memcpy(w32::GlobalLock(block), data, size);
  w32::GlobalUnlock(block);
  return block;
}

void FreeHandedOut(Clipboard& c) {
  for (w32::HGLOBAL h : c.handed_out) w32::GlobalFree(h);
  c.handed_out.clear();
}

}  // namespace
}  // namespace plat

namespace w32 {

HGLOBAL GlobalAlloc(UINT, size_t bytes) {
  auto* block = new plat::Block;
  block->bytes.assign(bytes, 0);
  return block;
}

void* GlobalLock(HGLOBAL block) {
  return block ? static_cast<plat::Block*>(block)->bytes.data() : nullptr;
}

BOOL GlobalUnlock(HGLOBAL block) { return block ? TRUE : FALSE; }

size_t GlobalSize(HGLOBAL block) { return block ? static_cast<plat::Block*>(block)->bytes.size() : 0; }

HGLOBAL GlobalFree(HGLOBAL block) {
  delete static_cast<plat::Block*>(block);
  return nullptr;
}

BOOL OpenClipboard(HWND) {
  plat::Clipboard& c = plat::TheClipboard();
  std::lock_guard<std::mutex> lock(c.lock);
  if (c.open) return FALSE;
  c.open = true;
  return TRUE;
}

BOOL CloseClipboard() {
  plat::Clipboard& c = plat::TheClipboard();
  std::lock_guard<std::mutex> lock(c.lock);
  if (!c.open) return FALSE;
  c.open = false;
  plat::FreeHandedOut(c);
  return TRUE;
}

BOOL EmptyClipboard() {
  plat::Clipboard& c = plat::TheClipboard();
  std::lock_guard<std::mutex> lock(c.lock);
  if (!c.open) return FALSE;
  // Only the text is cleared: blocks handed out since the clipboard was opened stay valid until
  // CloseClipboard.
  plat::StoreUtf8(c, "");
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE block) {
  plat::Clipboard& c = plat::TheClipboard();
  std::lock_guard<std::mutex> lock(c.lock);
  if (!c.open || !block) return nullptr;
  const std::vector<char>& bytes = static_cast<plat::Block*>(block)->bytes;
  if (format == CF_TEXT) {
    // The length is bounded by the block's size, as the block may lack a terminating null.
    const std::string text(bytes.data(), strnlen(bytes.data(), bytes.size()));
    plat::StoreUtf8(c, plat::Cp1251ToUtf8(text));
  } else if (format == CF_UNICODETEXT) {
    // Counts whole UTF-16 units: a block of 5 bytes gives 2 units, and the odd byte is left out.
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(&text[0], bytes.data(), text.size() * 2);
    // Cuts at the first null. c_str() supplies one past the end, so the search stops even if the
    // block has none.
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    plat::StoreUtf8(c, plat::Utf16ToUtf8(text));
  } else {
    return nullptr;
  }
  c.handed_out.push_back(block);  // the clipboard owns it now, until it is closed
  return block;
}

HANDLE GetClipboardData(UINT format) {
  plat::Clipboard& c = plat::TheClipboard();
  std::lock_guard<std::mutex> lock(c.lock);
  if (!c.open) return nullptr;
  const std::string utf8 = plat::LoadUtf8(c);
  HGLOBAL block;
  if (format == CF_TEXT) {
    const std::string text = plat::Utf8ToCp1251(utf8);
    block = plat::MakeBlock(text.c_str(), text.size() + 1);
  } else if (format == CF_UNICODETEXT) {
    const std::u16string text = plat::Utf8ToUtf16(utf8);
    // The extra unit is the terminating null: 3 units of text make a block of 8 bytes.
    block = plat::MakeBlock(text.c_str(), (text.size() + 1) * 2);
  } else {
    return nullptr;
  }
  c.handed_out.push_back(block);
  return block;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  if (format != CF_TEXT && format != CF_UNICODETEXT) return FALSE;
  plat::Clipboard& c = plat::TheClipboard();
  std::lock_guard<std::mutex> lock(c.lock);
  // Needs no OpenClipboard first; either format is available whenever there is text, since both
  // are converted from it.
  return plat::LoadUtf8(c).empty() ? FALSE : TRUE;
}

}  // namespace w32
