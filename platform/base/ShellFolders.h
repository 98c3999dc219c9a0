#pragma once
// The shell's special folders, mapped onto the XDG folders: the common and local
// application-data folders are the data home, the roaming one is the config home, "My
// Documents" is the home folder. Paths come back without a trailing separator, as the shell's do.
#include "platform/base/ComResults.h"
#include "platform/base/Win32Types.h"

namespace w32 {

constexpr int MAX_PATH = 260;

constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_COMMON_APPDATA = 0x0023;
constexpr int CSIDL_FLAG_CREATE = 0x8000;

// path must hold MAX_PATH bytes. With create, a missing folder is made.
BOOL SHGetSpecialFolderPathA(HWND owner, char* path, int csidl, BOOL create);
// CSIDL_FLAG_CREATE in csidl asks for creation; token and flags are ignored.
HRESULT SHGetFolderPathA(HWND owner, int csidl, HANDLE token, DWORD flags, char* path);

}  // namespace w32
