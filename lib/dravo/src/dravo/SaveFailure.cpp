/*
 * Describes a failed save and hands it to the newest living watch. The watches form a stack linked
 * through previous_, with its top in one variable shared by the program, so they must be destroyed
 * in the reverse order of their making.
 */
#include "dravo/SaveFailure.h"

#include <sys/statvfs.h>

#include <cerrno>

namespace dravo {
namespace {

SaveFailureWatch* watch = nullptr;

bool no_room_errno(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

// Whether the file system that holds the path (or its nearest existing folder) has no room left.
bool no_room_for(std::string path) {
  struct statvfs info {};
  // Each failure moves one folder up, as from "/a/b" to "/a" to "/", so a folder not created yet
  // is judged by its parent. The loop ends because "/" and "." are their own folders and are
  // tested first.
  while (statvfs(path.c_str(), &info) != 0) {
    if (path == "/" || path == ".") return false;
    path = folder_of_file(path);
  }
  return info.f_bavail == 0;
}

}  // namespace

std::string folder_of_file(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

SaveFailure make_save_failure(const std::string& path, const std::string& folder, int error,
                              const std::string& message) {
  SaveFailure failure;
  failure.path = path;
  failure.folder = folder;
  failure.disk_full = no_room_errno(error) || no_room_for(folder);
  failure.message = message;
  return failure;
}

SaveFailureWatch::SaveFailureWatch(std::function<void(const SaveFailure&)> heard)
    : heard_(std::move(heard)), previous_(watch) {
  watch = this;
}

SaveFailureWatch::~SaveFailureWatch() { watch = previous_; }

void tell_save_failure(const SaveFailure& failure) {
  if (watch && watch->heard_) watch->heard_(failure);
}

}  // namespace dravo
