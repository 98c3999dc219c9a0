/*
 * Works out file names from the program's path and opens a file in the first folder that accepts
 * it. The search splits the name once and hands each candidate folder to try_open_in_folder, which
 * composes the path, sets aside an earlier file, and tries the plain name before the numbered
 * ones. A path that would be cut counts as a failure of that folder, so a shortened name is never
 * opened. A reading open gives up much earlier than a writing one.
 */
#include "dravo/LogPlacement.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ostream>

#include "dravo/File.h"
#include "dravo/LogChannels.h"
#include "dravo/Path.h"
#include "platform/base/FileNames.h"
#include "platform/base/LastError.h"
#include "platform/base/Paths.h"

namespace dravo {
namespace {

bool writes(int mode) { return (mode & (open_out | open_truncate)) != 0; }

PathString program_named(const char* extension) {
  PathString module;
  PathString name("_dravo");
  if (get_module_file_name(module) > 0) {
    TextRange folder, base, ext;
    split_path(module.begin(), module.end(), folder, base, ext);
    name.assign(base.first, base.last);
  }
  // A program name too long to take the extension is replaced whole, so the extension is never
  // cut.
  if (!name.append(extension)) {
    name.assign("_dravo");
    name.append(extension);
  }
  return name;
}

// folder + separator + base + extension; false (with the "name too long" error) when the
// path does not fit.
bool compose(PathString& path, const char* folder, const char* base, const char* middle, const char* extension) {
  // Each append stands before "&& fits", so it runs regardless and an earlier cut is still
  // remembered. Folder "C:\logs", base "demo", middle ".prev" and extension ".log" give
  // "C:\logs\demo.prev.log"; an empty folder adds no separator.
  bool fits = path.assign(folder);
  if (!path.empty() && path.end()[-1] != '\\' && path.end()[-1] != '/') fits = path.append("\\") && fits;
  fits = path.append(base) && fits;
  fits = path.append(middle) && fits;
  fits = path.append(extension) && fits;
  if (!fits) w32::SetLastError(w32::ERROR_FILENAME_EXCED_RANGE);
  return fits;
}

// Another running copy is writing the file (it holds the writer's lock).
bool held_by_writer(const std::string& path) {
  // A file that cannot be opened, or whose last part is a symbolic link, counts as not held.
  const int fd = ::open(plat::ResolveFileName(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  // The shared lock is refused while a writer has the exclusive one, and LOCK_NB makes that answer
  // immediate. Closing the descriptor drops the lock if it was granted.
  const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0;
  ::close(fd);
  return held;
}

bool open_at(AbstractFile& file, const PathString& path, int mode, std::string* opened_path) {
  if (!file.open(path.c_str(), mode)) return false;
  if (opened_path) *opened_path = plat::ResolveFileName(path.c_str());
  return true;
}

// The temporary folder is shared by every user, so the log goes to a folder of our own in it
// that nobody else can write: created 0700, and used only when it is a real folder of ours.
bool private_temp_folder(PathString& folder) {
  PathString temp;
  if (get_temp_folder(temp) == 0) return false;
  // The user id keeps the users apart: user 1000 gets "dravo-1000".
  if (!compose(folder, temp.c_str(), "dravo-", std::to_string(getuid()).c_str(), "")) return false;
  if (!plat::MakePrivateFolder(plat::ResolveFileName(folder.c_str()))) return false;
  return folder.append("/");
}

}  // namespace

const PathString& log_file_name() {
  static const PathString* name = new PathString(program_named(".log"));
  return *name;
}

const PathString& log_rules_file_name() {
  static const PathString* name = new PathString(program_named(".log.ini"));
  return *name;
}

// 0 gives "000000", 37 gives "000011" and 100 gives "00002s". A non-negative int fits in six
// digits; only a negative one, taken as unsigned, can need a seventh, and then the last digit is
// cut.
std::string numbered_suffix(int n) {
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string text;
  unsigned v = static_cast<unsigned>(n);
  do {
    text.insert(text.begin(), digits[v % 36]);
    v /= 36;
  } while (v != 0);
  if (text.size() < 6) text.insert(0, 6 - text.size(), '0');
  return text.substr(0, 6);
}

bool open_numbered_file(AbstractFile& file, const char* folder, const char* base_name, const char* extension, int mode,
                        std::string* opened_path) {
  for (int n = 0; n <= 100; ++n) {
    // While the log opens its own file, the caller's QuietLogScope drops this message.
    if (n > 0) info_channel().log("can't create unique file, trying again") << std::endl;
    PathString path;
    const std::string middle = "_" + numbered_suffix(n);
    // The suffixes all have the same length, so when one path does not fit, none of the later ones
    // would.
    if (!compose(path, folder, base_name, middle.c_str(), extension)) return false;
    if (open_at(file, path, mode, opened_path)) return true;
  }
  return false;
}

bool try_open_in_folder(AbstractFile& file, const char* folder, const char* base_name, const char* extension, int mode,
                        std::string* opened_path) {
  PathString path;
  if (!compose(path, folder, base_name, "", extension)) return false;
  // A file that another running copy is still writing stays where it is; moving it would put that
  // copy's log under the ".prev" name.
  if (writes(mode) && file_exists(path.c_str()) && !held_by_writer(path.c_str())) {
    PathString previous;
    if (compose(previous, folder, base_name, ".prev", extension)) {
      // Only one older log is kept, so the last ".prev" makes way first. The open below is tried
      // whether or not the move worked.
      delete_file(previous.c_str());
      move_file(path.c_str(), previous.c_str());
    }
  }
  if (open_at(file, path, mode, opened_path)) return true;
  // A reader wants exactly the named file, so it never falls back to a numbered one.
  if (mode & open_in) return false;
  return open_numbered_file(file, folder, base_name, extension, mode, opened_path);
}

bool open_in_fallback_folders(AbstractFile& file, const char* name, int mode, std::string* opened_path) {
  if (file.is_open() || !name) return false;
  const bool reads = (mode & open_in) != 0;
  TextRange folder_range, base_range, ext_range;
  split_path(name, name + std::strlen(name), folder_range, base_range, ext_range);
  const std::string folder = folder_range.str();
  const std::string base = base_range.str();
  const std::string ext = ext_range.str();

  if (!folder.empty()) {
    if (try_open_in_folder(file, folder.c_str(), base.c_str(), ext.c_str(), mode, opened_path)) return true;
    // A name with a folder is read from there or not at all; a writing open goes on to the other
    // folders.
    if (reads) return false;
  }
  PathString module;
  if (get_module_file_name(module) > 0) {
    const int slash = module.find_last_of("\\/");
    // For "C:\games\demo.exe" the slash is at 8, so the first nine characters, "C:\games\", are
    // the folder. Without a slash the position is -1 and the folder is empty.
    const std::string module_folder(module.begin(), module.begin() + slash + 1);
    if (try_open_in_folder(file, module_folder.c_str(), base.c_str(), ext.c_str(), mode, opened_path)) return true;
    if (reads) return false;
  }
  // A reading open gets this far only when the name has no folder and the program's path is
  // unknown.
  const PathString app_data = get_app_data_folder();
  PathString data_folder;
  if (!app_data.empty() && compose(data_folder, app_data.c_str(), base.c_str(), "", "")) {
    // The closing separator goes on a copy, so data_folder stays without it. If the folder can't
    // be made, the search simply moves on.
    PathString marker = data_folder;
    const bool exists = file_exists(data_folder.c_str()) || (marker.append("\\") && create_directories(marker.c_str()));
    if (exists && try_open_in_folder(file, data_folder.c_str(), base.c_str(), ext.c_str(), mode, opened_path)) {
      return true;
    }
  }
  PathString temp;
  if (private_temp_folder(temp) &&
      try_open_in_folder(file, temp.c_str(), base.c_str(), ext.c_str(), mode, opened_path)) {
    return true;
  }
  return try_open_in_folder(file, ".\\", base.c_str(), ext.c_str(), mode, opened_path);
}

}  // namespace dravo
