#pragma once
// One image reader on arbitrary bytes: it gives none or an image whose pixel array matches
// its size. Images are kept to a million pixels so that the runs stay quick.
#include <cstdlib>

#include "framework/graphics/ImageLib.h"
#include "tests/fuzz/FuzzInputFile.h"

namespace kite_fuzz {

template <typename Reader>
int FuzzImageReader(const uint8_t* data, size_t size, const char* extension, Reader read) {
  ImageLib::gMaxImagePixels = 1 << 20;
  const std::string path = WriteInputFile(data, size, extension);
  std::unique_ptr<ImageLib::Image> image = read(path);
  if (image && image->bits.size() != size_t(image->width) * size_t(image->height)) std::abort();
  return 0;
}

}  // namespace kite_fuzz
