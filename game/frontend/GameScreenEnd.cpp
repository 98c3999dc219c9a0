// The end of play on the play screen: the win and its booking, the loss and its question.
#include "dravo/kite/gui/Skin.h"
#include "game/frontend/App.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/GameScreen.h"
#include "game/rules/Level.h"
#include "game/view/MenuButton.h"
#include "game/view/PlayLevelView.h"
#include "game/view/PressAnyKeyToContinueControl.h"

namespace dravo {
namespace vindels {
namespace {

const char kFailedText[] = "root/level_fin/@level_failed";
const char kOutOfTimeText[] = "root/level_fin/@out_of_time";
const char kDeadLimitText[] = "root/level_fin/@dead_limit";

// The question after a loss says what ended the level, when the rules know it.
const char* failed_text(LossReason reason) {
  switch (reason) {
    case LossReason::out_of_time:
      return kOutOfTimeText;
    case LossReason::dead_limit:
      return kDeadLimitText;
    case LossReason::none:
      break;
  }
  return kFailedText;
}

}  // namespace

void GameScreen::check_end() {
  Level* current = level();
  if (!current) return;
  if (winning_) {
    if (!completion_requested_ && win_effect_done_ && board_settled()) {
      completion_requested_ = true;
      current->complete([this] { show_press_any_key(); });
    }
    return;
  }
  if (losing_) {
    if (lose_effect_done_ && board_settled() && !menu_sliding_ && !decor_fading_) {
      losing_ = false;
      level_over_ = true;
      show_level_failed();
    }
    return;
  }
  const LevelAction won = [this] { win_effect_done_ = true; };
  const LevelAction lost = [this] { lose_effect_done_ = true; };
  // The developer keys end the level whatever it says.
  if (win_now_ || lose_now_) {
    const bool lose = !win_now_;
    lose_now_ = false;
    current->end_now(lose ? lost : won, lose);
    start_end(lose);
    return;
  }
  // A level ends by itself only once the tutorial over it is done: the first tutorial waits for
  // moves that a finished level no longer takes, and a new player's first chain, falling in
  // its middle, can well reach the first level's goal. (A tutorial open when the keys above end
  // the level closes itself.)
  if (tutorial_) return;
  // The goal is looked at first, and only once a bouquets panel has gone; only the level asks
  // it, once a step: a puzzle answers it once after each move.
  if (current->poll_end(won, lost)) start_end(!current->is_won());
}

void GameScreen::start_end(bool lost) {
  // Nothing of the play stands over its end: no warning, no tooltip of a panel.
  warnings_.clear();
  set_tooltips_shown(false);
  menu_sliding_ = true;
  decor_fading_ = true;
  (lost ? losing_ : winning_) = true;
  Level& current = *level();
  current.board_controller()->set_arrival_limit(kArrivalsAfterEnd);
  if (PlayLevelView* view = level_view()) view->enable_selection(false);
}

bool GameScreen::board_settled() const {
  const BoardController* engine = level()->board_controller();
  return engine && engine->falling_count() == 0 && engine->removing_count() == 0 && engine->arriving_count() == 0 &&
         !engine->submit_strings_running();
}

void GameScreen::show_press_any_key() {
  level_over_ = true;
  press_any_key_.reset();
  press_any_key_.reset(new PressAnyKeyToContinueControl(control()));
}

// The level's layers and controls go; the menu button stays hidden.
void GameScreen::leave_level() {
  close_layers();
  if (menu_button_) menu_button_->hide();
  if (Level* current = level()) current->detach_controls();
}

void GameScreen::advance_after_win() {
  leave_level();
  win_now_ = false;
  active_ = false;
  Game& game = *context_.game();
  const Level& current = *game.level();
  const std::string location = current.location_name();
  const int32_t index = current.index();
  const LevelStat statistics = game.level()->statistics();
  game.pass_level(location);
  game.clear_current_level();
  // Booked before the location's completion saves the game, so that the file has this level.
  game.game_stat().add_level_stat(statistics);
  if (index + 1 == game.levels_description().level_count(location)) game.complete_location(location);
  // A failed save drops the game: from here on it is reached through the context only.
}

void GameScreen::show_level_failed() {
  leave_level();
  lose_now_ = false;
  Game& game = *context_.game();
  const LossReason reason = game.level()->lost_by();
  game.game_stat().add_level_stat(game.level()->statistics());
  const FrontEnd& front_end = context_.front_end();
  if (game.name() == kSurvival) {
    if (front_end.make_game_over_screen) game_over_ = front_end.make_game_over_screen(context_);
    if (game_over_) screen_system().request_push_modal_screen(*game_over_);
    game.clear_current_level();
    return;
  }
  if (!front_end.make_message_screen) return;
  level_failed_ = front_end.make_message_screen(context_.app(), text(failed_text(reason)), kYesNoButtons,
                                                [this](int32_t result) { on_level_failed_answer(result); });
  if (level_failed_) screen_system().request_push_modal_screen(*level_failed_);
}

void GameScreen::on_level_failed_answer(int32_t result) {
  if (result == kAnswerNo) {
    context_.game()->clear_current_level();
    take_final_snapshot();
    screen_system().request_pop_screen();
  } else if (result == kAnswerYes) {
    decor_alpha_ = 1.0f;
    control().request_redraw();
    restart_level();
  }
}

void GameScreen::restart_level() {
  level_over_ = false;
  win_effect_done_ = false;
  lose_effect_done_ = false;
  warnings_.drop();
  set_tooltips_shown(true);
  Game& game = *context_.game();
  if (Level* current = game.level()) {
    current->detach_controls();
    const std::string location = current->location_name();
    const int32_t index = current->index();
    game.make_level_current(location, index);
  }
  attach_level();
  arrival_sound_played_ = false;
  if (game.name() == kSurvival) {
    game.game_stat().clear_points();
    game.game_stat().set_play_time(0);
  }
}

void GameScreen::take_final_snapshot() {
  final_snapshot_ = boost::shared_ptr<Kite::MemoryImage>(kite::take_screen_snapshot(*this).release());
}

}  // namespace vindels
}  // namespace dravo
