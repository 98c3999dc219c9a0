#pragma once
// The front end's configuration values: the options, the developer switches and the total
// playing time, in the application's and the user's configuration documents; and the small
// functions that read and store them.
//
// `register_front_end_config_values` registers all nine; call it before the documents load
// (the game's application does so in its constructor). Reading never throws: a text that does
// not convert reads as the value's default and is logged.
//
//   set_music_volume_option(20);     // stored in the user document, applied by apply_options
//   int volume = get_music_volume_option();
#include <cstdint>
#include <string>

#include "dravo/kite/ConfigValue.h"

namespace dravo {
namespace vindels {

struct User;

// "app/@elapsed_time", user, 0: the total playing time in seconds.
kite::UserConfigValue<float>& elapsed_time_value();
// "debug/@cheats_enable", application, false: the developer keys of the play screen.
kite::ConfigValue<bool>& cheats_enable_value();
// "debug/@survival_always_enabled", application, false: survival for every user.
kite::ConfigValue<bool>& survival_always_enabled_value();
// "debug/@show_load_progress", application, read once, true: logos and loading screen first.
kite::ConfigValueReadOnly<bool>& show_load_progress_value();
// "options/@music_volume" 50 and "options/@sound_volume" 100 (percent), "options/@full_screen"
// true, "options/@acceleration" true, "options/@custom_cursor" false; all user.
kite::UserConfigValue<int32_t>& music_volume_value();
kite::UserConfigValue<int32_t>& sound_volume_value();
kite::UserConfigValue<bool>& full_screen_value();
kite::UserConfigValue<bool>& acceleration_value();
kite::UserConfigValue<bool>& custom_cursor_value();

void register_front_end_config_values();

bool get_full_screen_option();
bool get_acceleration_option();
bool get_custom_cursor_option();
int32_t get_music_volume_option();
int32_t get_sound_volume_option();
bool cheats_enabled();
bool show_load_progress();
// The stored playing time in whole milliseconds, rounded to the nearest; a time that is
// negative, not finite or past 2^32 ms reads 0.
uint32_t stored_play_time_ms();

// Store in the user document without applying anything.
void set_full_screen_option(bool value);
void set_acceleration_option(bool value);
void set_custom_cursor_option(bool value);
void set_music_volume_option(int32_t value);
void set_sound_volume_option(int32_t value);

// Survival is open to every user with "debug/@survival_always_enabled", else to a user whose
// enabled modes hold "survival".
bool is_survival_allowed(const User& user);

}  // namespace vindels
}  // namespace dravo
