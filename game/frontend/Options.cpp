/*
 * Passes the stored options on to the sound layer and the screen stack; it keeps no state, so it
 * can be called again after each change.
 */
#include "game/frontend/Options.h"

#include "dravo/kite/Sounds.h"
#include "game/frontend/App.h"
#include "game/frontend/ConfigValues.h"

namespace dravo {
namespace vindels {

void apply_options(App& app) {
  kite::set_music_volume(get_music_volume_option());
  kite::set_sound_volume(get_sound_volume_option());
  const bool acceleration = app.screens().is_3d_supported() && get_acceleration_option();
  app.screens().switch_screen_mode(!get_full_screen_option(), acceleration);
  app.install_cursors();
}

}  // namespace vindels
}  // namespace dravo
