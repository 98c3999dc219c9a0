#pragma once
// Win32's file search over a folder listing: FindFirstFileA / FindNextFileA / FindClose. The
// folder part of the pattern is resolved like every file name; the last part is a wildcard
// ("*", "?") matched without regard to case, with "*.*" matching every name as on Windows.
// "." and ".." are not reported.
#include <ctime>

#include "platform/base/ShellFolders.h"
#include "platform/base/Win32Types.h"

namespace w32 {

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  char cFileName[MAX_PATH];
  char cAlternateFileName[14];
};

// INVALID_HANDLE_VALUE when nothing matches.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE search);

}  // namespace w32

namespace plat {

// A file time of the file system as a Windows FILETIME.
w32::FILETIME ToFileTime(const struct timespec& t);

}  // namespace plat
