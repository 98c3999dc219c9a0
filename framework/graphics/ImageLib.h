#pragma once
// Image files to plain 32-bit pixel arrays and back. Files are read through the file layer
// (so they may lie in the pack); saved files are written whole (temporary file, then rename).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/PixelBuffer.h"

namespace ImageLib {

// Pixels row by row from the top, each 0xAARRGGBB.
class Image {
 public:
  Image() = default;
  // All pixels zero.
  Image(int w, int h) : width(w), height(h), bits(static_cast<size_t>(w) * static_cast<size_t>(h)) {}
  // Pixels of any value, for a reader that writes every one of them right after.
  Image(int w, int h, PixelBuffer::Unzeroed unzeroed)
      : width(w), height(h), bits(static_cast<size_t>(w) * static_cast<size_t>(h), unzeroed) {}
  virtual ~Image() = default;

  int width = 0;
  int height = 0;
  PixelBuffer bits;
};

// The RGB given to images that come only as an alpha mask (0xFFFFFF unless a caller sets it
// around one load). One per thread: loads on two threads each set their own.
extern thread_local uint32_t gAlphaComposeColor;

// The largest image any reader accepts, in pixels (64 Mi unless a test lowers it); bigger
// files are refused.
extern uint64_t gMaxImagePixels;

// Tries the name's own extension, or without one ".tga", ".jpg", ".png", ".gif", ".j2k",
// ".jp2" in turn. With look_for_alpha, a companion file named with a leading "_" (or, for a
// name without extension, a trailing "_") gives the alpha channel from its blue bytes.
std::unique_ptr<Image> LoadImageFile(const std::string& name, bool look_for_alpha = true);

std::unique_ptr<Image> GetTGAImage(const std::string& name);
std::unique_ptr<Image> GetGIFImage(const std::string& name);
std::unique_ptr<Image> GetPNGImage(const std::string& name);
std::unique_ptr<Image> GetJPEGImage(const std::string& name);
// How often the JPEG reader has refilled its input, for tests that bound its work.
extern std::atomic<uint64_t> gJpegInputRefills;
std::unique_ptr<Image> GetJPEG2000Image(const std::string& name);

// 8 bits per channel RGBA.
bool SavePng(const std::string& name, const Image& image);
// Quality 80, RGB.
bool SaveJpeg(const std::string& name, const Image& image);

// The optional JPEG 2000 codec. It is not part of this build: loading reports it missing,
// which is no error, and JPEG 2000 files then do not load.
bool LoadJpeg2000Codec();
void FreeJpeg2000Codec();

}  // namespace ImageLib
