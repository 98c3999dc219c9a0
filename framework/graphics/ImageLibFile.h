#pragma once
// An image file opened for reading through the file layer, closed when it goes; the readers
// bound every size from the file by the bytes that remain.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/graphics/PakFileApi.h"

namespace ImageLib {

class ImageFileReader {
 public:
  explicit ImageFileReader(const std::string& name) : file_(PakOpenFile(name, "rb")) {
    if (file_) size_ = PakFileSize(file_);
  }
  ~ImageFileReader() {
    if (file_) PakCloseFile(file_);
  }
  ImageFileReader(const ImageFileReader&) = delete;
  ImageFileReader& operator=(const ImageFileReader&) = delete;

  bool ok() const { return file_ != nullptr && size_ >= 0; }
  PakFile* file() const { return file_; }
  int64_t size() const { return size_; }
  int64_t Remaining() const {
    const int64_t pos = PakTellFile(file_);
    return pos < 0 || pos > size_ ? 0 : size_ - pos;
  }
  bool Read(void* buffer, size_t n) { return PakReadFile(buffer, 1, n, file_) == n; }
  bool U8(uint8_t& v) { return Read(&v, 1); }
  bool U16(uint16_t& v) {
    uint8_t b[2];
    if (!Read(b, 2)) return false;
    v = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
  }

 private:
  PakFile* file_;
  int64_t size_ = -1;
};

}  // namespace ImageLib
