/*
 * Finds the folders the program works with and makes or checks them. The data and configuration
 * homes come from the XDG variables or the user's home; the per-instance runtime folder is named
 * by a hash of the resolved data home. Folder strings built here end in "/", which lets the later
 * tests compare them as plain prefixes. The environment is read afresh at each call, and only the
 * module path override is kept as shared state, under its own lock.
 */
#include "platform/base/Paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/base/PlayerFolders.h"

namespace plat {
namespace {

std::mutex& OverrideLock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

// Empty means that no override is set, so SetModulePathOverride("") brings back the real path.
std::string& ModuleOverride() {
  static std::string* s = new std::string;
  return *s;
}

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// A relative HOME names a different folder after every change of the working folder (the
// program enters its own at start), so it is ignored as the XDG rules ignore relative values.
std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

// An unset, empty or relative variable falls back to the folder under the home.
std::string EnvFolder(const char* name, const char* fallback_under_home) {
  if (const char* v = std::getenv(name); v && *v == '/') return WithSlash(v);
  return WithSlash(HomeFolder() + "/" + fallback_under_home);
}

// The path with every link and "." or ".." resolved as far as it exists, the rest (a home not
// made yet) kept as written.
std::string ResolvedAsFarAsItExists(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::string rest;
  char buf[PATH_MAX + 1];
  // Each round moves the last part from path to rest. If only /home/user exists of
  // /home/user/.local/share, rest grows to "/share", then "/.local/share", and is added to the
  // resolved /home/user. The result stays the same once those folders are made as plain ones.
  for (;;) {
    if (realpath(path.c_str(), buf)) return std::string(buf) + rest;
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return path + rest;
    rest = path.substr(slash) + rest;
    path.resize(slash);
  }
}

// FNV-1a: a short, stable name for a path.
std::string NameOf(const std::string& path) {
  uint64_t hash = 14695981039346656037ull;
  for (const char c : path) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  // 16 hex digits and the terminator. The name becomes part of a folder name, so a change to the
  // hash or format makes running copies of the program look in different folders.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace

std::string ModulePath() {
  {
    std::lock_guard<std::mutex> lock(OverrideLock());
    if (!ModuleOverride().empty()) return ModuleOverride();
  }
  char buf[PATH_MAX + 1];
  const ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
  if (n <= 0) return std::string();
  // readlink writes no terminator, so the length must come from n.
  return std::string(buf, static_cast<size_t>(n));
}

std::string ModuleFolder() {
  const std::string path = ModulePath();
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

void SetModulePathOverride(const std::string& path) {
  std::lock_guard<std::mutex> lock(OverrideLock());
  ModuleOverride() = path;
}

std::string TempFolder() {
  if (const char* v = std::getenv("TMPDIR"); v && *v == '/') return WithSlash(v);
  return "/tmp/";
}

std::string DataHome() { return EnvFolder("XDG_DATA_HOME", ".local/share"); }

std::string ConfigHome() { return EnvFolder("XDG_CONFIG_HOME", ".config"); }

std::string RuntimeFolder() {
  if (const char* v = std::getenv("XDG_RUNTIME_DIR"); v && *v == '/') {
    std::string folder = WithSlash(v);
    // MakePrivateFolder makes just the last level, so the parents are made first. If the folder
    // fails the check, the one under TempFolder is tried.
    if (MakeDirectories(folder.substr(0, folder.size() - 1), true) && MakePrivateFolder(folder)) return folder;
  }
  // The user id keeps users who share the temporary folder apart.
  const std::string folder = TempFolder() + "vindels-" + std::to_string(getuid()) + "/";
  return MakePrivateFolder(folder) ? folder : std::string();
}

// Resolving first gives one name to a data home reached through different links or spellings.
std::string InstanceName() { return NameOf(ResolvedAsFarAsItExists(DataHome())); }

std::string InstanceFolder() {
  const std::string runtime = RuntimeFolder();
  if (runtime.empty()) return std::string();
  const std::string folder = runtime + "home-" + InstanceName() + "/";
  return MakePrivateFolder(folder) ? folder : std::string();
}

bool MakePrivateFolder(const std::string& path) {
  // With a trailing slash lstat would follow a link at the name; without it, a link is seen as a
  // link and refused.
  std::string folder = path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // The result is ignored because the folder may exist already; the check below decides. A mode of
  // 0755 leaves 055 under the mask and is refused, 0700 passes.
  mkdir(folder.c_str(), 0700);
  struct stat st;
  return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

bool IsInPlayerFolders(const std::string& path) {
  if (path.empty()) return false;
  char buf[PATH_MAX + 1];
  // The homes first: where neither is there yet, nothing is in them, and the file's folder
  // (looked up at every read) needs no resolving.
  std::string roots[2];
  bool any = false;
  const std::string homes[2] = {DataHome(), ConfigHome()};
  for (int i = 0; i < 2; ++i) {
    // One look for a home not made yet (as in a first run), not one at each part of its path.
    struct stat st;
    if (stat(homes[i].c_str(), &st) != 0 || !realpath(homes[i].c_str(), buf)) continue;
    roots[i] = WithSlash(buf);
    any = true;
  }
  if (!any) return false;
  const std::string absolute = path[0] == '/' ? path : CurrentFolder() + path;
  const size_t slash = absolute.find_last_of('/');
  // Only the containing folder is resolved, so the file itself need not exist, and a link in its
  // last part is not followed. For a file directly under the root the folder is "/", not an empty
  // string.
  if (!realpath(absolute.substr(0, slash == 0 ? 1 : slash).c_str(), buf)) return false;
  const std::string folder = WithSlash(buf);
  for (const std::string& root : roots) {
    // The closing slashes keep /home/user/.config-old/ from matching /home/user/.config/.
    if (!root.empty() && folder.compare(0, root.size(), root) == 0) return true;
  }
  return false;
}

// Compares text alone, without resolving links or "..", so it also answers when neither the home
// nor the file exists yet.
bool IsNamedInPlayerFolders(const std::string& path) {
  if (path.empty()) return false;
  const std::string absolute = path[0] == '/' ? path : CurrentFolder() + path;
  for (const std::string& home : {DataHome(), ConfigHome()}) {
    if (absolute.compare(0, home.size(), home) == 0) return true;
  }
  return false;
}

// Returns a descriptor that the caller must close, or -1. The home itself may be reached through
// links; below it the path is walked one part at a time.
int OpenPlayerFolder(const std::string& folder) {
  if (folder.empty()) return -1;
  const std::string absolute = WithSlash(folder[0] == '/' ? folder : CurrentFolder() + folder);
  for (const std::string& home : {DataHome(), ConfigHome()}) {
    if (absolute.compare(0, home.size(), home) != 0) continue;
    int fd = open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (size_t begin = home.size(); fd >= 0 && begin < absolute.size();) {
      const size_t slash = absolute.find('/', begin);
      const std::string part = absolute.substr(begin, slash - begin);
      begin = slash + 1;
      if (part.empty() || part == ".") continue;
      // Each part is opened relative to the folder before it, so that folder is closed only
      // afterwards. A link or ".." gives -1, which ends the walk.
      const int next = part == ".." ? -1 : openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      close(fd);
      fd = next;
    }
    if (fd >= 0) return fd;
  }
  return -1;
}

std::string CurrentFolder() {
  char buf[PATH_MAX + 1];
  if (!getcwd(buf, sizeof buf)) return "./";
  return WithSlash(buf);
}

// The mode, less the umask, applies to newly made folders only; existing ones keep theirs. An
// empty path succeeds with nothing made.
bool MakeDirectories(const std::string& path, bool private_mode) {
  const mode_t mode = private_mode ? 0700 : 0755;
  std::string built;
  size_t i = 0;
  if (!path.empty() && path[0] == '/') {
    built = "/";
    i = 1;
  }
  while (i <= path.size()) {
    size_t next = path.find('/', i);
    if (next == std::string::npos) next = path.size();
    const std::string part = path.substr(i, next - i);
    if (!part.empty()) {
      if (!built.empty() && built.back() != '/') built += '/';
      built += part;
      // These stay in the built path but are neither made nor checked: "a/../b" makes "a", then
      // "a/../b".
      if (part != "." && part != "..") {
        struct stat st;
        if (stat(built.c_str(), &st) != 0) {
          // EEXIST covers a folder that another process made between the stat and the mkdir.
          if (mkdir(built.c_str(), mode) != 0 && errno != EEXIST) return false;
        } else if (!S_ISDIR(st.st_mode)) {
          return false;
        }
      }
    }
    i = next + 1;
  }
  return true;
}

}  // namespace plat
