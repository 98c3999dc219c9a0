/*
 * Copies a file's bytes to the first free name beside it, then logs the given reason together with
 * whether that copy was made.
 */
#include "dravo/kite/DamagedFile.h"

#include <unistd.h>

#include "dravo/IoChannels.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/FileNames.h"

namespace dravo {
namespace kite {
namespace {

// Beyond this many copies the oldest stay and the newest is not kept.
constexpr int kMaxCopies = 100;

bool keep_copy(const std::string& path) {
  const std::string resolved = plat::ResolveFileName(path);
  std::string bytes;
  if (!plat::ReadWholeFile(resolved, bytes)) return false;
  for (int n = 0; n < kMaxCopies; ++n) {
    const std::string aside = resolved + ".damaged" + (n == 0 ? std::string() : "." + std::to_string(n));
    // Names run from ".damaged" through ".damaged.1" to ".damaged.99"; a taken one is passed over,
    // so an earlier copy is not replaced.
    if (access(aside.c_str(), F_OK) == 0) continue;
    // The first free name decides the result: if this write fails, no later name is tried.
    return plat::WriteFileAtomically(aside, bytes);
  }
  return false;
}

}  // namespace

bool report_damaged_file(const std::string& path, const std::string& reason) {
  const bool kept = keep_copy(path);
  if (LogStatement s = io::error_channel().open_statement()) {
    s << "Damaged file: " << reason << (kept ? "; a copy is kept as .damaged" : "; no copy could be kept") << std::endl;
  }
  return kept;
}

}  // namespace kite
}  // namespace dravo
