/*
 * Helpers that level kinds call from their own hooks for tutorials, warnings, flying pieces and
 * star effects. They act through the level's view, play screen, sounds and controller list, and
 * several of them do nothing when the object they need is absent. SuccessBursts goes from small
 * bursts during play to one big burst after a win.
 */
#include "game/rules/LevelKindParts.h"

#include "game/rules/Game.h"
#include "game/rules/Level.h"

namespace dravo {
namespace vindels {

bool SpotlightCheck::due(Level& level, const std::string& identifier) {
  const SlidingBoard* board = level.sliding_board();
  if (checked_ || !board || board->position().x != level.presentation().geometry().board_origin().x) return false;
  // Set before the user's history is asked, so a tutorial already seen also uses up the single
  // check.
  checked_ = true;
  return !level.view().tutorial_shown(identifier);
}

TutorialRequest spotlight_request(Level& level, const std::string& identifier, const std::string& text_key,
                                  ScreenPoint point, bool flags) {
  TutorialRequest out;
  out.identifier = identifier;
  out.text = level.view().text(text_key);
  out.point = point;
  out.first_flag = flags;
  out.second_flag = flags;
  return out;
}

void warn_once(Level& level, const std::string& identifier, const std::string& text_key) {
  LevelView& view = level.view();
  if (view.tutorial_shown(identifier)) return;
  PlayScreen* screen = level.game().play_screen();
  if (!screen) return;
  view.mark_tutorial_shown(identifier);
  screen->queue_warning(view.text(text_key));
}

boost::shared_ptr<FlyingPieces> attach_flying_pieces(Level& level) {
  boost::shared_ptr<FlyingPieces> pieces = level.view().make_flying_pieces();
  // The list and the caller share ownership, and Level::update ticks the pieces through the list.
  if (pieces) add_controller(level.controllers(), pieces);
  return pieces;
}

void SuccessBursts::create(LevelView& view) { small_ = view.make_star_bursts("root/main_menu/cursor_menu_star/t"); }

void SuccessBursts::small_burst(ScreenPoint point) {
  // Does nothing before create or after play_won, when small_ is null.
  if (small_) small_->add_explosion(point, 10, 100.0f, 0.1f, 400.0f);
}

void SuccessBursts::update(float dt) {
  if (small_) small_->update_explosions(dt);
}

void SuccessBursts::play_won(Level& level, FlyingPieces* pieces, ScreenPoint point) {
  level.game().sounds().play_sound(sound_name("/board/gather_vindels_level_complete"));
  if (pieces) pieces->clear();
  small_.reset();
  end_ = level.view().make_star_bursts("root/explosion/t");
  if (end_) end_->add_explosion(point, 100, 300.0f, 0.0f, 800.0f);
}

// Each call also advances the burst, so it belongs once in a step. The call that finds it finished
// drops it and returns false, so a pending action held back by this answer can run in that same
// update.
bool SuccessBursts::vetoes(float dt) {
  if (!end_) return false;
  if (end_->update_explosions(dt)) return true;
  end_.reset();
  return false;
}

void SuccessBursts::destroy() {
  small_.reset();
  end_.reset();
}

}  // namespace vindels
}  // namespace dravo
