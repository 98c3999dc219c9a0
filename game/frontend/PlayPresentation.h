#pragma once
// What the games show themselves through in the program: each level's view is made of the
// game's own parts on the registered play screen, the rules' play screen is that screen, and
// sounds play through the GUI layer. The context makes one, when the first game starts.
//
// The context is borrowed and outlives the presentation; the play screen is reached through it.
//
//   front_end.make_game_presentation = [](GameContext& c) { return make_play_presentation(c); };
#include <memory>
#include <string>

#include "game/rules/Game.h"
#include "game/view/GameLevelView.h"

namespace dravo {
namespace vindels {

class GameContext;

class PlayPresentation : public GamePresentation, public LevelViewHost, public SoundPlayer {
 public:
  explicit PlayPresentation(GameContext& context) : context_(context) {}

  // GamePresentation.
  std::unique_ptr<LevelView> make_level_view(Level& level) override;
  // The registered play screen; null while none is.
  PlayScreen* play_screen() override;
  SoundPlayer& sounds() override { return *this; }

  // LevelViewHost. Without a registered play screen the root throws std::logic_error.
  kite::Control& play_root() override;
  Kite::WidgetManager* widget_manager() override;
  bool tutorial_shown(const std::string& identifier) const override;
  void mark_tutorial_shown(const std::string& identifier) override;

  // SoundPlayer.
  void play_sound(const std::string& name) override;

 private:
  GameContext& context_;
};

std::unique_ptr<GamePresentation> make_play_presentation(GameContext& context);

// The current player's tutorials: false, and nothing noted, without a player.
bool player_saw_tutorial(const GameContext& context, const std::string& identifier);
void note_tutorial_seen(GameContext& context, const std::string& identifier);

}  // namespace vindels
}  // namespace dravo
