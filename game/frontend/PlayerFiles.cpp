#include "game/frontend/PlayerFiles.h"

#include <exception>

#include "dravo/File.h"
#include "dravo/LogChannels.h"
#include "dravo/Path.h"
#include "dravo/StreamLog.h"
#include "dravo/fstream.h"
#include "platform/base/KeepAside.h"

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
    io::log_line(warning_channel(), kind, " \"", path, "\" not saved: ", e.what());
    return false;
  }
}

}  // namespace vindels
}  // namespace dravo
