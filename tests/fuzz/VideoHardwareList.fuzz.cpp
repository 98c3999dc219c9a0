// The video card lists ("vhw.dat", "vhwb.dat") on arbitrary bytes: the reader never reads past
// its buffers, whatever the lines' lengths, blanks and zero bytes, and an empty description
// matches nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "framework/graphics/D3DTester.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "r");
  if (!file) return 0;
  Kite::D3DTester::MatchVideoHardwareFile(file, "NVIDIA GeForce2 MX/AGP/SSE2");
  std::rewind(file);
  const bool empty = Kite::D3DTester::MatchVideoHardwareFile(file, "");
  std::fclose(file);
  if (empty) std::abort();
  return 0;
}
