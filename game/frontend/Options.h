#pragma once
// Applies the stored options to the running program: volumes, screen mode with 3-D
// acceleration, cursors. The application main calls it at start, the options screen after
// storing new values.
namespace dravo {
namespace vindels {

class App;

// In order: music volume, sound volume, the screen mode (windowed = not full screen; 3-D only
// when the system offers it and the option asks for it; the GUI layer switches only what
// differs), then App::install_cursors.
void apply_options(App& app);

}  // namespace vindels
}  // namespace dravo
