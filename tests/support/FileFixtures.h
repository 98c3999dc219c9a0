#pragma once
// Writing small files and working inside a temporary folder that is the current folder for
// the life of the fixture (the file layer resolves relative names against it).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/TempDir.h"

namespace kite_test {

inline void MakeDirs(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
  }
}

inline bool WriteFile(const std::string& path, const std::string& bytes) {
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) MakeDirs(path.substr(0, slash));
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // Unbuffered: the bytes go in one write, and no buffer is taken from the heap (the fuzz
  // targets call this for every input, and a sanitizer's heap makes each one dear).
  std::setvbuf(f, nullptr, _IONBF, 0);
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// The whole file, or nothing when it cannot be opened.
inline std::string ReadFileBytes(const std::string& path) {
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::setvbuf(f, nullptr, _IONBF, 0);  // read straight into buf, as WriteFile writes
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

class InTempFolder {
 public:
  InTempFolder() {
    char buf[4096];
    if (getcwd(buf, sizeof buf)) old_ = buf;
    if (chdir(dir_.path().c_str()) != 0) std::perror("chdir");
  }
  ~InTempFolder() {
    if (!old_.empty() && chdir(old_.c_str()) != 0) std::perror("chdir");
  }
  const std::string& path() const { return dir_.path(); }

 private:
  TempDir dir_;
  std::string old_;
};

}  // namespace kite_test
