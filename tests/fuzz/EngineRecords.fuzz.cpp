// The born-ice and butterfly records on arbitrary bytes: the first byte picks the record; a
// record the reader accepts writes out and reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "dravo/stream.h"
#include "game/rules/BornIceManager.h"
#include "game/rules/ButterflyManager.h"

namespace {

using dravo::vindels::BornIceManager;
using dravo::vindels::ButterflyState;

// The writer is passed in, so one helper serves both record types.
template <class Value, class Write>
std::string write_out(const Value& value, Write write) {
  std::stringbuf bytes(std::ios_base::out | std::ios_base::binary);
  dravo::io::OStream out(&bytes);
  write(out, value);
  return bytes.str();
}

// Acceptance needs both the reader's own true result and a stream still readable afterwards.
template <class Value, class Read>
bool read_in(const std::string& data, Value& value, Read read) {
  std::stringbuf bytes(data, std::ios_base::in | std::ios_base::binary);
  dravo::io::IStream in(&bytes);
  in.set_exceptions(0);
  return read(in, value) && in.readable();
}

// Value appears in no parameter, so callers must name it, while Read and Write are deduced.
// Refused input returns quietly; once a value is accepted, failing to read back its own output, or
// writing it differently the second time, aborts.
template <class Value, class Read, class Write>
void round_trip(const std::string& data, Read read, Write write) {
  Value value;
  if (!read_in(data, value, read)) return;
  const std::string written = write_out(value, write);
  Value again;
  if (!read_in(written, again, read) || write_out(again, write) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The early return for size 0 keeps size - 1 from wrapping to a huge length. A single byte gives
  // an empty record, which still goes to the reader.
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Only the lowest bit chooses: 0x03 goes to the born-ice sources, 0x02 to the butterfly state.
  if (data[0] & 1) {
    round_trip<std::vector<BornIceManager::Source>>(bytes, dravo::vindels::read_born_ice_sources,
                                                    dravo::vindels::write_born_ice_sources);
  } else {
    round_trip<ButterflyState>(bytes, dravo::vindels::read_butterfly_state, dravo::vindels::write_butterfly_state);
  }
  return 0;
}
