#pragma once
// The first screens of a run with load progress shown: the logos, then the loading screen, then
// the main menu, each pushed by the done function of the one before. Three process-wide owner
// slots hold them: a screen stored deletes the one its slot held, the logo and loading screens
// leave their slots when they are left (and go once the stack has let them go), and the main
// menu stays until the end of the run. The application main empties the slots after its loop,
// in this order: logos, loading screen, main menu.
//
//   push_logo_screen(context);   // before the run loop
//   ... app.Run();
//   release_logo_screen(); release_loading_screen(); release_main_menu();
#include <functional>
#include <memory>

namespace dravo {
namespace kite {
class BasicScreen;
}  // namespace kite

namespace vindels {

class GameContext;

using MainMenuMaker = std::function<std::unique_ptr<kite::BasicScreen>(GameContext&)>;

void push_logo_screen(GameContext& context);
void push_loading_screen(GameContext& context);
// The menu that `make` builds is stored in the main menu's slot and pushed.
void push_main_menu(GameContext& context, const MainMenuMaker& make);

// The logos' done function: their screen pops, the loading screen follows.
void on_logos_done(GameContext& context);
// The loading screen's done function: it pops, the front end's main menu follows, and the
// cursors are installed.
void on_loading_done(GameContext& context);

void release_logo_screen();
void release_loading_screen();
void release_main_menu();

}  // namespace vindels
}  // namespace dravo
