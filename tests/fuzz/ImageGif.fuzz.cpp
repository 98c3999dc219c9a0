// The GIF reader on arbitrary bytes.
#include "tests/fuzz/ImageReader.fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return kite_fuzz::FuzzImageReader(data, size, ".gif", ImageLib::GetGIFImage);
}
