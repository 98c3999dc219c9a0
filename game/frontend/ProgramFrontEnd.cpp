// The front end the program runs with: each screen's maker is filled in here as the screen is
// built.
#include <memory>

#include "dravo/kite/gui/BasicScreen.h"
#include "game/frontend/App.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/GameOverScreen.h"
#include "game/frontend/GlobalMapScreen.h"
#include "game/frontend/HighScoresScreen.h"
#include "game/frontend/MainMenuScreen.h"
#include "game/frontend/MessageScreen.h"
#include "game/frontend/NewOrContinueGameScreen.h"
#include "game/frontend/OptionsScreen.h"
#include "game/frontend/PlayPresentation.h"
#include "game/frontend/ScoreTable.h"
#include "game/frontend/SelectUserScreen.h"
#include "game/frontend/StartSequence.h"
#include "game/frontend/TutorialScreens.h"

namespace dravo {
namespace vindels {

// Fills a table of callables and returns it by value. The lambdas capture nothing, so the table
// holds no reference to a context or app: these arrive as arguments with the call. The screen
// makers hand back a new screen that the caller owns.
FrontEnd program_front_end() {
  FrontEnd front_end;
  front_end.push_logo_screen = push_logo_screen;
  // The inner lambda is a maker passed on to push_main_menu, which thereby gets its screen without
  // this function building one up front.
  front_end.push_main_menu = [](GameContext& context) {
    push_main_menu(context, [](GameContext& c) { return std::unique_ptr<kite::BasicScreen>(new MainMenuScreen(c)); });
  };
  // Lets go of the logo, loading and main menu screens in one call; the loading screen has no
  // entry of its own in this table.
  front_end.release_first_screens = [] {
    release_logo_screen();
    release_loading_screen();
    release_main_menu();
  };
  front_end.make_high_scores_screen = [](App& app, const std::string& table, int32_t index, int32_t score) {
    return std::unique_ptr<kite::BasicScreen>(new HighScoresScreen(app, table, index, score));
  };
  // Answers null when no game is running, so the caller must check before pushing. The statistics
  // come from the current game, which therefore has to exist still when this is called.
  front_end.make_game_over_screen = [](GameContext& context) {
    std::unique_ptr<kite::BasicScreen> screen;
    if (Game* game = context.game()) screen.reset(new GameOverScreen(context.app(), game->game_stat()));
    return screen;
  };
  // Finds the table by name, as enter_score does, so both work on the same scores when given the
  // same name.
  front_end.release_in_game_score = [](const std::string& table, const std::string& user) {
    score_table(table).release_in_game(user);
  };
  // Passes the table's own answer back to the caller.
  front_end.enter_score = [](const std::string& table, const ScoreEntry& entry) {
    return score_table(table).enter(entry);
  };
  // The box takes the buttons before the text, the reverse of this entry's order.
  front_end.make_message_screen = [](App& app, const std::string& text, int32_t buttons,
                                     std::function<void(int32_t)> on_result) {
    // An empty std::function inside a boost::function would count as a callback, and throw
    // when the box's button calls it (a notice that wants no answer passes none).
    MessageScreen::ResultCallback callback;
    // With an empty on_result the callback stays empty too, and the box can tell that nobody is
    // waiting.
    if (on_result) callback = std::move(on_result);
    return std::unique_ptr<kite::BasicScreen>(new MessageScreen(app, buttons, text, std::move(callback)));
  };
  // These two are plain functions whose parameters already fit the entries, so no lambda is needed
  // around them.
  front_end.make_game_presentation = make_play_presentation;
  front_end.make_tutorial_screen = make_tutorial_screen;
  front_end.make_new_or_continue_screen = [](App& app, const std::string& mode,
                                             std::function<void(int32_t)> on_result) {
    return std::unique_ptr<kite::BasicScreen>(new NewOrContinueGameScreen(app, mode, std::move(on_result)));
  };
  front_end.make_options_screen = [](GameContext& context) {
    return std::unique_ptr<kite::BasicScreen>(new OptionsScreen(context));
  };
  // Returned as a MapScreen, not as a BasicScreen like its neighbours, so the caller can use the
  // map's own interface.
  front_end.make_map_screen = [](GameContext& context) {
    return std::unique_ptr<MapScreen>(new GlobalMapScreen(context));
  };
  front_end.make_select_user_screen = [](GameContext& context, bool automatic) {
    return std::unique_ptr<kite::BasicScreen>(new SelectUserScreen(context, automatic));
  };
  return front_end;
}

}  // namespace vindels
}  // namespace dravo
