#pragma once
// The parts of the front end that the game context and the start-up reach through factories:
// the first screens, the map, the new-or-continue dialog, the high scores and their tables,
// the dialogs over a level, and the game's presentation. The program's set comes from `program_front_end` (one place,
// ProgramFrontEnd.cpp, where each screen's maker is filled in); tests give fakes. An empty
// maker means the part is not there: the context then goes on without it (no map screen is
// made, no score is entered, ...), except for the presentation, without which no game starts.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/frontend/ScoreTable.h"
#include "game/rules/LevelsDescription.h"

namespace dravo {
namespace kite {
class BasicScreen;
}  // namespace kite

namespace vindels {

class App;
class GameContext;
class GamePresentation;
class MapScreen;
struct TutorialRequest;

struct FrontEnd {
  // The first screen of a run, pushed on the context's application: the logos (then the
  // loading screen, then the main menu), or the main menu at once.
  std::function<void(GameContext&)> push_logo_screen;
  std::function<void(GameContext&)> push_main_menu;
  // Deletes the first screens still held, after the main loop.
  std::function<void()> release_first_screens;

  // The adventure map, on the context.
  std::function<std::unique_ptr<MapScreen>(GameContext&)> make_map_screen;
  // The continue-or-new question about the saved game of a mode ("adventure", "survival"): its
  // callback gets 0 new game, 1 continue, 2 cancel.
  std::function<std::unique_ptr<kite::BasicScreen>(App&, const std::string& mode,
                                                   std::function<void(int32_t)> on_result)>
      make_new_or_continue_screen;
  // The choice of the player; with `automatic` the last player is taken without asking.
  std::function<std::unique_ptr<kite::BasicScreen>(GameContext&, bool automatic)> make_select_user_screen;
  // The high scores of a finished game: its table, the index its score reached (-1: off the
  // table) and the score.
  std::function<std::unique_ptr<kite::BasicScreen>(App&, const std::string& table, int32_t index, int32_t score)>
      make_high_scores_screen;

  // The high-score tables by name ("adventure", "survival"): a player's in-game entry leaves
  // the table; an entry goes in, answering its index or -1.
  std::function<void(const std::string& table, const std::string& user)> release_in_game_score;
  std::function<int32_t(const std::string& table, const ScoreEntry& entry)> enter_score;

  // The screens the play screen and the game menu open over a level.
  // The options dialog.
  std::function<std::unique_ptr<kite::BasicScreen>(GameContext&)> make_options_screen;
  // A question: the text and the message screen's button set (1: Yes and No; 2: the same for a
  // question whose Yes loses something, which Enter answers No); the callback gets the answer
  // (1 Yes, 2 No) before the screen pops itself.
  std::function<std::unique_ptr<kite::BasicScreen>(App&, const std::string& text, int32_t buttons,
                                                   std::function<void(int32_t)> on_result)>
      make_message_screen;
  // The game over of a lost survival game, on the context's game.
  std::function<std::unique_ptr<kite::BasicScreen>(GameContext&)> make_game_over_screen;
  // The tutorial screen a level asks for.
  std::function<std::unique_ptr<kite::BasicScreen>(GameContext&, const TutorialRequest&)> make_tutorial_screen;

  // What the games show themselves through; made once, when the first game starts.
  std::function<std::unique_ptr<GamePresentation>(GameContext&)> make_game_presentation;
  // The level descriptions the games read.
  std::string levels_path = levels_file_path();
  // Where the players' profiles lie; empty: the players' data folder.
  std::string profiles_folder;
};

// The front end the program runs with.
FrontEnd program_front_end();

}  // namespace vindels
}  // namespace dravo
