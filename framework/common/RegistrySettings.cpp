/*
 * Copies the settings between RegistrySettings and the registry, converting volumes to hundredths
 * and flags to 0 or 1. Loading and saving also keep a run marker: loading reads the previous run's
 * mark before setting its own, and saving clears it.
 */
#include "framework/common/RegistrySettings.h"

namespace Kite {

int VolumeToHundredths(double volume) {
  const double hundredths = volume * 100 + 1e-7;
  // The test is written so that NaN fails it too; converting NaN or a number outside int's range
  // would be undefined.
  if (!(hundredths > -2147483648.0 && hundredths < 2147483648.0)) return 0;
  return static_cast<int>(hundredths);
}

bool LoadRegistrySettings(RegistryAccess& registry, RegistrySettings* s, bool screen_saver) {
  int v = 0;
  bool cursor_read = false;
  if (registry.ReadRegistryInt("MusicVolume", &v)) s->music_volume = v * 0.01;
  if (registry.ReadRegistryInt("SfxVolume", &v)) s->sfx_volume = v * 0.01;
  if (registry.ReadRegistryInt("Muted", &v)) s->mute_count = v;
  if (registry.ReadRegistryInt("ScreenMode", &v)) s->windowed = v == 0;
  if (registry.ReadRegistryInt("PreferredX", &v)) s->preferred_x = v;
  if (registry.ReadRegistryInt("PreferredY", &v)) s->preferred_y = v;
  if (registry.ReadRegistryInt("CustomCursors", &v)) {
    s->custom_cursors = v != 0;
    cursor_read = true;
  }
  if (registry.ReadRegistryInt("WaitForVSync", &v)) s->wait_for_vsync = v != 0;
  if (registry.ReadRegistryInt("InProgress", &v)) s->ended_cleanly = v == 0;
  // Must stay after the read of "InProgress" above, or each start would see its own mark.
  if (!screen_saver) registry.WriteRegistryInt("InProgress", 1);
  return cursor_read;
}

void SaveRegistrySettings(RegistryAccess& registry, const RegistrySettings& s, int automatic_mute_count) {
  registry.WriteRegistryInt("MusicVolume", VolumeToHundredths(s.music_volume));
  registry.WriteRegistryInt("SfxVolume", VolumeToHundredths(s.sfx_volume));
  // Mutes made automatically are not saved: a count of 2 with 2 automatic ones stores 0, a count
  // of 3 stores 1.
  registry.WriteRegistryInt("Muted", s.mute_count > automatic_mute_count ? 1 : 0);
  registry.WriteRegistryInt("ScreenMode", s.windowed ? 0 : 1);
  registry.WriteRegistryInt("PreferredX", s.preferred_x);
  registry.WriteRegistryInt("PreferredY", s.preferred_y);
  registry.WriteRegistryInt("CustomCursors", s.custom_cursors ? 1 : 0);
  registry.WriteRegistryInt("InProgress", 0);
  registry.WriteRegistryInt("WaitForVSync", s.wait_for_vsync ? 1 : 0);
}

}  // namespace Kite
