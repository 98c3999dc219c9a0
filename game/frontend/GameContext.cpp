/*
 * Carries a player's session from choosing a game to entering its score. The current user brings a
 * slot, the slot makes and loads games through make_game_, and starting a mode pairs its game with
 * a newly made map screen. Dialogs and maps are owned here while the screen stack gets references,
 * so each is held in a member after it is pushed. Answers that need another screen and failed
 * saves are noted first and acted on later, once the stack allows it. An empty front end maker is
 * checked for before its use.
 */
#include "game/frontend/GameContext.h"

#include <stdexcept>

#include "dravo/TextSubstitutions.h"
#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/Skin.h"
#include "game/frontend/App.h"
#include "game/frontend/GameSlot.h"
#include "game/frontend/MapScreen.h"
#include "game/rules/Level.h"

namespace dravo {
namespace vindels {

const char kAdventure[] = "adventure";
const char kSurvival[] = "survival";
const char kFirstLocation[] = "prehistory";

namespace {

enum NewOrContinueResult : int32_t { kNewGame = 0, kContinue = 1, kCancel = 2 };
// The message screen's button set with OK alone.
constexpr int32_t kOkOnly = 0;
const char kNotWritableText[] = "root/save_failed/@not_writable";
const char kDiskFullText[] = "root/save_failed/@disk_full";
// The message screen's button set and answer.
constexpr int32_t kYesNoButtons = 1;
constexpr int32_t kYesAnswer = 1;
const char kUnreadableGameText[] = "root/new_or_continue_game/damaged";
const char kUnreadableNowGameText[] = "root/new_or_continue_game/unreadable_now";

}  // namespace

// The sum is made in unsigned numbers because signed overflow is undefined. With 1000 points and
// 20 money it is 1000 + 5 x 20 = 1100.
int32_t score_value(const Game& game) {
  const GameStat& stat = game.game_stat();
  return static_cast<int32_t>(static_cast<uint32_t>(stat.level_points()) +
                              static_cast<uint32_t>(money_score_factor) *
                                  static_cast<uint32_t>(stat.level_extra_points()));
}

// The profiles folder is read from the member front_end_, as the parameter has already been moved
// from. This relies on front_end_ being declared before users_.
GameContext::GameContext(App& app, FrontEnd front_end)
    : app_(app),
      front_end_(std::move(front_end)),
      save_watch_([this](const SaveFailure& failure) { on_save_failure_(failure); }),
      users_(new UserList(front_end_.profiles_folder)) {
  app_.set_after_step([this] { tell_unsaved_(); });
}

GameContext::~GameContext() {
  // The save below is the one the closing save would make: a display lost while it runs must
  // not start it again inside itself.
  closing_save_.Release();
  // The callback holds this context, so it is taken off before the members go.
  app_.set_after_step(nullptr);
  save();
}

void GameContext::on_save_failure_(const SaveFailure& failure) {
  // Only the first failure counts: one that comes while another waits, or after the player has
  // been told, is dropped.
  if (unsaved_told_ || unsaved_) return;
  unsaved_.reset(new SaveFailure(failure));
}

void GameContext::tell_unsaved_() {
  // A push asked for while other commands wait could be taken off again by a pop meant for the
  // screen that saved; once the stack is at rest no event reaches a screen before it is shown.
  if (!unsaved_ || !app_.screens().commands_empty() || app_.screens().stack_empty()) return;
  // Taken out and marked as told before the message is made, so a front end without a message
  // maker does not try again after every step.
  const std::unique_ptr<SaveFailure> failure = std::move(unsaved_);
  unsaved_told_ = true;
  if (!front_end_.make_message_screen) return;
  TextSubstitutions folder;
  folder.set("%folder%", failure->folder.c_str());
  const char* key = failure->disk_full ? kDiskFullText : kNotWritableText;
  const kite::Skin* skin = kite::Skin::instance();
  // Without a skin the key itself is shown, with no folder filled in.
  const std::string text = skin ? skin->format_text(key, folder) : key;
  save_notice_ = front_end_.make_message_screen(app_, text, kOkOnly, nullptr);
  if (save_notice_) app_.screens().request_push_modal_screen(*save_notice_);
}

void GameContext::check_writable_folders() {
  const std::string options = app_.user_config_path();
  const size_t slash = options.rfind('/');
  if (!check_player_folder(users_->folder(), "players'")) return;
  // The folder is what stands before the last slash: "a/b/options" gives "a/b". A path with no
  // slash, or with its only slash at the start, has no folder to check here.
  if (slash != std::string::npos && slash > 0 && !check_player_folder(options.substr(0, slash), "options")) return;
  // The options' saves at the start came before any screen could tell of them.
  if (const SaveFailure* options = app_.config_save_failure()) on_save_failure_(*options);
}

void GameContext::set_current_user(boost::shared_ptr<User> user) {
  user_ = std::move(user);
  slot_.reset();
  // The slot makes its games through make_game_, so each gets the presentation and this context as
  // its host. The lambda holds this context, which owns the slot.
  if (user_) slot_.reset(new GameSlot(user_->folder, [this](const std::string& name) { return make_game_(name); }));
}

bool GameContext::has_game() const { return slot_ && slot_->has_game(); }
Game* GameContext::game() const { return slot_ ? slot_->game() : nullptr; }

Level* GameContext::current_level() const {
  Game* g = game();
  return g ? g->level() : nullptr;
}

std::unique_ptr<Game> GameContext::make_game_(const std::string& name) {
  // Made on first need and kept for later games. A maker that returned null is asked again at the
  // next game.
  if (!presentation_ && front_end_.make_game_presentation) presentation_ = front_end_.make_game_presentation(*this);
  if (!presentation_) throw std::logic_error("No game presentation to start a game with");
  auto game = std::make_unique<Game>(name, *presentation_, front_end_.levels_path);
  game->set_host(this);
  return game;
}

void GameContext::close_game() {
  map_.reset();
  if (slot_) slot_->drop_game();
}

void GameContext::play_adventure() { play_(kAdventure, &GameContext::start_adventure); }
void GameContext::play_survival() { play_(kSurvival, &GameContext::start_survival); }

// The shared path of both modes, with the mode's own start function passed in. A new game starts
// without a question when nothing is saved or when there is no dialog maker; cancel leaves
// everything as it was.
void GameContext::play_(const char* mode, void (GameContext::*start)(bool)) {
  if (!slot_) return;
  if (!slot_->saved_game_exists(mode) || !front_end_.make_new_or_continue_screen) {
    (this->*start)(true);
    return;
  }
  auto on_result = [this, start](int32_t result) {
    switch (result) {
      case kNewGame:
        (this->*start)(true);
        return;
      case kContinue:
        (this->*start)(false);
        return;
      case kCancel:
        return;
      default:
        throw std::runtime_error("Unknown new or continue game result");
    }
  };
  dialog_ = front_end_.make_new_or_continue_screen(app_, mode, on_result);
  if (dialog_) app_.screens().request_push_modal_screen(*dialog_);
}

bool GameContext::push_new_map_() {
  // The old map goes before the maker runs, so two maps never exist together. A maker that returns
  // null leaves no map, and the answer is false.
  map_.reset();
  if (front_end_.make_map_screen) map_ = front_end_.make_map_screen(*this);
  if (!map_) return false;
  app_.screens().request_push_screen(*map_);
  return true;
}

void GameContext::release_in_game_(const char* mode) {
  if (front_end_.release_in_game_score && user_) front_end_.release_in_game_score(mode, user_->name);
}

void GameContext::delete_user(const std::string& name) {
  users_->delete_user(name);
  // The games those entries stood for went with the profile's folder. A list mended from the
  // folders may hold a name twice: the other player's games are still there.
  if (!front_end_.release_in_game_score || users_->users_by_name().count(name) != 0) return;
  for (const char* mode : {kAdventure, kSurvival}) front_end_.release_in_game_score(mode, name);
}

void GameContext::start_adventure(bool new_game) {
  if (!slot_) return;
  if (new_game) {
    release_in_game_(kAdventure);
    slot_->new_game(kAdventure);
    const bool map = push_new_map_();
    slot_->game()->open_location(kFirstLocation);
    if (map) map_->set_pending_location(kFirstLocation);
  } else if (!slot_->load_game(kAdventure)) {
    // The load failed before a new map was made. A yes to the question comes back to this function
    // through start_chosen_new_game, with new_game true.
    tell_unreadable_game_(kAdventure, &GameContext::start_adventure);
    return;
  } else if (push_new_map_()) {
    map_->scroll_to(slot_->game()->map_state());
  }
  if (map_) map_->set_visible(true);
}

void GameContext::start_survival(bool new_game) {
  if (!slot_) return;
  if (new_game) {
    release_in_game_(kSurvival);
    slot_->new_game(kSurvival);
    push_new_map_();
    // The mode's name serves as the location's name too.
    slot_->game()->make_level_current(kSurvival, 0);
  } else if (!slot_->load_game(kSurvival)) {
    tell_unreadable_game_(kSurvival, &GameContext::start_survival);
    return;
  } else {
    push_new_map_();
  }
  if (map_) map_->hide();
}

void GameContext::tell_unreadable_game_(const char* mode, void (GameContext::*start)(bool)) {
  if (!front_end_.make_message_screen) return;
  // A saved game that cannot be read for now stays for a later start: a new game offered in its
  // place would replace it at its first save.
  const bool left = slot_->saved_game_left_unread(mode);
  const char* key = left ? kUnreadableNowGameText : kUnreadableGameText;
  const kite::Skin* skin = kite::Skin::instance();
  const std::string text = skin ? skin->text(key) : key;
  unreadable_.reset();
  // The callback only notes the choice, and start_chosen_new_game acts on it later. For a game
  // left in place the choice is null whatever the answer, so the notice cannot start a game over
  // it.
  unreadable_ = front_end_.make_message_screen(
      app_, text, left ? kOkOnly : kYesNoButtons,
      [this, start, left](int32_t answer) { chosen_start_ = !left && answer == kYesAnswer ? start : nullptr; });
  if (unreadable_) app_.screens().request_push_modal_screen(*unreadable_);
}

void GameContext::start_chosen_new_game() {
  // While the question is still on the stack nothing happens and the choice is kept for a later
  // call.
  if (!unreadable_ || app_.screens().contains(unreadable_.get())) return;
  unreadable_.reset();
  // The choice is copied and cleared before the call, so one yes starts one game.
  const auto start = chosen_start_;
  chosen_start_ = nullptr;
  if (start) (this->*start)(true);
}

// The profile is written first, and even without a slot. The map's centre has to reach the game
// before the slot writes it, or the file would hold an older view.
void GameContext::save() {
  if (!user_) return;
  users_->save_user_data(*user_);
  if (!slot_) return;
  Game* g = slot_->game();
  if (map_ && g) g->set_map_state(map_->view_centre());
  slot_->save_game();
  // Fetched again after the save, so the score does not rest on the pointer taken before it.
  g = slot_->game();
  if (!g) return;
  // After the file: it keeps the finished levels only, the table the level so far.
  if (Level* level = g->level()) g->game_stat().add_level_stat(level->statistics());
  if (front_end_.enter_score)
    front_end_.enter_score(g->score_table_name(), ScoreEntry{user_->name, score_value(*g), true});
}

void GameContext::enable_mode(const std::string& mode) {
  // A mode the user already has ends here, so the map does not announce it twice.
  if (!user_ || user_->enabled_modes.count(mode) != 0) return;
  user_->enabled_modes.insert(mode);
  if (map_) map_->set_enabled_mode(mode);
}

void GameContext::submit_high_score() {
  Game* g = game();
  if (!g) return;
  // The score is taken while the game still exists, since the last step deletes it. The index
  // stays -1 when there is no score table or no user to enter.
  result_.reset(new HighScoresData{g->score_table_name(), score_value(*g), -1});
  if (front_end_.enter_score && user_) {
    result_->index = front_end_.enter_score(result_->table, ScoreEntry{user_->name, result_->score, false});
  }
  // No check is needed: a game was found above, and game() finds one only through a slot.
  slot_->delete_saved_game();
}

std::unique_ptr<kite::BasicScreen> GameContext::take_high_scores_screen() {
  if (!result_) return nullptr;
  // Moved out first, so a result is handed over once and is gone even when no screen can be made
  // for it.
  const std::unique_ptr<HighScoresData> result = std::move(result_);
  if (!front_end_.make_high_scores_screen) return nullptr;
  return front_end_.make_high_scores_screen(app_, result->table, result->index, result->score);
}

}  // namespace vindels
}  // namespace dravo
