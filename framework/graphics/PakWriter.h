#pragma once
// Writes packs: the packer tool's work, also used by tests to make packs of their own.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/graphics/PakFormat.h"

struct PakWriterEntry {
  std::string name;  // relative, "\" separators, at most 255 bytes
  std::string data;
  PakFileTime time;
};

// The bytes of a pack holding the entries in the given order (already combined with the
// pack's exclusive-or byte). False with a reason when a name is too long or an entry too big.
bool BuildPak(const std::vector<PakWriterEntry>& entries, std::string& out, std::string& error);

// Every file under the folder (names relative to it, sorted, "\" separators), written whole to
// the pack path. False with a reason when a file cannot be read or the pack cannot be written.
bool WritePakFromFolder(const std::string& folder, const std::string& pak_path, std::string& error);
