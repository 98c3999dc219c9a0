// The modal screens the play screen opens over the level, and what it does when they close.
#include "dravo/kite/gui/Skin.h"
#include "game/frontend/App.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/GameMenuScreen.h"
#include "game/frontend/GameScreen.h"
#include "game/frontend/PauseScreen.h"
#include "game/rules/Level.h"

namespace dravo {
namespace vindels {
namespace {

const char kIllText[] = "root/rotate_ill_warning/@text";
const char kIllLastText[] = "root/rotate_ill_warning/@text_last";

}  // namespace

void GameScreen::pause_if_timed() {
  // paused_ is tested as well as the top screen, so a repeated call cannot replace a pause screen
  // already handed to the stack.
  if (screen_system().top_screen() != this || paused_) return;
  Level* current = level();
  if (!current || !current->is_timed()) return;
  pause_.reset(new PauseScreen(screen_system()));
  screen_system().request_push_modal_screen(*pause_);
  paused_ = true;
}

void GameScreen::open_game_menu() {
  game_menu_.reset(new GameMenuScreen(context_));
  // A level whose end has begun can no longer be restarted from the menu.
  if (winning_ || losing_) game_menu_->remove_restart();
  screen_system().request_push_modal_screen(*game_menu_);
  active_ = false;
}

bool GameScreen::confirm_ill_rotation(const PositionList& positions) {
  const FrontEnd& front_end = context_.front_end();
  // Without a message screen there is nobody to ask, and the move is simply refused.
  if (!front_end.make_message_screen) return false;
  std::string key = kIllText;
  if (Level* current = level()) {
    int32_t ill = 0;
    for (const Position& p : positions) ill += current->board().at(p).state == state_ill ? 1 : 0;
    // Counts the ill vindels of the move as dead already. With a limit of 10 and 7 dead, moving 3
    // gives 10 - 3 <= 7 and the last warning; moving 2 gives 8 and the ordinary one.
    if (current->dead_limit() - ill <= current->dead_count()) key = kIllLastText;
  }
  ill_question_ =
      front_end.make_message_screen(context_.app(), text(key), kRiskyYesNoButtons,
                                    [this, positions](int32_t result) { on_ill_rotation_answer(result, positions); });
  if (ill_question_) {
    screen_system().request_push_modal_screen(*ill_question_);
    // Halted only when a question was really made, since on_entered() resumes play only if it
    // finds one.
    active_ = false;
  }
  return false;
}

void GameScreen::on_ill_rotation_answer(int32_t result, const PositionList& positions) {
  if (result != kAnswerYes) return;
  Level* current = level();
  // The level is looked up anew when the answer arrives. The engine is told to rotate directly, so
  // this method does not ask again.
  if (BoardController* engine = current ? current->board_controller() : nullptr) engine->rotate(positions);
}

kite::BasicScreen* GameScreen::modal_question() const {
  if (ill_question_) return ill_question_.get();
  return level_failed_.get();
}

void GameScreen::on_entered() {
  BasicScreen::on_entered();
  // Every screen closed here has been popped and left the stack: it can go at once.
  tutorial_.reset();
  level_failed_.reset();
  if (pause_) {
    pause_.reset();
    paused_ = false;
  }
  if (ill_question_) {
    active_ = true;
    ill_question_.reset();
  }
  if (game_menu_) {
    // Play resumes before the choice is looked at, so plain Return needs nothing more.
    active_ = true;
    if (game_menu_->exit_chosen()) {
      context_.set_exit_game_requested(true);
      // This screen and the map under it.
      screen_system().request_pop_screen();
      screen_system().request_pop_screen();
      // Leaves game_menu_ in place; close_modal_screens() deletes it with the screen.
      return;
    }
    // The flag lives in the menu, so it is read before the menu is deleted.
    if (game_menu_->restart_chosen()) restart_level();
    game_menu_.reset();
  }
  if (game_over_) {
    game_over_.reset();
    screen_system().request_pop_screen();
    screen_system().request_pop_screen();
    // Comes last because the game may be gone once the score is submitted.
    context_.submit_high_score();
  }
}

// For the destructor: deletes whatever dialogs are still held, without looking at their answers.
void GameScreen::close_modal_screens() {
  game_over_.reset();
  game_menu_.reset();
  ill_question_.reset();
  pause_.reset();
  level_failed_.reset();
  tutorial_.reset();
}

}  // namespace vindels
}  // namespace dravo
