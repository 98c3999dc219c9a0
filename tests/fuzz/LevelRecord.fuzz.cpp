// The level's data (version and base part) on arbitrary bytes, read into a level of a test
// kind that has no part of its own: what the reader accepts writes out and reads back to the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>

#include "LevelWorld.h"

namespace {

using namespace dravo::vindels;

std::unique_ptr<Level> read_in(const std::string& data) {
  static const LevelRecord record = [] {
    LevelRecord r;
    r.location = "kinds";
    r.index = 0;
    r.turns_to_ill = 10;
    r.dead_limit = 5;
    return r;
  }();
  auto level = std::make_unique<rules_test::TestKind>(level_fuzz::world().game, record);
  std::stringbuf bytes(data, std::ios_base::in | std::ios_base::binary);
  dravo::io::IStream in(&bytes);
  in.set_exceptions(0);
  try {
    in.read_header();
    level->load_data(in);
  } catch (const std::exception&) {
    return nullptr;
  }
  return in.readable() ? std::move(level) : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::unique_ptr<Level> first = read_in(std::string(reinterpret_cast<const char*>(data), size));
  if (!first) return 0;
  const std::string written = level_fuzz::write_out([&](dravo::io::OStream& out) { first->save_data(out); });
  const std::unique_ptr<Level> again = read_in(written);
  if (!again || level_fuzz::write_out([&](dravo::io::OStream& out) { again->save_data(out); }) != written) {
    std::abort();
  }
  return 0;
}
