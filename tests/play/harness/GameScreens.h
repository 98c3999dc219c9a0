#pragma once
// The game's own screens over its pack for a test's front end, its map aside: the adventure's
// levels, the game's presentation of them, its tutorials (the first one's board from the
// game's data folder, not the test's), its message screens and its game over.
//
//   front_end.make_map_screen = ...;  // the test's
//   use_game_screens(front_end);
namespace dravo {
namespace vindels {
struct FrontEnd;
}  // namespace vindels
}  // namespace dravo

namespace play {

void use_game_screens(dravo::vindels::FrontEnd& front_end);

}  // namespace play
