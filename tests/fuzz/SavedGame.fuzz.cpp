// The saved game on arbitrary bytes, read into the fuzz world's game: a file the reader accepts
// writes out, and what it writes reads back and writes out the same again.
//
// The game is made once (making one parses the levels file three times, which would cost more
// than the read itself); before each read it is brought back to a new game's state by reading
// what a new game writes, since the reader replaces every field the file holds.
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

bool read_into(const std::string& data, Game& game) {
  std::stringbuf bytes(data, std::ios_base::in | std::ios_base::binary);
  dravo::io::IStream in(&bytes);
  in.set_exceptions(0);
  try {
    in.read_header();
    return in.readable() && read_game(in, game) && in.readable();
  } catch (const std::exception&) {
    return false;
  }
}

// The bytes the game read from the input write out; empty when the reader refused them.
std::string read_and_write(const std::string& data) {
  Game& game = level_fuzz::world().game;
  static const std::string fresh = level_fuzz::write_out([&](dravo::io::OStream& out) { write_game(out, game); });
  if (!read_into(fresh, game)) std::abort();
  std::string written;
  if (read_into(data, game)) {
    written = level_fuzz::write_out([&](dravo::io::OStream& out) { write_game(out, game); });
  }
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
