#pragma once
// The one place where the program's file names meet the file system: "\" becomes "/", and a
// name that does not exist as written is looked up component by component without regard to
// case, so "DATA\Images\A.png" finds "data/images/a.png". Every file open goes through here.
#include <string>

namespace plat {

// Backslashes to slashes; nothing else changes.
std::string ToSlashes(std::string name);

// The existing path that the name designates, matching case-insensitively where the exact
// spelling is absent. When some component has no match the slashed name is returned as it is
// (so a file about to be created keeps the caller's spelling for its missing parts, with the
// existing folders' spelling for the rest).
std::string ResolveFileName(const std::string& name);

}  // namespace plat
