// The current-level record on arbitrary bytes, through every kind the factory makes: a record
// the reader accepts writes out and reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>

#include "LevelWorld.h"

namespace {

using namespace dravo::vindels;

std::unique_ptr<Level> read_in(const std::string& data) {
  std::stringbuf bytes(data, std::ios_base::in | std::ios_base::binary);
  dravo::io::IStream in(&bytes);
  in.set_exceptions(0);
  try {
    in.read_header();
    std::unique_ptr<Level> level = read_current_level(in, level_fuzz::world().game);
    return in.readable() ? std::move(level) : nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::unique_ptr<Level> first = read_in(std::string(reinterpret_cast<const char*>(data), size));
  if (!first) return 0;
  const std::string written =
      level_fuzz::write_out([&](dravo::io::OStream& out) { write_current_level(out, first.get()); });
  const std::unique_ptr<Level> again = read_in(written);
  if (!again) std::abort();
  if (level_fuzz::write_out([&](dravo::io::OStream& out) { write_current_level(out, again.get()); }) != written) {
    std::abort();
  }
  return 0;
}
