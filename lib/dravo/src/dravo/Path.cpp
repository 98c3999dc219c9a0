#include "dravo/Path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/FileNames.h"
#include "platform/base/FolderEntries.h"
#include "platform/base/LastError.h"
#include "platform/base/Paths.h"

namespace dravo {
namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

int assign_path(PathString& out, const std::string& path) {
  if (path.empty()) {
    out.clear();
    return 0;
  }
  if (!out.assign(path.c_str())) {
    // A cut path names another file: refuse it.
    out.clear();
    w32::SetLastError(w32::ERROR_FILENAME_EXCED_RANGE);
    return 0;
  }
  return out.size();
}

std::string without_trailing_separator(std::string path) {
  while (path.size() > 1 && is_separator(path.back())) path.pop_back();
  return path;
}

// Removes the entries of an open folder (the descriptor is taken over); true when every file
// went. Entries are examined without following links, and subfolders are opened with
// O_NOFOLLOW, so a link never leads the removal out of the tree.
bool remove_entries(int folder_fd) {
  // The names are taken first: the listing's buffer is gone before a subfolder's is made.
  std::vector<std::string> names;
  plat::ForEachEntryName(folder_fd, [&names](const char* name) {
    if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) names.emplace_back(name);
    return true;
  });
  const int fd = folder_fd;
  bool all_files = true;
  for (const std::string& entry : names) {
    const char* name = entry.c_str();
    struct stat st;
    if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      all_files = false;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      const int sub = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub >= 0) {
        if ((st.st_mode & S_IWUSR) == 0) fchmod(sub, st.st_mode | S_IWUSR | S_IXUSR);
        remove_entries(sub);
      }
      unlinkat(fd, name, AT_REMOVEDIR);  // a subfolder's result is not counted
      continue;
    }
    if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) fchmodat(fd, name, st.st_mode | S_IWUSR, 0);
    if (unlinkat(fd, name, 0) != 0) all_files = false;
  }
  close(fd);
  return all_files;
}

// Deepest first: a parent is made only when the folder cannot be for want of it.
bool make_folder_and_parents(const std::string& path) {
  if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) return true;
  if (errno != ENOENT) return false;
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return false;
  if (!make_folder_and_parents(path.substr(0, slash))) return false;
  return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

}  // namespace

int get_module_file_name(PathString& path) { return assign_path(path, plat::ModulePath()); }

int get_temp_folder(PathString& path) { return assign_path(path, plat::TempFolder()); }

void split_path(const char* first, const char* last, TextRange& folder, TextRange& name, TextRange& extension) {
  const int slash = PathString::find_last_of(first, last, "\\/", static_cast<int>(last - first));
  if (slash < 0) {
    folder = TextRange{first, first};
    name = TextRange{first, last};
  } else {
    folder = TextRange{first, first + slash};
    name = TextRange{first + slash + 1, last};
  }
  const int dot = PathString::find_last_of(name.first, name.last, ".", static_cast<int>(name.last - name.first));
  if (dot < 0) {
    extension = TextRange{name.last, name.last};
  } else {
    extension = TextRange{name.first + dot, name.last};
    name.last = name.first + dot;
  }
}

PathString get_special_folder(int folder_id) {
  std::string path;
  switch (folder_id) {
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
    case CSIDL_COMMON_APPDATA:
      path = plat::DataHome();
      break;
    case CSIDL_PERSONAL:
      if (const char* home = std::getenv("HOME"); home && *home == '/') path = home;
      break;
    default:
      break;
  }
  PathString out;
  assign_path(out, without_trailing_separator(path));
  return out;
}

PathString get_app_data_folder() { return get_special_folder(CSIDL_APPDATA); }

bool create_directories(const std::string& path) { return create_directories(path.c_str()); }

bool create_directories(const char* path) {
  if (!path) return false;
  const char* first = path;
  const char* last = path + std::strlen(path);
  std::string built;
  if (last - first >= 2 && std::isalpha(static_cast<unsigned char>(first[0])) && first[1] == ':') {
    built.assign(first, first + 2);
    first += 2;
  }
  TextRange folder, name, extension;
  split_path(first, last, folder, name, extension);
  // Every save comes here first: a folder that is already there takes one look, not two at
  // each part of its path.
  if (!folder.empty()) {
    struct stat st;
    const std::string as_named = plat::ToSlashes(std::string(path, folder.last));
    if (stat(as_named.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    const std::string whole = plat::ResolveFileName(as_named);
    if (whole != as_named && stat(whole.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    // The resolved path spells the folders that are there as they are; mostly only its last
    // folder is missing. A network path's server is never made.
    if (built.empty() &&
        !(folder.last - folder.first > 2 && is_separator(folder.first[0]) && is_separator(folder.first[1]))) {
      if (make_folder_and_parents(whole)) return true;
      plat::SetLastErrorFromErrno();
      return false;
    }
  }
  const char* p = folder.first;
  const char* end = folder.last;
  if (end - p > 2 && is_separator(p[0]) && is_separator(p[1])) {
    // A network path: its server component is taken as it is.
    const char* next = p + 2;
    while (next != end && !is_separator(*next)) ++next;
    if (next == end) return true;
    built.append(p, next);
    p = next;
  } else if (p != end && is_separator(*p)) {
    built += '/';  // an absolute path stays absolute
  }
  while (p != end) {
    while (p != end && is_separator(*p)) ++p;
    const char* component_end = p;
    while (component_end != end && !is_separator(*component_end)) ++component_end;
    if (component_end == p) break;
    const std::string component(p, component_end);
    if (!built.empty() && built.back() != '/') built += '/';
    built += component;
    p = component_end;
    if (component == "." || component == "..") continue;
    const std::string resolved = plat::ResolveFileName(built);
    struct stat st;
    if (stat(resolved.c_str(), &st) == 0) continue;
    if (mkdir(resolved.c_str(), 0755) != 0 && errno != EEXIST) {
      plat::SetLastErrorFromErrno();
      return false;
    }
  }
  return true;
}

bool remove_directory_tree(const char* path) {
  if (!path || !*path) return false;
  const std::string resolved = plat::ResolveFileName(without_trailing_separator(path));
  const int fd = open(resolved.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    plat::SetLastErrorFromErrno();
    return false;
  }
  if (!remove_entries(fd)) return false;
  if (rmdir(resolved.c_str()) == 0) return true;
  plat::SetLastErrorFromErrno();
  return false;
}

}  // namespace dravo
