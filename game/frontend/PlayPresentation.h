#pragma once
// What the games show themselves through in the program: each level's view is made of the
// game's own parts on the registered play screen, the rules' play screen is that screen, and
// sounds play through the GUI layer. The context makes one, when the first game starts.
//
// A level makes some controls with itself (a clock, for instance), before its play screen
// exists: they wait in a hidden root of the presentation's and move onto the play screen's root
// the first time a level's view asks for it while a play screen is registered.
//
// The context is borrowed and outlives the presentation; the play screen is reached through it.
//
//   front_end.make_game_presentation = [](GameContext& c) { return make_play_presentation(c); };
#include <memory>
#include <string>

#include "dravo/kite/gui/Control.h"
#include "game/rules/Game.h"
#include "game/view/GameLevelView.h"

namespace dravo {
namespace vindels {

class GameContext;

class PlayPresentation : public GamePresentation, public LevelViewHost, public SoundPlayer {
 public:
  explicit PlayPresentation(GameContext& context) : context_(context) {}
  ~PlayPresentation() override;

  // GamePresentation.
  std::unique_ptr<LevelView> make_level_view(Level& level) override;
  // The registered play screen; null while none is.
  PlayScreen* play_screen() override;
  SoundPlayer& sounds() override { return *this; }

  // LevelViewHost. The registered play screen's root; without one, the hidden root.
  kite::Control& play_root() override;
  Kite::WidgetManager* widget_manager() override;
  bool cheats_enabled() const override;
  bool tutorial_shown(const std::string& identifier) const override;
  void mark_tutorial_shown(const std::string& identifier) override;

  // SoundPlayer.
  void play_sound(const std::string& name) override;

 private:
  GameContext& context_;
  kite::Control waiting_;
};

std::unique_ptr<GamePresentation> make_play_presentation(GameContext& context);

// The current player's tutorials: false, and nothing noted, without a player.
bool player_saw_tutorial(const GameContext& context, const std::string& identifier);
void note_tutorial_seen(GameContext& context, const std::string& identifier);

}  // namespace vindels
}  // namespace dravo
