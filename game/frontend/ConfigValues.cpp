/*
 * Creates each configuration value on the first call of its accessor and hands out the same object
 * from then on. Registration, the getters and the setters all go through these accessors, so they
 * share one state per key. Most getters pass through a helper that turns a failed conversion into
 * the default, while the setters only store. The playing time and the survival check add rules of
 * their own on top.
 */
#include "game/frontend/ConfigValues.h"

#include <cmath>
#include <stdexcept>

#include "dravo/LogChannels.h"
#include "dravo/StreamLog.h"
#include "game/frontend/User.h"

namespace dravo {
namespace vindels {
namespace {

// Each value lives to the end of the process: its document keeps a pointer to it.
template <class Value, class T>
Value& make_value(const char* key, T default_value) {
  // Never deleted, so the reference stays good even for callers that run during shutdown, such as
  // the application's destructor storing the playing time.
  return *new Value(key, default_value);
}

// A hand-edited document must not stop the game: the value's default stands in.
template <class Value>
auto read(const Value& value) -> decltype(value.value()) {
  try {
    return value.value();
  } catch (const std::domain_error& e) {
    // Only std::domain_error is caught; any other exception still reaches the caller. The
    // document's text is left as it is, so each further read that fails logs again.
    io::log_line(warning_channel(), "configuration: \"", value.key(), "\" ", e.what(), "; its default is used");
    return value.default_value();
  }
}

}  // namespace

kite::UserConfigValue<float>& elapsed_time_value() {
  // The local static is initialised once, on the first call, so the value does not depend on the
  // order in which source files initialise their globals.
  static auto& value = make_value<kite::UserConfigValue<float>>("app/@elapsed_time", 0.0f);
  return value;
}

kite::ConfigValue<bool>& cheats_enable_value() {
  static auto& value = make_value<kite::ConfigValue<bool>>("debug/@cheats_enable", false);
  return value;
}

kite::ConfigValue<bool>& survival_always_enabled_value() {
  static auto& value = make_value<kite::ConfigValue<bool>>("debug/@survival_always_enabled", false);
  return value;
}

kite::ConfigValueReadOnly<bool>& show_load_progress_value() {
  static auto& value = make_value<kite::ConfigValueReadOnly<bool>>("debug/@show_load_progress", true);
  return value;
}

kite::UserConfigValue<int32_t>& music_volume_value() {
  static auto& value = make_value<kite::UserConfigValue<int32_t>>("options/@music_volume", int32_t{50});
  return value;
}

kite::UserConfigValue<int32_t>& sound_volume_value() {
  static auto& value = make_value<kite::UserConfigValue<int32_t>>("options/@sound_volume", int32_t{100});
  return value;
}

kite::UserConfigValue<bool>& full_screen_value() {
  static auto& value = make_value<kite::UserConfigValue<bool>>("options/@full_screen", true);
  return value;
}

kite::UserConfigValue<bool>& acceleration_value() {
  static auto& value = make_value<kite::UserConfigValue<bool>>("options/@acceleration", true);
  return value;
}

kite::UserConfigValue<bool>& custom_cursor_value() {
  static auto& value = make_value<kite::UserConfigValue<bool>>("options/@custom_cursor", false);
  return value;
}

void register_front_end_config_values() {
  elapsed_time_value().register_value();
  cheats_enable_value().register_value();
  survival_always_enabled_value().register_value();
  show_load_progress_value().register_value();
  music_volume_value().register_value();
  sound_volume_value().register_value();
  full_screen_value().register_value();
  acceleration_value().register_value();
  custom_cursor_value().register_value();
}

bool get_full_screen_option() { return read(full_screen_value()); }
bool get_acceleration_option() { return read(acceleration_value()); }
bool get_custom_cursor_option() { return read(custom_cursor_value()); }
int32_t get_music_volume_option() { return read(music_volume_value()); }
int32_t get_sound_volume_option() { return read(sound_volume_value()); }
bool cheats_enabled() { return read(cheats_enable_value()); }
bool show_load_progress() { return show_load_progress_value().value(); }

uint32_t stored_play_time_ms() {
  // Widened to double before scaling, so that float rounding does not disturb the milliseconds.
  // The added half makes the truncating cast below round to nearest: 0.0016 s gives 1.6 + 0.5 =
  // 2.1 and so 2.
  const double ms = static_cast<double>(read(elapsed_time_value())) * 1000.0 + 0.5;
  // Converting a double outside the range of uint32_t is undefined, hence the check before the
  // cast. NaN needs isfinite, as it would pass both comparisons. The half is already added, so a
  // time down to -0.5 ms passes and reads 0.
  if (!std::isfinite(ms) || ms < 0 || ms >= 4294967296.0) {
    io::log_line(warning_channel(), "configuration: \"app/@elapsed_time\" is no playing time; 0 is used");
    return 0;
  }
  return static_cast<uint32_t>(ms);
}

void set_full_screen_option(bool value) { full_screen_value().set_value(value); }
void set_acceleration_option(bool value) { acceleration_value().set_value(value); }
void set_custom_cursor_option(bool value) { custom_cursor_value().set_value(value); }
void set_music_volume_option(int32_t value) { music_volume_value().set_value(value); }
void set_sound_volume_option(int32_t value) { sound_volume_value().set_value(value); }

// The switch is read first; the user's modes are looked at only when it is off.
bool is_survival_allowed(const User& user) {
  return read(survival_always_enabled_value()) || user.enabled_modes.count("survival") != 0;
}

}  // namespace vindels
}  // namespace dravo
