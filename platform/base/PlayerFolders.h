#pragma once
// The player's own folders are the data home and the configuration home (Paths.h): what the
// program finds damaged there it may move aside or replace; what lies elsewhere, beside the
// program above all, belongs to the installation and is never moved.
#include <string>

namespace plat {

// Whether the file lies in DataHome or ConfigHome, links followed on both sides; false when
// its folder does not exist.
bool IsInPlayerFolders(const std::string& path);

// Whether the path, made absolute but nothing resolved, begins with the name of DataHome or
// ConfigHome: a look that costs the file system nothing (a relative path asks for the working
// folder), true for every file the program keeps there by the names it builds for them, false
// for one reached through a link from elsewhere.
bool IsNamedInPlayerFolders(const std::string& path);

// The folder opened for reading (a descriptor the caller closes), when its name lies in DataHome
// or ConfigHome and no link stands between that home and it (a home may itself be a link: it is
// the player's choice of place); -1 otherwise, and for a ".." on the way ("." is passed by).
// What the program finds there is its own to sweep; a folder reached through a link lies
// elsewhere and is not.
int OpenPlayerFolder(const std::string& folder);

}  // namespace plat
