#include "game/frontend/PlayerFiles.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include "dravo/File.h"
#include "dravo/LogChannels.h"
#include "dravo/Path.h"
#include "dravo/StreamLog.h"
#include "dravo/fstream.h"
#include "platform/base/KeepAside.h"
#include "platform/base/LastError.h"

namespace dravo {
namespace vindels {
namespace {

ReadOutcome keep_aside(const std::string& path, const char* kind, const char* reason) {
  const plat::KeptAside kept = plat::KeepAside(path);
  io::log_line(warning_channel(), kind, " \"", path, "\" cannot be read (", reason, "); ", kept.Describe());
  return ReadOutcome::kDamaged;
}

// A writer that stopped half-way must not let the stream's destructor put a partial file in
// place: a failed stream is never committed.
void abandon(io::OFStream& out) {
  out.set_exceptions(0);
  out.set_state(io::Stream::fail_bit);
}

SaveFailureWatch* watch = nullptr;

// A quota or a file-size limit refuses the file as a full disk does, whatever room is left.
bool no_room_errno(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }
bool no_room_error(int error) { return no_room_errno(error) || w32::GetLastError() == w32::ERROR_DISK_FULL; }

std::string parent_folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether the file system that holds the path (or its nearest existing folder) has no room left.
bool no_room_for(std::string path) {
  struct statvfs info {};
  while (statvfs(path.c_str(), &info) != 0) {
    if (path == "/" || path == ".") return false;
    path = parent_folder(path);
  }
  return info.f_bavail == 0;
}

}  // namespace

SaveFailureWatch::SaveFailureWatch(std::function<void(const SaveFailure&)> heard)
    : heard_(std::move(heard)), previous_(watch) {
  watch = this;
}

SaveFailureWatch::~SaveFailureWatch() { watch = previous_; }

void tell_save_failure(const SaveFailure& failure) {
  if (watch && watch->heard_) watch->heard_(failure);
}

bool check_player_folder(const std::string& folder, const char* kind) {
  errno = 0;
  if (create_directories(folder + "/") && access(folder.c_str(), W_OK | X_OK) == 0) return true;
  // A file in the way of a folder fails without an error of its own.
  const int error = errno != 0 ? errno : ENOTDIR;
  io::log_line(warning_channel(), kind, " folder \"", folder, "\" cannot be written to: ", std::strerror(error));
  SaveFailure failure;
  failure.path = folder;
  failure.folder = folder;
  failure.disk_full = no_room_errno(error) || no_room_for(folder);
  failure.message = std::strerror(error);
  tell_save_failure(failure);
  return false;
}

ReadOutcome read_player_file(const std::string& path, const char* kind, const std::function<bool(io::IStream&)>& read) {
  if (!file_exists(path.c_str())) return ReadOutcome::kMissing;
  try {
    io::IFStream in(path.c_str());
    if (!read(in) || !in.readable()) return keep_aside(path, kind, "incomplete");
    in.close();
    return ReadOutcome::kRead;
  } catch (const std::exception& e) {
    return keep_aside(path, kind, e.what());
  }
}

bool write_player_file(const std::string& path, const char* kind, const std::function<void(io::OStream&)>& write) {
  try {
    create_directories(path);
    io::OFStream out(path.c_str());
    try {
      write(out);
    } catch (...) {
      abandon(out);
      throw;
    }
    out.close();
    return true;
  } catch (const std::exception& e) {
    const bool out_of_space = no_room_error(errno);
    io::log_line(warning_channel(), kind, " \"", path, "\" not saved: ", e.what());
    SaveFailure failure;
    failure.path = path;
    failure.folder = parent_folder(path);
    failure.disk_full = out_of_space || no_room_for(failure.folder);
    failure.message = e.what();
    tell_save_failure(failure);
    return false;
  }
}

}  // namespace vindels
}  // namespace dravo
