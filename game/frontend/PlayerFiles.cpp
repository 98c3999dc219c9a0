#include "game/frontend/PlayerFiles.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <sstream>

#include "dravo/File.h"
#include "dravo/LogChannels.h"
#include "dravo/Path.h"
#include "dravo/StreamLog.h"
#include "dravo/fstream.h"
#include "dravo/stream.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/FileNames.h"
#include "platform/base/KeepAside.h"
#include "platform/base/LastError.h"
#include "platform/base/LeftUnread.h"

namespace dravo {
namespace vindels {
namespace {

// No file the program writes comes near: a larger one is no player's file, and is not taken
// into memory whole.
constexpr size_t kMaxPlayerFileBytes = size_t{16} << 20;

ReadOutcome keep_aside(const std::string& path, const char* kind, const char* reason) {
  const plat::KeptAside kept = plat::KeepAside(path);
  io::log_line(warning_channel(), kind, " \"", path, "\" cannot be read (", reason, "); ", kept.Describe());
  return ReadOutcome::kDamaged;
}

// The file's bytes, read whole before any is parsed: a read that fails says nothing of what the
// file holds, while a file read whole and not understood is damaged.
ReadOutcome read_bytes(const std::string& path, const char* kind, std::string& bytes) {
  if (plat::ReadWholeFile(path, bytes, kMaxPlayerFileBytes)) return ReadOutcome::kRead;
  const int error = errno;
  if (error == EFBIG) return keep_aside(path, kind, "too large");
  switch (plat::WhatWasNotRead(path)) {
    case plat::Unread::kNothing:
      return ReadOutcome::kMissing;
    case plat::Unread::kNoFile:
      return keep_aside(path, kind, std::strerror(error));
    case plat::Unread::kPassing:
      break;
  }
  io::log_line(warning_channel(), kind, " ", plat::LeaveUnread(path, error),
               "; this run goes on without it and saves nothing over it");
  return ReadOutcome::kLeftUnread;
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
  // The file as found on the disk: the one kept aside or left in place.
  const std::string found = plat::ResolveFileName(path);
  plat::ForgetLeftUnread(found);
  std::string bytes;
  const ReadOutcome outcome = read_bytes(found, kind, bytes);
  if (outcome != ReadOutcome::kRead) return outcome;
  std::stringbuf buffer(bytes, std::ios_base::in | std::ios_base::binary);
  try {
    io::IStream in(&buffer);
    in.set_exceptions(io::Stream::kDefaultExceptions);
    in.read_header();
    if (!read(in) || !in.readable()) return keep_aside(found, kind, "incomplete");
    return ReadOutcome::kRead;
  } catch (const std::exception& e) {
    return keep_aside(found, kind, e.what());
  }
}

bool write_player_file(const std::string& path, const char* kind, const std::function<void(io::OStream&)>& write) {
  if (plat::IsLeftUnread(path)) {
    io::log_line(warning_channel(), kind, " \"", path,
                 "\" not saved: it could not be read in this run and keeps what it holds");
    return false;
  }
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
