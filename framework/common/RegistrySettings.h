#pragma once
// The framework's settings kept in the registry (all REG_DWORD). The application object holds
// them, loads them at start-up and saves them at shutdown; while it has no registry key they
// simply keep their defaults.
#include "framework/common/RegistryAccess.h"

namespace Kite {

struct RegistrySettings {
  double music_volume = 0.85;   // "MusicVolume", in hundredths
  double sfx_volume = 0.85;     // "SfxVolume", in hundredths
  int mute_count = 0;           // "Muted"
  bool windowed = true;         // "ScreenMode": 0 windowed, 1 full screen
  int preferred_x = -1;         // "PreferredX"
  int preferred_y = -1;         // "PreferredY"
  bool custom_cursors = false;  // "CustomCursors"
  bool wait_for_vsync = false;  // "WaitForVSync"
  bool ended_cleanly = true;    // "InProgress" read as 0
};

// Reads every value that is there as a 4-byte REG_DWORD, leaving the others as they are, then
// marks the run as in progress ("InProgress" = 1) unless in screen-saver mode. Answers whether
// "CustomCursors" was read (the application then applies the cursor).
bool LoadRegistrySettings(RegistryAccess& registry, RegistrySettings* settings, bool screen_saver);

// Writes every value; "Muted" is 1 when the mute count exceeds the automatic mute count, and
// "InProgress" is 0: the run ended cleanly.
void SaveRegistrySettings(RegistryAccess& registry, const RegistrySettings& settings, int automatic_mute_count);

// A volume in hundredths, truncated (0.855 -> 85), with enough slack that a value read as
// hundredths goes back as the same number (29 * 0.01 * 100 is a hair below 29).
int VolumeToHundredths(double volume);

}  // namespace Kite
