// The map-file reader on arbitrary bytes, then its annotation of a report made of the same
// bytes: neither may read out of bounds or loop.
#include "framework/common/MapFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Kite::MapFile map;
  map.Read(text);
  std::string report = text;
  map.Annotate(&report);
  return 0;
}
