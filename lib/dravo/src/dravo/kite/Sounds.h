#pragma once
// Sounds by name for the GUI layer and the game rules, over the application's sound manager.
// A name is loaded on first use; a name with nothing behind it leaves a silent placeholder
// ".wav" under the same name (beside the data), so the missing sound can be seen and replaced.
//
//   dravo::kite::play_sound("data/sounds/board/rotate");     // once, forgotten when it ends
//   int32_t h = dravo::kite::play_sound("data/sounds/wind", true);
//   if (dravo::kite::is_sound_playing(h)) ...
#include <cstdint>
#include <string>

namespace dravo {
namespace kite {

// The handle of the playing sound (never 0), or 0 when nothing plays: no application, no
// sound manager, no sound by that name (a placeholder is written) or no free instance.
int32_t play_sound(const std::string& name, bool loop = false);
// False for an unknown handle or one whose sound has ended.
bool is_sound_playing(int32_t handle);
// Releases every sound that play_sound started; the application calls it before its sound
// manager goes.
void release_playing_sounds();

// Creates the folders of the path, then the 50-byte silent RIFF/WAVE file, only when no file
// of that name exists yet. Backslashes separate folders. Nothing happens when the file cannot
// be made (a read-only installation).
void write_silent_wav(const std::string& path);
// The 50 bytes of that file.
std::string silent_wav_bytes();

// The application's effects and music volumes, as percentages.
void set_sound_volume(int32_t percentage);
void set_music_volume(int32_t percentage);

}  // namespace kite
}  // namespace dravo
