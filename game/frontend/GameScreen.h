#pragma once
// The screen on which a level is played, "root/game". It does not play the level itself: each
// step it runs the game (which runs its current level) and around that it owns what belongs to
// the screen: the menu button, the warning balloons, the end of play and what follows it, the
// game menu, the pause screen, the question before a move that would kill ill vindels, the
// local-bonus balloons and the tutorial screens the level asks for.
//
// End of play: the level ends through Level::poll_end. A won level's finish effect, the menu
// button sliding out and the decor fading run until the board is idle; then the level-complete
// effect, the press-any-key prompt, and at a key or click the win is booked and the screen pops
// (the map follows). A lost level asks whether to try again (Yes: a fresh level on this screen;
// No: back to the map); a lost survival game shows the game over, then pops to the main menu.
// Tutorial screens come only while the level is played: a level that has ended asks for none,
// and one open when it ends closes itself at once.
//
// Time runs in fixed steps of dt = the application's update step. The context, its application
// and its game outlive the screen; the screen reaches the game only through the context (it is
// gone once a finished game's score was submitted). Modal screens it opened are deleted when it
// is entered again, once the stack has popped them.
//
//   GameScreen screen(context);              // for the context's current level
//   app.screens().request_push_screen(screen);
#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "dravo/kite/gui/BasicScreen.h"
#include "game/frontend/PushScreenEffects.h"
#include "game/frontend/WarningBalloons.h"
#include "game/rules/BoardHost.h"
#include "game/rules/LocalBonusTutorial.h"
#include "game/rules/Position.h"

namespace Kite {
class Image;
class MemoryImage;
}  // namespace Kite

namespace dravo {
namespace vindels {

class GameContext;
class GameMenuScreen;
class FloatStringsControl;
class FlyVindelsEffectLayer;
class Level;
class MenuButton;
class PauseScreen;
class PlayLevelView;
class PressAnyKeyToContinueControl;
struct TooltipWithDagger;
class BalloonDismisser;

class GameScreen : public kite::BasicScreen, public PlayScreen, public BalloonHost {
 public:
  static constexpr float kCrossFadeSeconds = 0.75f;
  // The board lets at most this many vindels arrive once play has ended.
  static constexpr int32_t kArrivalsAfterEnd = 50;
  static constexpr int kMenuSlideStep = 10;
  // The message screen's Yes and No buttons, and its answers.
  static constexpr int32_t kYesNoButtons = 1;
  // For a question whose Yes loses something: Enter answers No.
  static constexpr int32_t kRiskyYesNoButtons = 2;
  static constexpr int32_t kAnswerYes = 1;
  static constexpr int32_t kAnswerNo = 2;

  // The keyboard: developer keys with "debug/@cheats_enable" (F11 wins, Ctrl+F11 loses, G and
  // Ctrl+G add and take 100 money) and Space to pause a timed level. It never handles a key,
  // so the other controls still see every key.
  class InputHandler : public kite::Control {
   public:
    InputHandler(kite::Control* parent, GameScreen& screen) : Control(parent, ""), screen_(screen) {}
    kite::EventResult wants(kite::events::Event& event) override;
    kite::EventResult handle(kite::events::Event& event) override;

   private:
    GameScreen& screen_;
  };

  explicit GameScreen(GameContext& context);
  ~GameScreen() override;

  // No push effect at the next push.
  void disable_push_effect() { no_push_effect_ = true; }
  // The zoom from the map, which the map screen sets up; used when it has a source image.
  AdventureStartLevelPushScreenEffect& level_start_effect() { return zoom_; }
  // The picture of the screen when it left after a win or a level given up; empty before.
  boost::shared_ptr<Kite::MemoryImage> final_snapshot() const { return final_snapshot_; }
  // Takes that picture now, as the screen does on its way out after a win or a level given up.
  void take_final_snapshot();

  // PlayScreen.
  bool has_warning() const override { return warnings_.is_showing(); }
  void queue_warning(const std::string& text) override { warnings_.queue(text); }
  // Nothing without a menu button.
  void enable_menu_button(bool enable) override;
  std::string text(const std::string& key) const override;

  // BalloonHost.
  // The balloon waits for a press anywhere, Enter or Escape, which it takes from the screen.
  void show_balloon(const std::string& text, ScreenBox about, boost::function<void()> closed) override;
  void drop_balloon() override;
  // Only while the level is played and nothing else is in front of it.
  bool may_show_balloon() const override;
  void enable_selection(bool enable) override;
  bool tutorial_shown(const std::string& identifier) const override;
  void mark_tutorial_shown(const std::string& identifier) override;

  // Opens the pause screen for a timed level while this is the top screen and not paused.
  void pause_if_timed();
  void open_game_menu();
  // The board's question before a move of ill vindels: always false (the move waits for the
  // answer); Yes makes the move. The text warns when the move would lose the level.
  bool confirm_ill_rotation(const PositionList& positions);

  // Screen operations.
  void on_entered() override;
  void update() override;
  void start_push_effect() override;
  void on_popped() override;
  void on_escape_key() override { open_game_menu(); }
  void draw(Kite::Graphics* g) override;
  boost::shared_ptr<kite::PushScreenEffect> create_push_effect() override;

  // State, for the tests and the map screen.
  bool is_playing() const { return active_; }
  bool is_paused() const { return paused_; }
  bool is_winning() const { return winning_; }
  bool is_losing() const { return losing_; }
  bool is_level_over() const { return level_over_; }
  float decor_alpha() const { return decor_alpha_; }
  MenuButton* menu_button() const { return menu_button_.get(); }
  PressAnyKeyToContinueControl* press_any_key() const { return press_any_key_.get(); }
  // The local bonus tutorial's balloon; null while none shows.
  TooltipWithDagger* balloon() const { return balloon_.get(); }
  const WarningBalloons& warnings() const { return warnings_; }
  GameMenuScreen* game_menu() const { return game_menu_.get(); }
  kite::BasicScreen* modal_question() const;

 private:
  friend class InputHandler;

  // GameScreen.cpp
  Level* level() const;
  PlayLevelView* level_view() const;
  void attach_level();
  // The flying-vindels layer (kept only when the level drew on it) and the floating strings.
  void open_layers(Level* current);
  void close_layers();
  void slide_menu_and_decor();
  void play_step();
  void ask_for_tutorial();
  void on_key(const kite::KeyPressEvent& key);
  // GameScreenEnd.cpp
  void check_end();
  void start_end(bool lost);
  bool board_settled() const;
  void show_press_any_key();
  void advance_after_win();
  void show_level_failed();
  void on_level_failed_answer(int32_t result);
  void restart_level();
  void leave_level();
  // GameScreenDialogs.cpp
  void on_ill_rotation_answer(int32_t result, const PositionList& positions);
  void close_modal_screens();

  GameContext& context_;
  Kite::Image* background_ = nullptr;
  Kite::Image* decor_;
  float dt_;
  bool no_push_effect_ = false;
  bool win_now_ = false;
  bool lose_now_ = false;
  std::unique_ptr<InputHandler> input_;
  std::unique_ptr<kite::BasicScreen> game_over_;
  std::unique_ptr<GameMenuScreen> game_menu_;
  std::unique_ptr<kite::BasicScreen> ill_question_;
  boost::shared_ptr<kite::BasicScreen> tutorial_;
  std::unique_ptr<LocalBonusTutorial> local_bonus_tutorial_;
  std::unique_ptr<PauseScreen> pause_;
  std::unique_ptr<kite::BasicScreen> level_failed_;
  bool active_ = true;
  bool arrival_sound_played_ = false;
  bool level_over_ = false;
  bool winning_ = false;
  bool losing_ = false;
  bool win_effect_done_ = false;
  bool lose_effect_done_ = false;
  bool completion_requested_ = false;
  bool paused_ = false;
  AdventureStartLevelPushScreenEffect zoom_;
  NonModalFaderPushScreenEffect cross_fade_;
  WarningBalloons warnings_;
  boost::shared_ptr<TooltipWithDagger> balloon_;
  std::unique_ptr<BalloonDismisser> balloon_dismisser_;
  std::unique_ptr<MenuButton> menu_button_;
  std::unique_ptr<FlyVindelsEffectLayer> fly_layer_;
  std::unique_ptr<FloatStringsControl> float_strings_;
  std::unique_ptr<PressAnyKeyToContinueControl> press_any_key_;
  bool menu_sliding_ = false;
  bool decor_fading_ = false;
  float decor_alpha_ = 1.0f;
  boost::shared_ptr<Kite::MemoryImage> final_snapshot_;
};

}  // namespace vindels
}  // namespace dravo
