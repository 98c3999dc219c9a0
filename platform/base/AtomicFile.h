#pragma once
// Saved files are written whole: into a temporary file beside the target, flushed to disk,
// then renamed over the target. A failure at any point leaves the previous file as it was.
#include <string>

namespace plat {

// Returns false (and leaves the target untouched) when any step fails; errno tells why.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size);
bool WriteFileAtomically(const std::string& path, const std::string& data);

// For writers that stream into the temporary file themselves: makes an empty private file
// beside the target and returns its name (empty on failure, errno tells why); then
// CommitTempFile makes it the user's ordinary file and renames it over the target, or, when
// that fails, removes it and leaves the target as it was.
std::string MakeTempFileBeside(const std::string& path);
bool CommitTempFile(const std::string& temp, const std::string& path);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out);

}  // namespace plat
