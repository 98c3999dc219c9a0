#pragma once
// Why a pack file that is there cannot be used, for a report that names the pack rather than
// the first file then missed.
//
//   const std::string damage = PakDamage("main.pak");  // "is cut short (1024 bytes): ..."
//   if (!damage.empty()) fail("The pack \"main.pak\" " + damage);
#include <string>

// What is wrong with the pack at the path ("is not a pack", "is cut short (N bytes): its files
// need M"); empty when it can be used, or when there is no file there at all.
std::string PakDamage(const std::string& path);
