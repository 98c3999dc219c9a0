#pragma once
// Compares 32-bit ARGB pixels (0xAARRGGBB) with a golden PNG. With KITE_UPDATE_GOLDEN=1 in the
// environment the golden file is (re)written instead. A failing comparison writes the actual
// picture and a diff (differing pixels red over a dimmed copy of the expected picture) to
// golden-diff/ under the working folder. Link PNG::PNG.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace kite_test {

inline bool WriteArgbPng(const std::string& path, const uint32_t* argb, int width, int height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB words in little-endian memory
  return png_image_write_to_file(&image, path.c_str(), 0, argb, width * 4, nullptr) != 0;
}

inline bool ReadArgbPng(const std::string& path, std::vector<uint32_t>& argb, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_BGRA;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  argb.assign(static_cast<size_t>(width) * height, 0);
  if (!png_image_finish_read(&image, nullptr, argb.data(), width * 4, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

// `expectedDir` is the test's expected/ folder, `name` the file name without ".png".
inline ::testing::AssertionResult MatchesGolden(const std::string& expectedDir, const std::string& name,
                                                const uint32_t* argb, int width, int height) {
  std::string path = expectedDir + "/" + name + ".png";
  const char* update = std::getenv("KITE_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    if (!WriteArgbPng(path, argb, width, height)) return ::testing::AssertionFailure() << "cannot write " << path;
    return ::testing::AssertionSuccess();
  }
  std::vector<uint32_t> expected;
  int expectedWidth = 0, expectedHeight = 0;
  if (!ReadArgbPng(path, expected, expectedWidth, expectedHeight))
    return ::testing::AssertionFailure() << "no golden image " << path << " (KITE_UPDATE_GOLDEN=1 writes it)";

  size_t count = static_cast<size_t>(width) * height;
  size_t differing = 0;
  std::vector<uint32_t> diff(count);
  bool sameSize = expectedWidth == width && expectedHeight == height;
  for (size_t i = 0; i < count; ++i) {
    uint32_t want = sameSize ? expected[i] : 0;
    if (!sameSize || want != argb[i]) {
      ++differing;
      diff[i] = 0xFFFF0000;
    } else {
      uint32_t grey = (((want >> 16) & 0xFF) + ((want >> 8) & 0xFF) + (want & 0xFF)) / 6;
      diff[i] = 0xFF000000 | (grey << 16) | (grey << 8) | grey;
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();

  mkdir("golden-diff", 0755);
  std::string actualPath = "golden-diff/" + name + ".actual.png";
  std::string diffPath = "golden-diff/" + name + ".diff.png";
  WriteArgbPng(actualPath, argb, width, height);
  WriteArgbPng(diffPath, diff.data(), width, height);
  auto failure = ::testing::AssertionFailure();
  if (!sameSize)
    failure << "size " << width << "x" << height << " differs from the golden " << expectedWidth << "x"
            << expectedHeight << "; ";
  return failure << differing << " pixels differ from " << path << "; see " << diffPath << " and " << actualPath;
}

}  // namespace kite_test
