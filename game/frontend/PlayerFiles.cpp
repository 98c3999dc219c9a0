#include "game/frontend/PlayerFiles.h"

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

}  // namespace

bool check_player_folder(const std::string& folder, const char* kind) {
  errno = 0;
  if (create_directories(folder + "/") && access(folder.c_str(), W_OK | X_OK) == 0) return true;
  // A file in the way of a folder fails without an error of its own.
  const int error = errno != 0 ? errno : ENOTDIR;
  io::log_line(warning_channel(), kind, " folder \"", folder, "\" cannot be written to: ", std::strerror(error));
  tell_save_failure(make_save_failure(folder, folder, error, std::strerror(error)));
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
    const int error = errno;
    // The stream may tell a full disk through the system's last error alone.
    const bool disk_full = w32::GetLastError() == w32::ERROR_DISK_FULL;
    io::log_line(warning_channel(), kind, " \"", path, "\" not saved: ", e.what());
    SaveFailure failure = make_save_failure(path, folder_of_file(path), error, e.what());
    failure.disk_full = failure.disk_full || disk_full;
    tell_save_failure(failure);
    return false;
  }
}

}  // namespace vindels
}  // namespace dravo
