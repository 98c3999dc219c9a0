/*
 * Links the game's rules and level views to the running program. Screen, widget manager and
 * current player are asked of the context at the time of the call and not kept, so a play screen
 * registered later is picked up by the next call. Controls made before that gather under a hidden
 * root and move over in play_root().
 */
#include "game/frontend/PlayPresentation.h"

#include <vector>

#include "dravo/kite/Sounds.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "game/frontend/App.h"
#include "game/frontend/ConfigValues.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/GameScreen.h"
#include "game/frontend/User.h"

namespace dravo {
namespace vindels {

// The view gets this object as its host, and through it reaches play_root() and the tutorial
// notes.
std::unique_ptr<LevelView> PlayPresentation::make_level_view(Level& level) {
  return std::make_unique<GameLevelView>(level, *this);
}

PlayScreen* PlayPresentation::play_screen() { return context_.game_screen(); }

PlayPresentation::~PlayPresentation() = default;

// Without a play screen the hidden root is the answer, so callers get a usable parent either way.
// Once the waiting controls have moved, later calls find none and just return the screen's root.
kite::Control& PlayPresentation::play_root() {
  GameScreen* screen = context_.game_screen();
  if (!screen) return waiting_;
  kite::Control& root = screen->control();
  std::vector<kite::Control*> waiting;
  // The controls are gathered first because add_child takes them from the hidden root, which would
  // change mWidgets under the loop. Widgets that are no controls stay behind.
  for (Kite::Widget* widget : waiting_.widget().mWidgets) {
    if (kite::Control* control = kite::Control::from_widget(widget)) waiting.push_back(control);
  }
  for (kite::Control* control : waiting) root.add_child(*control);
  return root;
}

Kite::WidgetManager* PlayPresentation::widget_manager() { return context_.app().mWidgetManager.get(); }

// The namespace must be spelled out: the bare name would find this member and call itself without
// end.
bool PlayPresentation::cheats_enabled() const { return vindels::cheats_enabled(); }

bool PlayPresentation::tutorial_shown(const std::string& identifier) const {
  return player_saw_tutorial(context_, identifier);
}

void PlayPresentation::mark_tutorial_shown(const std::string& identifier) { note_tutorial_seen(context_, identifier); }

void PlayPresentation::play_sound(const std::string& name) { kite::play_sound(name); }

std::unique_ptr<GamePresentation> make_play_presentation(GameContext& context) {
  return std::make_unique<PlayPresentation>(context);
}

// No player counts as not having seen the tutorial, so it may show again.
bool player_saw_tutorial(const GameContext& context, const std::string& identifier) {
  const boost::shared_ptr<User> user = context.current_user();
  return user && user->tutorial_shown(identifier);
}

// Changes the player object in memory; nothing is written to disk here.
void note_tutorial_seen(GameContext& context, const std::string& identifier) {
  if (const boost::shared_ptr<User> user = context.current_user()) user->shown.insert(identifier);
}

}  // namespace vindels
}  // namespace dravo
