#pragma once
// Builds the expected bytes of object streams: little-endian int32 values, texts, and the
// common pieces (header, string, current and legacy factory references).
#include <cstdint>
#include <string>

namespace kite_test {

class StreamBytes {
 public:
  StreamBytes& i32(int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>(bits >> (8 * i)));
    return *this;
  }
  StreamBytes& raw(const std::string& text) {
    bytes_ += text;
    return *this;
  }
  StreamBytes& header(int32_t flags = 2) { return raw("dravo::io::Stream").i32(flags); }
  StreamBytes& str(const std::string& text) { return i32(static_cast<int32_t>(text.size())).raw(text); }
  // First naming of a factory in a stream with header, and in a legacy stream.
  StreamBytes& new_factory(const std::string& name) { return i32(0).str(name); }
  StreamBytes& legacy_new_factory(const std::string& name) { return str(name); }
  StreamBytes& legacy_known_factory(int32_t id) { return i32(0).i32(id); }
  const std::string& bytes() const { return bytes_; }
  operator const std::string&() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace kite_test
