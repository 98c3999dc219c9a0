/*
 * Stores a factory reference with the id first: a nonzero int32 is an id, and 0 announces a new
 * name. The first "Foo" goes out as 0, 3 and its letters, the next as just 1.
 */
#include "dravo/Registry2.h"

#include "dravo/Exception.h"
#include "dravo/IoChannels.h"
#include "dravo/StreamLog.h"
#include "dravo/Throw.h"
#include "dravo/stream.h"

namespace dravo {
namespace io {

bool Registry2::write_factory(OStream& out, const std::string& name) {
  if (const int32_t id = written_factory_id(name)) {
    if (out.write_int32(id)) return true;
    log_line(error_channel(), "Failed to write factory id.");
    return false;
  }
  // An empty name would be written with length 0, which read_factory_name refuses, so it is
  // stopped before any byte goes out.
  if (name.empty())
    throw_reported<Exception>(SourceLocation{__FILE__, 45, "dravo::io::Registry2::write_factory"},
                              "Invalid attempt to store empty factory name.");
  if (out.write_int32(0) && out.write_string(name)) {
    // The name gets its number after both writes succeeded, matching the reader, which counts
    // names as it reads them.
    add_written_factory(name);
    return true;
  }
  log_line(error_channel(), "Failed to write factory name.");
  return false;
}

AbstractFactory* Registry2::read_factory(IStream& in, bool report_missing) {
  int32_t value = 0;
  if (!in.read_int32(value)) return nullptr;
  // Negative ids come here too and fail the stream.
  if (value != 0) return resolve_factory_id(in, value);
  int32_t length = 0;
  if (!in.read_int32(length)) {
    log_line(error_channel(), "Failed to read factory name length.");
    return nullptr;
  }
  return read_factory_name(in, length, report_missing);
}

}  // namespace io
}  // namespace dravo
