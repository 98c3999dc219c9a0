/*
 * Works on paths written with '\' or '/' as plain text, and creates or deletes folders on disk.
 * The text functions leave the file system alone, except that GetFullPath takes its base from
 * GetCurDir. MakeDirs and DeleteDirectoryTree pass names through plat::ResolveFileName before the
 * system calls. Deletion opens the top folder by name once, then works downwards through
 * descriptors, so inner entries are named relative to their open parent.
 */
#include "framework/common/PathUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/base/FileNames.h"

namespace Kite {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

// Deletes what the directory descriptor holds, then closes it. Entries are examined with
// lstat semantics, so a link to a folder is removed as a link and its target is left alone.
bool DeleteContents(int dir_fd) {
  // On success fdopendir takes over dir_fd and closedir below closes it; on failure the descriptor
  // still belongs to this function and must be closed here.
  DIR* dir = fdopendir(dir_fd);
  if (!dir) {
    close(dir_fd);
    return false;
  }
  bool ok = true;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = false;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      const int child = openat(dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      const bool emptied = child >= 0 && DeleteContents(child);
      // ok stands last in the chain so that an earlier failure does not stop later entries from
      // being removed. A child that could not be opened or emptied skips its own unlinkat.
      ok = emptied && unlinkat(dirfd(dir), name.c_str(), AT_REMOVEDIR) == 0 && ok;
    } else {
      ok = unlinkat(dirfd(dir), name.c_str(), 0) == 0 && ok;
    }
  }
  closedir(dir);
  return ok;
}

}  // namespace

std::string GetFileName(const std::string& path, bool without_extension) {
  const size_t slash = LastSeparator(path);
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  if (without_extension) {
    const size_t dot = path.rfind('.');
    // A dot in a folder name does not count: in "v1.2/readme" it lies before the slash, so the
    // result is "readme".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
      return path.substr(start, dot - start);
    }
  }
  return path.substr(start);
}

std::string GetFileDir(const std::string& path, bool with_separator) {
  const size_t slash = LastSeparator(path);
  if (slash == std::string::npos) return std::string();
  return path.substr(0, with_separator ? slash + 1 : slash);
}

std::string RemoveTrailingSlash(const std::string& path) {
  if (!path.empty() && IsSeparator(path.back())) return path.substr(0, path.size() - 1);
  return path;
}

std::string GetCurDir() {
  char buf[PATH_MAX + 1];
  if (!getcwd(buf, sizeof buf)) return std::string();
  return buf;
}

void MakeDirs(const std::string& path) {
  for (size_t i = 0; i < path.size(); ++i) {
    // Parents come first: "a/b/c" makes "a", then "a/b", and the call after the loop makes
    // "a/b/c". A leading separator would give an empty name and is skipped.
    if (IsSeparator(path[i]) && i > 0) mkdir(plat::ResolveFileName(path.substr(0, i)).c_str(), 0755);
  }
  if (!path.empty()) mkdir(plat::ResolveFileName(path).c_str(), 0755);
}

std::string ResolveRelativePath(const std::string& path, const std::string& base) {
  if (path.size() >= 2 && path[1] == ':') return path;
  const bool back = path.find('\\') != std::string::npos || base.find('\\') != std::string::npos;
  const char sep = back ? '\\' : '/';

  std::string drive;
  std::string folder = base;
  if (folder.size() >= 2 && folder[1] == ':') {
    drive = folder.substr(0, 2);
    folder.erase(0, 2);
  }
  if (!folder.empty() && !IsSeparator(folder.back())) folder += sep;

  std::string rest = path;
  size_t split;
  // "../img/a.png" on "/home/app/" goes to "/home/", then "/home/img/", and "a.png" is appended at
  // the end. Once ".." has used up a relative folder the loop stops, so "../../x" on "a/" keeps
  // its second ".." and gives "../x".
  while (!folder.empty() && (split = rest.find_first_of("\\/")) != std::string::npos) {
    const std::string part = rest.substr(0, split);
    rest.erase(0, split + 1);
    if (part == "..") {
      const std::string trimmed = folder.substr(0, folder.size() - 1);
      const size_t prev = LastSeparator(trimmed);
      const std::string last = prev == std::string::npos ? trimmed : trimmed.substr(prev + 1);
      if (last == "..") {
        folder += "..";
        folder += sep;
      } else {
        folder = prev == std::string::npos ? std::string() : folder.substr(0, prev + 1);
      }
    } else if (part.empty()) {
      folder = std::string(1, sep);
    } else if (part != ".") {
      folder += part;
      folder += sep;
    }
  }
  std::string result = drive + folder + rest;
  for (char& c : result) {
    if (IsSeparator(c)) c = sep;
  }
  return result;
}

std::string GetFullPath(const std::string& path) { return ResolveRelativePath(path, GetCurDir()); }

bool DeleteDirectoryTree(const std::string& folder) {
  if (folder.size() < 2) return false;
  // The trailing separator has to go, since with it the system would resolve a link before
  // O_NOFOLLOW could refuse it.
  const std::string name = plat::ResolveFileName(RemoveTrailingSlash(folder));
  if (name.size() < 2) return false;  // never the root
  const int fd = open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool emptied = DeleteContents(fd);
  return rmdir(name.c_str()) == 0 && emptied;
}

}  // namespace Kite
