#pragma once
// Music tracks by id for the GUI layer, over the application's music interface. Each loaded
// track gets the next id of one process-wide counter; ids are never reused.
//
//   int32_t id = dravo::kite::load_music("data/music/meadow.ogg");
//   if (id != -1) dravo::kite::fade_in_music(id, 0, 0.002, true);
#include <cstdint>
#include <string>

namespace dravo {
namespace kite {

// -1 without an application or a music interface; otherwise the id the file was loaded under,
// also when the load failed (the counter advances either way). `loaded` tells which.
int32_t load_music(const std::string& file, bool* loaded = nullptr);
// The rest need the application and its music interface, and do nothing without them.
void unload_music(int32_t id);
void play_music(int32_t id, int32_t offset, bool no_loop);
bool is_music_playing(int32_t id);
// Speeds are the volume added or taken at each application update.
void fade_in_music(int32_t id, int32_t offset, double speed, bool no_loop);
void fade_out_music(int32_t id, bool stop_when_faded, double speed);

}  // namespace kite
}  // namespace dravo
