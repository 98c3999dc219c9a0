#pragma once
// The application main: configures logging and the players' data folder, builds the game's
// application, names the files of the data's language, applies the stored options, builds the
// game context, pushes the first screen, loads the music play list and runs the main loop;
// then tears everything down in a fixed order (first screens, full-screen option, game
// context with its save, application with the playing time and the user configuration).
//
// A failure that leaves the start-up or the loop is logged and shown in a message box, in the
// player's words when the game's own files are missing or damaged (InstallationData.h); the
// program then ends with 1.
//
//   int WinMain(w32::HINSTANCE instance, w32::HINSTANCE, const char*, int) {
//     return dravo::vindels::run_application(instance);
//   }
#include <functional>

#include "game/frontend/FrontEnd.h"
#include "platform/base/Win32Types.h"

namespace dravo {
namespace vindels {

class App;

// The window icon's resource id.
constexpr uintptr_t kMainIconId = 101;
// The image of the data set that stands for the program's icon resource.
extern const char kMainIconImage[];

// 0 when the main loop ended, 1 after a failure.
int run_application(w32::HINSTANCE instance);
// With the given front end; `prepare`, when given, adjusts the application before it
// initialises (a test's product name and folders).
int run_application(w32::HINSTANCE instance, const FrontEnd& front_end, const std::function<void(App&)>& prepare);

}  // namespace vindels
}  // namespace dravo
