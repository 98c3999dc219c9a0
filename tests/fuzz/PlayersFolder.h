#pragma once
// What the targets of the players' files share: "profiles" in a folder of the run's own, in
// memory where it can be (every save syncs its file), emptied before each input, so that what
// one input left never meets the next; and a log that takes nothing down, since a log file
// beside the program would grow with every input.
#include <string>

#include "FuzzInputFile.h"
#include "dravo/LogRule.h"
#include "support/FileFixtures.h"

namespace kite_fuzz {

inline const ScratchFolder& players_folder() {
  static const ScratchFolder profiles("profiles");
  return profiles;
}

inline const std::string& profiles() { return players_folder().path(); }

// An empty "profiles" but for `file`, which holds `bytes`; the folder's path.
inline std::string fresh_profiles_with(const std::string& file, const std::string& bytes) {
  players_folder().empty();
  kite_test::WriteFile(profiles() + "/" + file, bytes);
  return profiles();
}

inline void silence_log() {
  static const bool quiet = [] {
    dravo::limit_log_levels(dravo::log_all_kinds, -2147483647);
    return true;
  }();
  (void)quiet;
}

}  // namespace kite_fuzz
