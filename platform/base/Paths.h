#pragma once
// Where the program lies and where it may write. Read-only data lies beside the executable;
// what the program writes goes to the user's XDG folders, which tests redirect through
// XDG_DATA_HOME and XDG_CONFIG_HOME.
#include <string>

namespace plat {

// The executable's full path (/proc/self/exe), or the override a test set.
std::string ModulePath();
// The folder of ModulePath(), ending in "/".
std::string ModuleFolder();
void SetModulePathOverride(const std::string& path);  // empty restores the real path

// The temporary folder ($TMPDIR or /tmp), ending in "/".
std::string TempFolder();
// $XDG_DATA_HOME or ~/.local/share, ending in "/". Players' data, scores, caches.
std::string DataHome();
// $XDG_CONFIG_HOME or ~/.config, ending in "/". Configuration files and the registry file.
std::string ConfigHome();
// A private folder for sockets and lock files, ending in "/": $XDG_RUNTIME_DIR, else
// "vindels-<uid>" under the temporary folder; each only when it is a real folder (not a link)
// of this user's that nobody else may enter. Empty when neither is.
std::string RuntimeFolder();
// A private folder under RuntimeFolder() for the named objects of one set of player files (the
// single-instance lock, the notices between running copies), named after the data home
// (DataHome()) as the file system resolves it: copies with other homes never meet there, while
// one home reached by two paths is one folder. Empty when there is no runtime folder.
std::string InstanceFolder();
// The name that folder takes after the data home: 16 hexadecimal digits.
std::string InstanceName();
// The current working folder, ending in "/".
std::string CurrentFolder();

// Makes the folder (0700) when it is missing; true when it is then a real folder, not a link,
// owned by this user and closed to everyone else. A folder in a place every user can write
// (the temporary folder) is used only after this check.
[[nodiscard]] bool MakePrivateFolder(const std::string& path);

// Creates every missing folder of a path (mode 0755, or 0700 when private).
[[nodiscard]] bool MakeDirectories(const std::string& path, bool private_mode = false);

}  // namespace plat
