/*
 * Holds one game together with the mode name that gives its file path, and moves it between memory
 * and disk. A load makes a fresh game through new_game and then reads the file into it. Saving and
 * deleting work on the name held, not on one passed in.
 */
#include "game/frontend/GameSlot.h"

#include "dravo/File.h"
#include "game/frontend/PlayerFiles.h"
#include "game/rules/Game.h"
#include "platform/base/LeftUnread.h"

namespace dravo {
namespace vindels {
namespace {

const char kKind[] = "saved game";

}  // namespace

GameSlot::GameSlot(std::string folder, GameMaker make_game)
    : folder_(std::move(folder)), make_game_(std::move(make_game)) {}

GameSlot::~GameSlot() = default;

std::string GameSlot::saved_game_path(const std::string& name) const { return folder_ + "/" + name + ".game"; }

bool GameSlot::saved_game_exists(const std::string& name) const { return file_exists(saved_game_path(name).c_str()); }

void GameSlot::new_game(const std::string& name) {
  // The player's word to start over: the first save replaces the saved game, one this run could
  // not read too. A load that follows decides afresh.
  plat::ForgetLeftUnread(saved_game_path(name));
  game_.reset();
  name_ = name;
  game_ = make_game_(name);
}

void GameSlot::drop_game() {
  name_.clear();
  game_.reset();
}

void GameSlot::delete_saved_game() {
  // The name is empty when no game is held; without this test the path would be the folder plus
  // "/.game".
  if (!name_.empty()) delete_file(saved_game_path(name_).c_str());
  drop_game();
}

bool GameSlot::save_game() {
  // Nothing to write counts as success, so false is left for a write that failed.
  if (!game_ || !game_->saving_allowed()) return true;
  return write_player_file(saved_game_path(name_), kKind, [this](io::OStream& out) { write_game(out, *game_); });
}

bool GameSlot::load_game(const std::string& name) {
  new_game(name);
  const ReadOutcome outcome =
      read_player_file(saved_game_path(name), kKind, [this](io::IStream& in) { return read_game(in, *game_); });
  // Any outcome but kRead empties the slot, so a partly read game is not kept.
  if (outcome != ReadOutcome::kRead) drop_game();
  return has_game();
}

bool GameSlot::saved_game_left_unread(const std::string& name) const {
  return plat::IsLeftUnread(saved_game_path(name));
}

}  // namespace vindels
}  // namespace dravo
