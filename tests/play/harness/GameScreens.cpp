#include "GameScreens.h"

#include "PlayRun.h"
#include "dravo/kite/gui/BasicScreen.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/PlayPresentation.h"
#include "game/frontend/TutorialScreens.h"

namespace play {

using namespace dravo::vindels;

void use_game_screens(FrontEnd& front_end) {
  const FrontEnd program = program_front_end();
  front_end.levels_path = "xml/levels.xml";
  front_end.make_game_presentation = make_play_presentation;
  // (The tests run in their own folders: the first tutorial's board is beside the program.)
  front_end.make_tutorial_screen = [](GameContext& c, const TutorialRequest& request) {
    if (request.identifier == "first_screen") return make_first_tutorial(c, data_folder() + kTutorialBoardPath);
    return make_tutorial_screen(c, request);
  };
  front_end.make_message_screen = program.make_message_screen;
  front_end.make_game_over_screen = program.make_game_over_screen;
}

}  // namespace play
