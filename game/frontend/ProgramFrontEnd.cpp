// The front end the program runs with: each screen's maker is filled in here as the screen is
// built. Until the logo, loading and main-menu screens are there, a plain "root/main_menu"
// screen stands in for the first screen (Escape pops it and so ends the run).
#include <memory>

#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/Skin.h"
#include "game/frontend/App.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/GameContext.h"

namespace dravo {
namespace vindels {
namespace {

class StandInMainMenu : public kite::BasicScreen {
 public:
  explicit StandInMainMenu(kite::ScreenSystem& screens) : BasicScreen(screens, "root/main_menu") {}
  void on_escape_key() override { screen_system().request_pop_screen(); }
};

// The owner slot of the first screen, emptied after the main loop. Never destroyed: a screen
// left in it must not be deleted after its screen system.
std::unique_ptr<kite::BasicScreen>& first_screen() {
  static auto* const screen = new std::unique_ptr<kite::BasicScreen>;
  return *screen;
}

void push_stand_in_main_menu(GameContext& context) {
  first_screen() = std::make_unique<StandInMainMenu>(context.app().screens());
  context.app().screens().request_push_screen(*first_screen());
}

// Without the loading screen the "Common" resources are loaded at once.
void push_stand_in_logos(GameContext& context) {
  if (kite::Skin* skin = kite::Skin::instance()) skin->load_resources("Common");
  push_stand_in_main_menu(context);
}

}  // namespace

FrontEnd program_front_end() {
  FrontEnd front_end;
  front_end.push_logo_screen = push_stand_in_logos;
  front_end.push_main_menu = push_stand_in_main_menu;
  front_end.release_first_screens = [] { first_screen().reset(); };
  return front_end;
}

}  // namespace vindels
}  // namespace dravo
