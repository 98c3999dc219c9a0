#pragma once
// The folders the framework writes into. Both are process-wide, set once at start-up on the
// main thread and only read afterwards.
#include <string>

namespace Kite {

// Where the application writes its own files (the sound cache and the like); empty means the
// current folder. The application sets it to the data home + company + product at start-up.
std::string GetWritableDataFolder();
// The folder gets a '\' appended unless it is empty or already ends in a separator.
void SetWritableDataFolder(const std::string& path);

// The common application-data folder + the subfolder the application main names ("\Maker\Game\"
// form). Computed on the first call that finds both, then kept; empty before that.
void SetAppDataSubfolder(const std::string& subfolder);
std::string GetAppDataFolder();

// This build runs on a system that answers like a modern Windows.
inline bool IsWindows9x() { return false; }
inline bool IsWindowsVistaOrLater() { return true; }

}  // namespace Kite
