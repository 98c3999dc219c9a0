#pragma once
// The clipboard, as text. CF_TEXT is in the program's code page and CF_UNICODETEXT UTF-16;
// both meet SDL's UTF-8 clipboard. Blocks handed to SetClipboardData come from GlobalAlloc and
// belong to the clipboard afterwards.
#include <cstddef>

#include "platform/sdl/Window.h"

namespace w32 {

using HGLOBAL = void*;

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_DDESHARE = 0x2000;

HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
size_t GlobalSize(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);  // null on success

BOOL OpenClipboard(HWND owner);  // FALSE while it is open already
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE block);
// Valid until the clipboard is closed.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);

}  // namespace w32
