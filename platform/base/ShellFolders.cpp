/*
 * Turns a CSIDL folder number into a path in the caller's buffer. Both exported calls reduce their
 * way of asking for creation to one flag and hand over to Lookup, which gets the folder from
 * FolderOf, trims trailing slashes, makes the folder if asked and copies the path out. An empty
 * string from the helpers means no such folder and ends as E_FAIL.
 */
#include "platform/base/ShellFolders.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/Paths.h"

namespace w32 {
namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  return home && *home == '/' ? std::string(home) : std::string();
}

// Empty for a folder id this system does not know.
std::string FolderOf(int csidl) {
  switch (csidl & ~CSIDL_FLAG_CREATE) {
    case CSIDL_COMMON_APPDATA:
    case CSIDL_LOCAL_APPDATA:
      return plat::DataHome();
    case CSIDL_APPDATA:
      return plat::ConfigHome();
    case CSIDL_PERSONAL:
      return HomeFolder();
    default:
      return std::string();
  }
}

HRESULT Lookup(int csidl, bool create, char* path) {
  if (!path) return E_INVALIDARG;
  std::string folder = FolderOf(csidl);
  if (folder.empty()) return E_FAIL;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) {
    if (!create || !plat::MakeDirectories(folder)) return E_FAIL;
  }
  // The terminating zero needs a byte too, so 259 characters is the longest path accepted.
  if (folder.size() >= static_cast<size_t>(MAX_PATH)) return E_FAIL;
  std::memcpy(path, folder.c_str(), folder.size() + 1);
  return S_OK;
}

}  // namespace

BOOL SHGetSpecialFolderPathA(HWND, char* path, int csidl, BOOL create) {
  return SUCCEEDED(Lookup(csidl, create != FALSE, path)) ? TRUE : FALSE;
}

HRESULT SHGetFolderPathA(HWND, int csidl, HANDLE, DWORD, char* path) {
  return Lookup(csidl, (csidl & CSIDL_FLAG_CREATE) != 0, path);
}

}  // namespace w32
