/*
 * Stores a factory reference so that its first int32 tells the two forms apart: nonzero is the
 * length of a new name, 0 announces an id. The first "Foo" goes out as 3 and its letters, the next
 * as 0 and 1.
 */
#include "dravo/Registry1.h"

#include "dravo/Exception.h"
#include "dravo/IoChannels.h"
#include "dravo/StreamLog.h"
#include "dravo/Throw.h"
#include "dravo/stream.h"

namespace dravo {
namespace io {

bool Registry1::write_factory(OStream& out, const std::string& name) {
  if (const int32_t id = written_factory_id(name)) {
    if (out.write_int32(0) && out.write_int32(id)) return true;
    log_line(error_channel(), "Failed to write factory id.");
    return false;
  }
  // An empty name would start with length 0, which the reader takes for the announcement of an id.
  if (name.empty())
    throw_reported<Failure>(SourceLocation{__FILE__, 43, "dravo::io::Registry1::write_factory"},
                            "Invalid attempt to store empty factory name.");
  if (out.write_string(name)) {
    // Numbered after the write succeeded, so a name that failed gets no id.
    add_written_factory(name);
    return true;
  }
  log_line(error_channel(), "Failed to write factory name.");
  return false;
}

AbstractFactory* Registry1::read_factory(IStream& in, bool report_missing) {
  int32_t value = 0;
  if (!in.read_int32(value)) return nullptr;
  // A negative value also goes this way and is refused there as a length.
  if (value != 0) return read_factory_name(in, value, report_missing);
  int32_t id = 0;
  if (!in.read_int32(id)) {
    log_line(error_channel(), "Failed to read factory id.");
    return nullptr;
  }
  return resolve_factory_id(in, id);
}

}  // namespace io
}  // namespace dravo
