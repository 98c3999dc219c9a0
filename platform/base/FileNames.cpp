#include "platform/base/FileNames.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/base/FolderEntries.h"

namespace plat {
namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals part ignoring ASCII case; empty when none.
std::string FindEntry(const std::string& folder, const std::string& part) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::string();
  std::string found;
  ForEachEntryName(fd, [&](const char* name) {
    if (strcasecmp(name, part.c_str()) != 0) return true;
    found = name;
    return false;
  });
  close(fd);
  return found;
}

}  // namespace

std::string ToSlashes(std::string name) {
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  return name;
}

std::string ResolveFileName(const std::string& name) {
  const std::string slashed = ToSlashes(name);
  if (slashed.empty() || Exists(slashed)) return slashed;

  // Mostly a file about to be made in a folder that is there as written: one look at that
  // folder, not one at every part of the path on the way.
  const size_t slash = slashed.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    const std::string folder = slashed.substr(0, slash);
    const std::string last = slashed.substr(slash + 1);
    if (!last.empty() && last != "." && last != ".." && Exists(folder)) {
      const std::string entry = FindEntry(folder, last);
      return folder + "/" + (entry.empty() ? last : entry);
    }
  }

  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= slashed.size()) {
    size_t next = slashed.find('/', i);
    if (next == std::string::npos) next = slashed.size();
    parts.push_back(slashed.substr(i, next - i));
    i = next + 1;
  }
  std::string built;
  for (size_t k = 0; k < parts.size(); ++k) {
    const std::string& part = parts[k];
    const std::string prefix = k == 0 ? std::string() : built + "/";
    if (part.empty() || part == "." || part == "..") {
      built = prefix + part;
      continue;
    }
    const std::string exact = prefix + part;
    if (Exists(exact)) {
      built = exact;
      continue;
    }
    const std::string entry = FindEntry(k == 0 ? std::string() : (built.empty() ? "/" : built), part);
    if (entry.empty()) {
      // Nothing matches from here on: keep the caller's spelling for the rest.
      for (size_t r = k; r < parts.size(); ++r) {
        built += (r == 0 ? "" : "/") + parts[r];
      }
      return built;
    }
    built = prefix + entry;
  }
  return built;
}

}  // namespace plat
