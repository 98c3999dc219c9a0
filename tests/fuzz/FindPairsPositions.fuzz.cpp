// The find-pairs readers on arbitrary bytes: a positions file, then a spot grid and its logic
// as the level saves them. What they accept is whole, and writes out and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>

#include "dravo/stream.h"
#include "game/rules/FindPairsLogic.h"
#include "game/rules/FindPairsSkin.h"

namespace {

using namespace dravo::vindels;

struct Records {
  SpotPositionMap positions;
  FindPairsSpotGrid grid;
  FindPairsLogic logic{grid};
};

std::string write_out(const Records& r) {
  std::stringbuf bytes(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
  dravo::io::OStream out(&bytes);
  out.write_header();
  write_spot_positions(out, r.positions);
  write_spot_grid(out, r.grid);
  write_find_pairs_logic(out, r.logic);
  return bytes.str();
}

bool read_in(const std::string& data, Records& r) {
  std::stringbuf bytes(data, std::ios_base::in | std::ios_base::binary);
  dravo::io::IStream in(&bytes);
  in.set_exceptions(0);
  try {
    in.read_header();
    read_spot_positions(in, r.positions);
    read_spot_grid(in, r.grid);
    read_find_pairs_logic(in, r.logic);
  } catch (const std::exception&) {
    return false;
  }
  return in.readable();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Records first;
  if (!read_in(std::string(reinterpret_cast<const char*>(data), size), first)) return 0;
  if (static_cast<int64_t>(first.grid.spots().size()) != int64_t{first.grid.width()} * first.grid.height())
    std::abort();
  const std::string written = write_out(first);
  Records again;
  if (!read_in(written, again) || write_out(again) != written) std::abort();
  return 0;
}
