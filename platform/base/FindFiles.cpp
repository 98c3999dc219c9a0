/*
 * Answers a file search from a snapshot: the first call reads, filters and sorts the whole folder,
 * and later calls only hand out the stored records. The handle is a pointer to that heap-allocated
 * list, so each successful search needs one FindClose, and changes made to the folder meanwhile
 * are not seen.
 */
#include "platform/base/FindFiles.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/FileNames.h"

namespace w32 {
namespace {

struct Search {
  std::vector<WIN32_FIND_DATAA> found;
  size_t next = 0;
};

bool Next(Search* s, WIN32_FIND_DATAA* data) {
  if (s->next >= s->found.size()) return false;
  *data = s->found[s->next++];
  return true;
}

}  // namespace

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
  const std::string slashed = plat::ToSlashes(pattern ? pattern : "");
  const size_t slash = slashed.rfind('/');
  // A slash at position 0 means the root, which substr would turn into an empty name.
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : slashed.substr(0, slash);
  std::string wildcard = slash == std::string::npos ? slashed : slashed.substr(slash + 1);
  // Only the ending is trimmed, so "save*.*" becomes "save*".
  if (wildcard.size() >= 3 && wildcard.compare(wildcard.size() - 3, 3, "*.*") == 0) {
    wildcard.resize(wildcard.size() - 2);  // "*.*" also matches names without a dot
  }
  const std::string resolved = plat::ResolveFileName(folder);
  DIR* dir = opendir(resolved.c_str());
  if (!dir) return INVALID_HANDLE_VALUE;
  std::vector<std::string> names;
  while (const dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    // The length limit leaves room for the NUL when the name is copied into cFileName.
    if (name != "." && name != ".." && name.size() < MAX_PATH &&
        fnmatch(wildcard.c_str(), name.c_str(), FNM_CASEFOLD) == 0) {
      names.push_back(name);
    }
  }
  closedir(dir);
  // readdir promises no order; sorting by bytes makes the results repeatable.
  std::sort(names.begin(), names.end());
  auto* search = new Search;
  for (const std::string& name : names) {
    struct stat st;
    // stat follows links, so a dangling link, or an entry removed since the listing, is left out.
    if (stat((resolved + "/" + name).c_str(), &st) != 0) continue;
    WIN32_FIND_DATAA d{};
    d.dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    d.ftCreationTime = d.ftLastWriteTime = plat::ToFileTime(st.st_mtim);
    d.ftLastAccessTime = plat::ToFileTime(st.st_atim);
    const uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);  // folders have none
    // A size of 5 GiB (0x140000000) is split into high 1 and low 0x40000000.
    d.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    d.nFileSizeLow = static_cast<DWORD>(size);
    std::memcpy(d.cFileName, name.c_str(), name.size() + 1);
    search->found.push_back(d);
  }
  // With nothing to report there is no handle to close, so the list is freed here.
  if (!Next(search, data)) {
    delete search;
    return INVALID_HANDLE_VALUE;
  }
  return search;
}

BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data) {
  if (!search || search == INVALID_HANDLE_VALUE) return FALSE;
  return Next(static_cast<Search*>(search), data) ? TRUE : FALSE;
}

// The handle dangles afterwards and must not be used again.
BOOL FindClose(HANDLE search) {
  if (!search || search == INVALID_HANDLE_VALUE) return FALSE;
  delete static_cast<Search*>(search);
  return TRUE;
}

}  // namespace w32

namespace plat {

w32::FILETIME ToFileTime(const struct timespec& t) {
  // 100-nanosecond ticks since 1601-01-01; the Unix epoch is 11644473600 seconds later.
  const uint64_t ticks = (static_cast<uint64_t>(t.tv_sec) + 11644473600ull) * 10000000ull +
                         static_cast<uint64_t>(t.tv_nsec) / 100;
  return w32::FILETIME{static_cast<w32::DWORD>(ticks), static_cast<w32::DWORD>(ticks >> 32)};
}

}  // namespace plat
