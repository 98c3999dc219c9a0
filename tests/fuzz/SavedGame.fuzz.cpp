// The saved game on arbitrary bytes, read into a fresh game of the fuzz world: a file the
// reader accepts writes out, and what it writes reads back and writes out the same again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "LevelWorld.h"
#include "game/rules/GameSave.h"

namespace {

using dravo::vindels::Game;

// The bytes the game read from the input write out; empty when the reader refused them.
std::string read_and_write(const std::string& data) {
  level_fuzz::World& world = level_fuzz::world();
  Game game("adventure", world.presentation, world.folder.path() + "/levels.xml");
  std::stringbuf bytes(data, std::ios_base::in | std::ios_base::binary);
  dravo::io::IStream in(&bytes);
  in.set_exceptions(0);
  bool read = false;
  try {
    in.read_header();
    read = in.readable() && read_game(in, game) && in.readable();
  } catch (const std::exception&) {
    read = false;
  }
  std::string written;
  if (read) written = level_fuzz::write_out([&](dravo::io::OStream& out) { write_game(out, game); });
  game.clear_current_level();
  return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string first = read_and_write(std::string(reinterpret_cast<const char*>(data), size));
  if (first.empty()) return 0;
  if (read_and_write(first) != first) std::abort();
  return 0;
}
