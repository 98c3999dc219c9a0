#pragma once
// Reading and writing the player's files without letting the file system stop the program: a
// FIFO or device in a file's place never holds a read, and a write past the process's file-size
// limit fails instead of ending the process.
#include <sys/stat.h>

#include <string>

namespace plat {

// Opens a regular file for reading without waiting on it: a FIFO, device or folder in its
// place answers -1 at once (errno EINVAL, or EISDIR for a folder), as does a missing file. A
// file named in the player's folders (IsNamedInPlayerFolders), and reached there with no link on
// the way (OpenPlayerFolder), is a store of the program's: the "<name>.tmpXXXXXX" temporaries
// that killed saves of it left (private files of the user's, AtomicFile.h), and that no live save
// holds, are removed first, so they never wait for a next save that may not come.
// ReadWholeFile reads through this.
[[nodiscard]] int OpenForReading(const std::string& path);
// The same, handing back the open file's status, which it looks at anyway.
[[nodiscard]] int OpenForReading(const std::string& path, struct stat& status);
// The same for a name of the program's ("\" or "/", any case): mostly right as written, it is
// opened as written, and looked up without regard to case only when nothing is there.
[[nodiscard]] int OpenNamedForReading(const std::string& name, struct stat& status);

// Past the process's file-size limit a write raises SIGXFSZ, which ends the process: ignored,
// the write fails with EFBIG and the save fails as on a full disk, the previous file kept.
void IgnoreFileSizeSignal();

}  // namespace plat
