#pragma once
// The registry's contents and their text form, the file behind HKEY_CURRENT_USER:
//
//   # comment
//   key "SOFTWARE" "Maker" "Game"
//   value "Volume" dword 0x00000055
//   value "Name" sz "text\x00"
//   value "Blob" binary 01 02 ff
//   value "Other" type 7 61 00
//
// A key line names the path's components; the value lines after it belong to that key (before
// any key line, to the root). Quoted texts escape '"', '\' and bytes outside printable ASCII
// as \xHH, so every byte survives. Lines that do not parse are skipped and reported.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace plat {

struct RegistryValue {
  std::string name;
  uint32_t type = 0;
  std::string data;
};

struct RegistryKey {
  std::vector<std::string> path;  // components as first written
  std::vector<RegistryValue> values;
};

// Keyed by the lower-cased path with '\' between components; the root is "".
using RegistryKeys = std::map<std::string, RegistryKey>;

std::string RegistryKeyId(const std::vector<std::string>& path);

std::string FormatRegistryText(const RegistryKeys& keys);
// Fills keys with everything that parses; answers false when some line did not (the number of
// the first bad line goes to bad_line when given).
[[nodiscard]] bool ParseRegistryText(const std::string& text, RegistryKeys* keys, int* bad_line = nullptr);

}  // namespace plat
