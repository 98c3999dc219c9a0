#pragma once
// Sounds of the GUI layer and the game, played by name ("data/sounds/board/rotate.ogg").
//
// For now a silent placeholder: nothing plays and every call answers 0. The sound service
// (loading through the sound manager, handles, placeholder files for missing sounds) replaces
// the body under the same declaration.
#include <cstdint>
#include <string>

namespace dravo {
namespace kite {

// Plays the sound once or looped; the handle of the playing sound, 0 when nothing plays.
int32_t play_sound(const std::string& name, bool loop);

}  // namespace kite
}  // namespace dravo
