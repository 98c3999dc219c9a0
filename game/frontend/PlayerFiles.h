#pragma once
// Reading and writing the players' files (profiles, the user list, saved games) as object
// streams, with one failure policy: a file is written whole (a temporary file, then a rename,
// so a failed save leaves the previous file), and a file read whole that the reader does not
// take, or that is no regular file (a folder, a FIFO), is kept aside ("<name>.damaged",
// numbered) so that nothing later overwrites it. A regular file that cannot be read for now
// (its mode, no descriptor left, a failing disk) is no damage: it is left as it is, and no
// save of the run replaces it (platform/base/LeftUnread.h). Every failure is logged under the
// file's kind ("saved game", "profile", ...); none is thrown. A failed save is told to the
// save-failure watch (dravo/SaveFailure.h); a save refused over a file left unread is not.
#include <functional>
#include <string>

#include "dravo/SaveFailure.h"

namespace dravo {
namespace io {
class IStream;
class OStream;
}  // namespace io

namespace vindels {

enum class ReadOutcome {
  kRead,        // the reader took the whole file
  kMissing,     // no file: nothing was read, nothing moved
  kDamaged,     // the file failed the reader and was kept aside (or could not be moved)
  kLeftUnread,  // the file cannot be read for now: left as it is, and no save of the run replaces it
};

// `read` gets the stream of the file's bytes (header checked, exceptions on) and answers
// whether it read what it wanted; a throw or a false answer counts as damage, and so does a
// file of more than 16 MiB.
ReadOutcome read_player_file(const std::string& path, const char* kind, const std::function<bool(io::IStream&)>& read);
// Creates the missing folders of the path, then writes the header and what `write` puts. False
// when nothing was written: a failure, or a file the run left unread.
bool write_player_file(const std::string& path, const char* kind, const std::function<void(io::OStream&)>& write);

// Makes the folder when it is missing. When it cannot be made or written into, logs it and
// tells it as a failed save, so that a home where nothing can be kept is told before a save
// fails (for the options, none would until the program ends). True when it can be written.
bool check_player_folder(const std::string& folder, const char* kind);

}  // namespace vindels
}  // namespace dravo
