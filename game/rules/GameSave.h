#pragma once
// The saved game: one game of one mode as an object stream, field by field. Its layout is the
// stored format of the players' ".game" files and must stay byte for byte:
//   int32 0 (version); the game's holder as a counted reference (factory
//   "class dravo::vindels::GameHolder", body int32 0, then its count block "long" 0);
//   strings property root, name, description path; the open locations (int32 count, strings
//   in ascending byte order); the statistics; the bonus stock; the bonus catalogue; the levels
//   passed (int32 count, then name and int32 per location in name order); the map view centre
//   (int32 x, int32 y); the new-bonuses byte; the enabled local bonuses (a set as above); the
//   locations waiting to open (int32 count, strings in order); the current-level record.
// The combs of the current level refer to the same holder, written once per stream.
//
//   io::OFStream out(path.c_str());
//   write_game(out, game);
//   out.close();
#include "game/rules/Game.h"

namespace dravo {
namespace vindels {

// Both declared with Game (Game.h):
//   void write_game(io::OStream& out, const Game& game);
//   bool read_game(io::IStream& in, Game& game);
// read_game reads into the game it is given, normally a fresh one: the holder read replaces
// the game's (pointing back to it) before the level's combs are read, so that they reach this
// game. False when the stream failed; the game then holds what was read before the failure
// and should be dropped.

}  // namespace vindels
}  // namespace dravo
