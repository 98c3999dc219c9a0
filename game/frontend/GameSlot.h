#pragma once
// The current player's game of one mode and its saved file: folder + "/" + mode name +
// ".game" (the layout is write_game's, game/rules/GameSave.h).
//
// A failed save is logged and changes nothing else: the previous file stays (files are
// written whole) and so does the game, so callers in the middle of a location's completion
// go on with it. A load that fails keeps the file aside ("<name>.game.damaged", numbered),
// logs it and leaves the slot empty; one that fails for a passing error (the file's mode, no
// descriptor left, a failing disk) leaves the file as it is instead, and no save replaces it
// until the player starts a new game of its mode.
//
//   GameSlot slot(user.folder, make_game);
//   if (slot.saved_game_exists("adventure") && slot.load_game("adventure")) ... slot.game();
//   slot.save_game();
#include <functional>
#include <memory>
#include <string>

namespace dravo {
namespace vindels {

class Game;

class GameSlot {
 public:
  // Makes a fresh game of a mode name, ready to play or to be read into.
  using GameMaker = std::function<std::unique_ptr<Game>(const std::string& name)>;

  GameSlot(std::string folder, GameMaker make_game);
  ~GameSlot();
  GameSlot(const GameSlot&) = delete;
  GameSlot& operator=(const GameSlot&) = delete;

  const std::string& folder() const { return folder_; }
  std::string saved_game_path(const std::string& name) const;
  // Whether a file is there, whatever it holds; only a load checks it.
  bool saved_game_exists(const std::string& name) const;

  // A fresh game of the name replaces the one held, and at its first save the saved one, even
  // one this run could not read.
  void new_game(const std::string& name);
  // Forgets the game; its file stays.
  void drop_game();
  // Deletes the file of the game held, then forgets the game.
  void delete_saved_game();
  // Writes the game; nothing without one or while its saving is not allowed. False when
  // writing failed.
  bool save_game();
  // Reads the named game; false (the slot empty) when the file is missing, damaged or cannot
  // be read for now.
  bool load_game(const std::string& name);
  // After a failed load: whether the file stays where it was, for a later start to read.
  bool saved_game_left_unread(const std::string& name) const;

  bool has_game() const { return game_ != nullptr; }
  // Null without one.
  Game* game() const { return game_.get(); }
  // The mode of the game held; empty without one.
  const std::string& name() const { return name_; }

 private:
  std::string folder_;
  GameMaker make_game_;
  std::unique_ptr<Game> game_;
  std::string name_;
};

}  // namespace vindels
}  // namespace dravo
