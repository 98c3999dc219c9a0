#pragma once
// The front end's context, one per run, handed to every game screen: the user list, the
// current user and that user's game slot with its game, the map screen, the continue-or-new
// dialog, a finished game's high-score result waiting for the main menu, the play screen while
// it runs and the flag that sends the player back to the main menu. It starts and continues
// the adventure and survival games, saves the user and the game, and enters the scores.
//
// Ownership: the context owns the user list, the slot, the map screen, the dialog and the
// presentation its games show through; the application is borrowed and outlives it. Screens
// it replaces are deleted at once (the screen stack forgets a deleted screen).
//
// A players' file that cannot be saved (a read-only or full home) is told to the player once a
// run, in a message box after the step in which it failed; the game plays on.
//
// Score value of a game: its finished levels' points + 5 x their money.
//
//   GameContext context(app, program_front_end());
//   context.set_current_user(context.user_list().load_user("Ann"));
//   context.play_adventure();    // the map, or first the continue-or-new question
//   ...
//   // destroyed: saves the user and the game first
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <string>

#include "game/frontend/FrontEnd.h"
#include "game/frontend/PlayerFiles.h"
#include "game/frontend/UserList.h"
#include "game/rules/Game.h"
#include "platform/base/ClosingSaves.h"

namespace dravo {
namespace kite {
class BasicScreen;
}  // namespace kite

namespace vindels {

class App;
class GameScreen;
class GameSlot;
class Level;
class MapScreen;

extern const char kAdventure[];
extern const char kSurvival[];
// A new adventure's first location.
extern const char kFirstLocation[];
constexpr int32_t money_score_factor = 5;

// The finished levels' points + 5 x their money, wrapping at 32 bits.
int32_t score_value(const Game& game);

class GameContext : public GameHost {
 public:
  explicit GameContext(App& app, FrontEnd front_end = FrontEnd());
  // Saves first.
  ~GameContext() override;
  GameContext(const GameContext&) = delete;
  GameContext& operator=(const GameContext&) = delete;

  App& app() const { return app_; }
  const FrontEnd& front_end() const { return front_end_; }
  UserList& user_list() { return *users_; }
  // Deletes the player's profile with its saved games; the player's running scores in both
  // tables stay as finished entries, as a new game would leave them.
  void delete_user(const std::string& name);

  boost::shared_ptr<User> current_user() const { return user_; }
  // A new slot on the user's folder replaces the old one, whose game goes unsaved; none for
  // an empty pointer.
  void set_current_user(boost::shared_ptr<User> user);
  // Null without a current user.
  GameSlot* game_slot() const { return slot_.get(); }
  bool has_game() const;
  // Null without a game.
  Game* game() const;
  // Null without a game or level.
  Level* current_level() const;
  // Null until a game starts.
  MapScreen* map_screen() const { return map_.get(); }

  // The play screen registers itself while it runs.
  void register_game_screen(GameScreen* screen) { game_screen_ = screen; }
  GameScreen* game_screen() const { return game_screen_; }
  void set_exit_game_requested(bool requested) { exit_game_requested_ = requested; }
  bool exit_game_requested() const { return exit_game_requested_; }

  // Deletes the map screen and forgets the game (its file stays).
  void close_game();
  // The main menu's Play and Survival: with a saved game of the mode the continue-or-new
  // question is pushed modal, otherwise a new game starts. Nothing without a current user.
  void play_adventure();
  void play_survival();
  // A new adventure opens the first location and has the map start it; a continued one shows
  // the map where it was left. A continue whose file cannot be read (it is kept aside) asks
  // the player, with the message screen, whether to start a new game instead; one whose file
  // cannot be read for now (left as it is, for a later start) only tells the player so.
  void start_adventure(bool new_game);
  // Survival plays level 0 of the location "survival" under a hidden map; a continue that
  // cannot be read asks as the adventure's does.
  void start_survival(bool new_game);
  // The question (or notice) after an unreadable saved game while it is open.
  kite::BasicScreen* unreadable_game_question() const { return unreadable_.get(); }
  // The main menu, back on top once that question popped: a yes starts the new game now (the
  // question reports before its own pop, which would take a screen pushed then with it).
  void start_chosen_new_game();

  // Saves the user's profile and game (with the map's view centre), then enters the game's
  // running score, its current level's statistics added, as the user's in-game entry.
  // Nothing without a current user.
  void save() override;
  // Unlocks the mode for the current user; the map announces it.
  void enable_mode(const std::string& mode) override;
  // A finished game: its score goes into its table (the result waits for the main menu) and
  // its saved file is deleted with the game.
  void submit_high_score();
  // The high scores of the waiting result, which is released; null when none waits.
  std::unique_ptr<kite::BasicScreen> take_high_scores_screen();
  bool has_high_score_result() const { return result_ != nullptr; }
  // The players' folder and the options' folder are checked for writing; the first that cannot
  // be written is told as a failed save is, once the screens are at rest, and so is an options
  // file that could not be saved at the start. The start sequence calls it with the main menu,
  // so that a home where nothing can be kept is told from the start.
  void check_writable_folders();
  // The message that told the player that progress cannot be saved; null before.
  kite::BasicScreen* save_notice() const { return save_notice_.get(); }

 private:
  struct HighScoresData {
    std::string table;
    int32_t score = 0;
    int32_t index = -1;
  };

  std::unique_ptr<Game> make_game_(const std::string& name);
  void play_(const char* mode, void (GameContext::*start)(bool));
  // A new map screen replaces the old one and is pushed; false without a map maker.
  bool push_new_map_();
  void release_in_game_(const char* mode);
  void on_save_failure_(const SaveFailure& failure);
  // Pushes the notice of a failed save once the screen stack is at rest.
  void tell_unsaved_();
  // After the continue of a saved game that could not be read: tells the player, and offers a
  // new game unless the file was left in place for a later start to read.
  void tell_unreadable_game_(const char* mode, void (GameContext::*start)(bool));

  App& app_;
  FrontEnd front_end_;
  // Before the user list, which may write its file as it loads.
  SaveFailureWatch save_watch_;
  std::unique_ptr<SaveFailure> unsaved_;
  std::unique_ptr<kite::BasicScreen> save_notice_;
  bool unsaved_told_ = false;
  std::unique_ptr<UserList> users_;
  std::unique_ptr<GamePresentation> presentation_;
  std::unique_ptr<GameSlot> slot_;
  std::unique_ptr<MapScreen> map_;
  std::unique_ptr<kite::BasicScreen> dialog_;
  // Asked from the continue of dialog_, which is still on the stack then: a slot of its own.
  std::unique_ptr<kite::BasicScreen> unreadable_;
  void (GameContext::*chosen_start_)(bool) = nullptr;
  boost::shared_ptr<User> user_;
  std::unique_ptr<HighScoresData> result_;
  GameScreen* game_screen_ = nullptr;
  bool exit_game_requested_ = false;
  // The destructor's save, for an end that never reaches it (a lost display). Last: it goes first.
  plat::ClosingSave closing_save_{[this] { save(); }};
};

}  // namespace vindels
}  // namespace dravo
