#pragma once
// The process-wide log channels and streams. They are built on first use and never destroyed,
// as statements may be written while the process ends.
#include "dravo/LogChannel.h"

namespace dravo {

LogChannel& error_channel();           // unnamed, error
LogChannel& warning_channel();         // unnamed, warning
LogChannel& info_channel();            // unnamed, info
LogChannel& exception_channel();       // "exception", error
LogChannel& assertion_channel();       // "assertion", error
LogChannel& assertion_info_channel();  // "assertion", info
LogChannel& trace_channel();           // unnamed, info, on a stream without a file (dropped)
LogChannel& object_trace_channel();    // unnamed, info, on a second stream without a file

// The global log stream: its buffer writes the file named `log_file_name` (created empty,
// mode 48). Built at the first passing statement of a channel that uses it.
LogStream* log_stream();

// Builds the library's own channels (those above and the "dravo.io" ones), so that their rule
// entries exist before the program's main lowers the rules.
void make_library_log_channels();

}  // namespace dravo
