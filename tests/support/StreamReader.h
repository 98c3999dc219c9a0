#pragma once
// An object stream reading bytes held in memory, its header read at once (which throws on a bad
// header when the exceptions ask for it), and the bytes an object stream with header holds
// after a write.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "dravo/stream.h"

namespace kite_test {

struct StreamReader {
  explicit StreamReader(const std::string& data, uint32_t exceptions = dravo::io::Stream::kDefaultExceptions)
      : bytes(data, std::ios_base::in | std::ios_base::binary), in(&bytes) {
    in.set_exceptions(exceptions);
    in.read_header();
  }
  std::stringbuf bytes;
  dravo::io::IStream in;
};

// The header, then what the callable writes to the stream; the stream must stay good.
template <class Write>
std::string Written(Write write) {
  std::stringbuf bytes(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
  dravo::io::OStream out(&bytes);
  out.write_header();
  write(out);
  EXPECT_TRUE(out.good());
  return bytes.str();
}

}  // namespace kite_test
