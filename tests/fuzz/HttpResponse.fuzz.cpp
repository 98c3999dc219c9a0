// The HTTP response reader on arbitrary bytes, whole and split at a point the input chooses:
// both must read the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/common/HttpResponseReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const size_t length = size - 1;
  const size_t split = length == 0 ? 0 : data[0] % (length + 1);
  Kite::HttpResponseReader whole, split_reader;
  whole.Feed(bytes, length);
  split_reader.Feed(bytes, split);
  split_reader.Feed(bytes + split, length - split);
  if (whole.Content() != split_reader.Content() || whole.GetStatus() != split_reader.GetStatus() ||
      whole.IsFinished() != split_reader.IsFinished())
    std::abort();
  return 0;
}
