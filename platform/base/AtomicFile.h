#pragma once
// Saved files are written whole: into a temporary file beside the target, flushed to disk,
// then renamed over the target. A failure at any point leaves the previous file as it was.
#include <string>

namespace plat {

// Returns false (and leaves the target untouched) when any step fails; errno tells why.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size);
bool WriteFileAtomically(const std::string& path, const std::string& data);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out);

}  // namespace plat
