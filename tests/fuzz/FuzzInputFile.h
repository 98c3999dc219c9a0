#pragma once
// The readers under fuzzing read files by name, so each input is written to one file of this
// process under the temporary folder first.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/base/Paths.h"

namespace kite_fuzz {

inline std::string WriteInputFile(const uint8_t* data, size_t size, const char* extension) {
  const std::string path =
      plat::TempFolder() + "kite-fuzz-" + std::to_string(static_cast<long long>(getpid())) + extension;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return path;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  return path;
}

}  // namespace kite_fuzz
