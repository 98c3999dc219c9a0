#pragma once
// The chunk walk of a RIFF/WAVE file up to its "data" chunk, for sound buffers, the sound
// cache and WAV music streams. Besides "fmt " it knows the cache's two chunks: "dep " (the
// decoded source's name and last-write time) and "xor " (the byte the PCM is XORed with).
// Chunks may come in any order and unknown ones are skipped. The zero pad byte after a chunk of
// odd size is skipped when it is there (the cache writes none). Every length is bounded by the
// bytes that are left.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio/PcmVoice.h"

namespace plat {

// What the walk reads from: a file of the pack layer, or bytes in memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The bytes read, fewer at the end.
  virtual size_t Read(void* out, size_t bytes) = 0;
  virtual bool Seek(uint64_t position) = 0;
  virtual uint64_t Tell() = 0;
  virtual uint64_t Size() = 0;
};

class MemorySource final : public ByteSource {
 public:
  MemorySource(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}
  size_t Read(void* out, size_t bytes) override;
  bool Seek(uint64_t position) override;
  uint64_t Tell() override { return pos_; }
  uint64_t Size() override { return size_; }

 private:
  const uint8_t* data_;  // borrowed
  size_t size_;
  size_t pos_ = 0;
};

struct WavInfo {
  PcmFormat format;  // 1 channel, 16 bits, 22050 Hz until a "fmt " chunk says otherwise
  uint8_t xor_byte = 0;
  bool has_dep = false;
  std::string dep_name;
  uint64_t dep_time = 0;  // a FILETIME: low 32 bits first in the file
  uint32_t data_size = 0;
};

// Reads up to the start of the "data" chunk's bytes, where it leaves the source. False for a
// file that is not RIFF/WAVE, ends before "data", has a format tag other than 1 or a "fmt "
// chunk shorter than 16 bytes, a stored name over 255 bytes, or a chunk or "data" longer than
// what is left.
[[nodiscard]] bool ReadWavHeader(ByteSource& source, WavInfo* info);

}  // namespace plat
