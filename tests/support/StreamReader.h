#pragma once
// An object stream reading bytes held in memory, its header read at once (which throws on a bad
// header when the exceptions ask for it).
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

}  // namespace kite_test
