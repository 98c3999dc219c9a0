#include "platform/base/FileNames.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <vector>

namespace plat {
namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals part ignoring ASCII case; empty when none.
std::string FindEntry(const std::string& folder, const std::string& part) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return std::string();
  std::string found;
  while (const dirent* e = readdir(dir)) {
    if (strcasecmp(e->d_name, part.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  closedir(dir);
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
