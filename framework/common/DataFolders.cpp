/*
 * Keeps the process-wide folder names in one lazily created object behind a mutex. The getters
 * return copies made under the lock, so a caller's string is unaffected by a later set.
 */
#include "framework/common/DataFolders.h"

#include <mutex>

#include "platform/base/ShellFolders.h"

namespace Kite {
namespace {

struct Folders {
  std::mutex lock;
  std::string writable;
  std::string app_data_subfolder;
  std::string app_data;
};

// Read during exit by whatever still writes files, so never destroyed.
Folders& State() {
  static Folders* folders = new Folders;
  return *folders;
}

}  // namespace

std::string GetWritableDataFolder() {
  std::lock_guard<std::mutex> lock(State().lock);
  return State().writable;
}

void SetWritableDataFolder(const std::string& path) {
  std::string folder = path;
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  std::lock_guard<std::mutex> lock(State().lock);
  State().writable = folder;
}

void SetAppDataSubfolder(const std::string& subfolder) {
  std::lock_guard<std::mutex> lock(State().lock);
  State().app_data_subfolder = subfolder;
}

std::string GetAppDataFolder() {
  std::lock_guard<std::mutex> lock(State().lock);
  Folders& s = State();
  // Once found, the folder is kept, and a subfolder set later no longer changes it. A failed
  // lookup leaves it empty, so the next call tries again.
  if (s.app_data.empty() && !s.app_data_subfolder.empty()) {
    char path[w32::MAX_PATH];
    if (w32::SHGetSpecialFolderPathA(nullptr, path, w32::CSIDL_COMMON_APPDATA, w32::TRUE)) {
      // Nothing is put between the two parts, so the subfolder must bring its own leading
      // separator.
      s.app_data = std::string(path) + s.app_data_subfolder;
    }
  }
  return s.app_data;
}

}  // namespace Kite
