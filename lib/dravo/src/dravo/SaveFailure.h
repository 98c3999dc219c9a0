#pragma once
// A file of the player's that could not be saved, and who hears of it. Every store that writes
// the player's files (profiles, saved games, high scores, the options) reports a failed save
// here, so that the player is told once, in one way, whichever file it was.
//
//   SaveFailureWatch watch([](const SaveFailure& f) { ... tell the player ... });
//   if (!save()) tell_save_failure(make_save_failure(path, folder_of_path, errno, why));
#include <functional>
#include <string>

namespace dravo {

// Where, and why in the player's terms.
struct SaveFailure {
  std::string path;
  std::string folder;      // the file's folder
  bool disk_full = false;  // otherwise the folder cannot be written to
  std::string message;     // the system's, as logged
};

// The failure of a save that ended with the errno `error`: a full disk, a quota or a file-size
// limit refuse the file alike, and so does a file system with no room left, whatever the error.
SaveFailure make_save_failure(const std::string& path, const std::string& folder, int error,
                              const std::string& message);
// The folder of a path ("." for a bare name).
std::string folder_of_file(const std::string& path);

// While a watch lives it hears of every player's file that could not be saved. Only the newest
// watch hears; the one made before it hears again once it goes.
class SaveFailureWatch {
 public:
  explicit SaveFailureWatch(std::function<void(const SaveFailure&)> heard);
  ~SaveFailureWatch();
  SaveFailureWatch(const SaveFailureWatch&) = delete;
  SaveFailureWatch& operator=(const SaveFailureWatch&) = delete;

 private:
  friend void tell_save_failure(const SaveFailure& failure);
  std::function<void(const SaveFailure&)> heard_;
  SaveFailureWatch* previous_;
};

// To the newest watch; nothing when none lives.
void tell_save_failure(const SaveFailure& failure);

}  // namespace dravo
