#pragma once
// The player's own folders are the data home and the configuration home (Paths.h): what the
// program finds damaged there it may move aside or replace; what lies elsewhere, beside the
// program above all, belongs to the installation and is never moved.
#include <string>

namespace plat {

// Whether the file lies in DataHome or ConfigHome, links followed on both sides; false when
// its folder does not exist.
bool IsInPlayerFolders(const std::string& path);

}  // namespace plat
