#pragma once
// Saved files are written whole: into a temporary file beside the target, flushed to disk,
// then renamed over the target and the folder flushed. A failure at any point leaves the
// previous file as it was. The temporary is unnamed until the rename where the file system
// allows it, so a save killed midway leaves nothing; elsewhere it is "<target>.tmpXXXXXX",
// and the next save of the same target in the player's folders removes those that no live save
// holds (in a folder reached through a link, or outside those folders, nothing is swept).
// Every temporary is private (0600) from its making until its rename, and only then becomes
// the user's ordinary file (0644, whatever the umask): the sweeps take nothing but private
// regular files of the user's that no writer locks, so a file the player copied or made under
// a temporary's name (readable by others, as cp and editors make it) stays, and so does one of
// another owner or kind. A player's own private file of such a name is the one thing they
// cannot tell from a killed writer's.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Returns false (and leaves the target untouched) when any step fails; errno tells why.
[[nodiscard]] bool WriteFileAtomically(const std::string& path, const void* data, size_t size);
[[nodiscard]] bool WriteFileAtomically(const std::string& path, const std::string& data);

// For writers that stream into the temporary file themselves: makes an empty private file
// beside the target, locked against other saves' sweeps, and returns a name for it (empty on
// failure, errno tells why) and, when asked, its open descriptor, which the writer may write
// through but never closes (nor changes its mode); then CommitTempFile puts it over the target
// and makes it the user's ordinary file, or, when that fails, removes it and leaves the target
// as it was. A writer that gives up calls DiscardTempFile instead. The name is good only for
// these calls and the writer's own open (without a lock of its own: the descriptor holds it).
[[nodiscard]] std::string MakeTempFileBeside(const std::string& path, int* handle = nullptr);
[[nodiscard]] bool CommitTempFile(const std::string& temp, const std::string& path);
void DiscardTempFile(const std::string& temp);

// Removes the "<store>.tmpXXXXXX" temporaries that killed saves of the program's stores left in
// its folder (private regular files of the user's, as above) and that no live save holds.
// `stores` name the stores by their paths below the folder, a "#" standing for a number
// ("profiles/#/user.dat") and a "*" for any run of characters within a part (only where every
// such name is the program's, in a folder of its own); no other file goes, however alike its
// name. The folder must lie in the player's folders, and no link is followed on the way to it
// or below it (OpenPlayerFolder). A store is swept as it is read, but one read only when shown
// would keep its leftovers all session: a program sweeps its own folders once at start, after
// it has taken its data home's lock.
void SweepStaleTempFilesOf(const std::string& folder, const std::vector<std::string>& stores);

// Tests switch unnamed temporaries off to try the named ones on any file system.
void SetUnnamedTempFilesAllowed(bool allowed);
// Tests: called by the sweep once it has found a temporary stale, before it removes the name.
void SetBeforeSweepRemovesForTests(void (*hook)(int dir, const char* name));
// Tests: called by every writer with its temporary's name, whole and on disk, just before the
// rename (a test kills the writer there).
void SetBeforeTempFileRenamesForTests(void (*hook)(const char* temp));

// A signal handler writes its files whole as the stores do, without allocating: the name is
// made beforehand, "<target>.tmpXXXXXX". CreateTempFileForSignal fills in the X's and creates
// the temporary there, only where no file or link is (never through a link), private and
// locked as the stores' temporaries are, so that the sweeps take it once its writer is gone;
// it returns the descriptor, or -1 (errno tells why). FinishTempFileForSignal puts it on disk
// and over the target, then makes it the user's ordinary file, or removes it when `ok` is false
// or a step fails; the descriptor is closed either way. Both are async-signal-safe.
[[nodiscard]] std::string SignalSafeTempNameFor(const std::string& path);
[[nodiscard]] int CreateTempFileForSignal(char* temp);
bool FinishTempFileForSignal(int fd, const char* temp, const char* path, bool ok);
// The names CreateTempFileForSignal tries: attempt `attempt` (from 0) of a call whose seed is
// `seed` fills the six characters of `tail`. Each call takes a seed of its own from the process
// and the clock, or the one a test fixed (0 gives the clock back), so that the test knows the
// names tried, in order.
void SignalSafeTempTail(uint64_t seed, unsigned attempt, char* tail);
void SetSignalSafeTempSeedForTests(uint64_t seed);

// Reads a whole file; false (and out empty) when it cannot be opened or read, or when it holds
// more than `limit` bytes (errno EFBIG; a regular file's size is checked before any byte is
// read).
[[nodiscard]] bool ReadWholeFile(const std::string& path, std::string& out, size_t limit = SIZE_MAX);

}  // namespace plat
