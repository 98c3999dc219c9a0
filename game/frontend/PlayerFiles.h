#pragma once
// Reading and writing the players' files (profiles, the user list, saved games) as object
// streams, with one failure policy: a file is written whole (a temporary file, then a rename,
// so a failed save leaves the previous file), and a file that exists but cannot be read whole
// is kept aside ("<name>.damaged", numbered) so that nothing later overwrites it. Every
// failure is logged under the file's kind ("saved game", "profile", ...); none is thrown.
#include <functional>
#include <string>

namespace dravo {
namespace io {
class IStream;
class OStream;
}  // namespace io

namespace vindels {

enum class ReadOutcome {
  kRead,     // the reader took the whole file
  kMissing,  // no file: nothing was read, nothing moved
  kDamaged,  // the file failed the reader and was kept aside (or could not be moved)
};

// `read` gets the opened stream (header checked, exceptions on) and answers whether it read
// what it wanted; a throw or a false answer counts as damage.
ReadOutcome read_player_file(const std::string& path, const char* kind, const std::function<bool(io::IStream&)>& read);
// Creates the missing folders of the path, then writes the header and what `write` puts.
bool write_player_file(const std::string& path, const char* kind, const std::function<void(io::OStream&)>& write);

// Makes the folder when it is missing. When it cannot be made or written into, logs it and
// tells it as a failed save, so that a home where nothing can be kept is told before a save
// fails (for the options, none would until the program ends). True when it can be written.
bool check_player_folder(const std::string& folder, const char* kind);

// A players' file that could not be saved: where, and why in the player's terms.
struct SaveFailure {
  std::string path;
  std::string folder;       // the file's folder
  bool disk_full = false;   // otherwise the folder cannot be written to
  std::string message;      // the system's, as logged
};

// While a watch lives it hears of every players' file that could not be saved. Only the newest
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

}  // namespace vindels
}  // namespace dravo
