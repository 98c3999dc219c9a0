#include "framework/graphics/PakNames.h"

#include <strings.h>

#include <vector>

#include "platform/base/Paths.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// An absolute name inside the current folder loses that folder's part.
std::string StripCurrentFolder(const std::string& name) {
  const std::string cwd = plat::CurrentFolder();  // ends with "/"
  if (cwd.size() < 2 || name.size() <= cwd.size()) return name;
  for (size_t i = 0; i < cwd.size(); ++i) {
    const char a = name[i];
    const char b = cwd[i];
    if (IsSeparator(a) && IsSeparator(b)) continue;
    if (strncasecmp(&a, &b, 1) != 0) return name;
  }
  return name.substr(cwd.size());
}

}  // namespace

std::string PakUpperCase(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

std::string PakNormalizeName(const std::string& name) {
  const std::string stripped = StripCurrentFolder(name);
  const bool leading = !stripped.empty() && IsSeparator(stripped.front());
  const bool trailing = stripped.size() > 1 && IsSeparator(stripped.back());

  std::vector<std::string> parts;
  bool first = true;  // the next component is the very start of the name
  size_t i = 0;
  while (i < stripped.size()) {
    if (IsSeparator(stripped[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < stripped.size() && !IsSeparator(stripped[end])) ++end;
    std::string part = stripped.substr(i, end - i);
    i = end;
    if (part == ".." && !(first && !leading)) {
      // "A\..\C" is "C"; a ".." at the very start of a relative name stays.
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.push_back(part);
    }
    first = false;
  }

  std::string out = leading ? "\\" : "";
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) out += '\\';
    out += parts[k];
  }
  if (trailing && !parts.empty()) out += '\\';
  return out;
}

std::string PakRecordKey(const std::string& name) { return PakUpperCase(PakNormalizeName(name)); }
