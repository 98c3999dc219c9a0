/*
 * Turns an image name into pixels by trying the readers in a table, picked by extension. The
 * colour file and its alpha mask go through the same search, and the two results are then merged
 * into one image. A missing mask is no error; null comes back only when neither loads.
 */
#include <strings.h>

#include "framework/graphics/ImageLib.h"

namespace ImageLib {

thread_local uint32_t gAlphaComposeColor = 0xFFFFFF;
// 8192 x 8192 pixels exactly, or 256 MiB at four bytes each.
uint64_t gMaxImagePixels = uint64_t(1) << 26;

namespace {

using Reader = std::unique_ptr<Image> (*)(const std::string&);

struct Format {
  const char* extension;
  Reader read;
};

const Format kFormats[] = {
    {".tga", GetTGAImage}, {".jpg", GetJPEGImage},     {".png", GetPNGImage},
    {".gif", GetGIFImage}, {".j2k", GetJPEG2000Image}, {".jp2", GetJPEG2000Image},
};

std::unique_ptr<Image> LoadColorImage(const std::string& name) {
  const size_t dot = name.rfind('.');
  const size_t sep = name.find_last_of("/\\");
  // A dot in a directory does not count: "a.b/c" has no extension.
  const bool has_ext = dot != std::string::npos && (sep == std::string::npos || dot > sep);
  const std::string base = has_ext ? name.substr(0, dot) : name;
  const std::string ext = has_ext ? name.substr(dot) : std::string();
  for (const Format& f : kFormats) {
    if (!ext.empty() && strcasecmp(ext.c_str(), f.extension) != 0) continue;
    // A file that fails to decode also moves a bare name on to the next format.
    if (auto image = f.read(base + f.extension)) return image;
  }
  return nullptr;
}

std::unique_ptr<Image> LoadAlphaImage(const std::string& name) {
  const size_t sep = name.find_last_of("/\\");
  const size_t file_start = sep == std::string::npos ? 0 : sep + 1;
  std::string prefixed = name;
  prefixed.insert(file_start, "_");
  if (auto alpha = LoadColorImage(prefixed)) return alpha;
  // Helps bare names only: "a.png_" matches no format.
  return LoadColorImage(name + "_");
}

}  // namespace

std::unique_ptr<Image> LoadImageFile(const std::string& name, bool look_for_alpha) {
  std::unique_ptr<Image> color = LoadColorImage(name);
  std::unique_ptr<Image> alpha = look_for_alpha ? LoadAlphaImage(name) : nullptr;
  if (color && alpha) {
    // A mask of another size is ignored, leaving the colour file's own alpha.
    if (alpha->width == color->width && alpha->height == color->height) {
      for (size_t i = 0; i < color->bits.size(); ++i) {
        color->bits[i] = (color->bits[i] & 0x00FFFFFFu) | ((alpha->bits[i] & 0xFF) << 24);
      }
    }
    return color;
  }
  if (alpha) {
    // With the default colour, mask pixel 0xFF000080 becomes 0x80FFFFFF.
    for (uint32_t& p : alpha->bits) p = ((p & 0xFF) << 24) | (gAlphaComposeColor & 0x00FFFFFFu);
    return alpha;
  }
  return color;
}

std::unique_ptr<Image> GetJPEG2000Image(const std::string&) { return nullptr; }

bool LoadJpeg2000Codec() { return false; }

void FreeJpeg2000Codec() {}

}  // namespace ImageLib
