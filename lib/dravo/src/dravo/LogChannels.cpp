/*
 * Builds the channels and the streams they write to, each on first use and kept through heap
 * pointers that are never freed. Most channels carry the maker log_stream instead of a stream, so
 * building them neither builds the log stream nor opens a file. The two trace channels get streams
 * of their own at once.
 */
#include "dravo/LogChannels.h"

#include "dravo/IoChannels.h"
#include "dravo/LogPlacement.h"

namespace dravo {
namespace {

LogStream* file_less_stream() {
  // The buffer is given no file name or mode, and with the mode at 0 its overflow refuses every
  // character.
  LogFileBuf* buffer = new LogFileBuf;  // never destroyed
  return new LogStream(*buffer);
}

}  // namespace

LogStream* log_stream() {
  // The file itself is opened only at the buffer's first flush.
  static LogStream* stream = [] {
    LogFileBuf* buffer = new LogFileBuf;  // never destroyed: the log is written during exit
    return new LogStream(*buffer, log_file_name().c_str(), open_out | open_truncate);
  }();
  return stream;
}

// Function-local statics: the channels exist from their first use to the end of the process.
#define DRAVO_CHANNEL(fn, ...)                                \
  LogChannel& fn() {                                          \
    static LogChannel* channel = new LogChannel(__VA_ARGS__); \
    return *channel;                                          \
  }

DRAVO_CHANNEL(error_channel, &log_stream, log_error_bit)
DRAVO_CHANNEL(warning_channel, &log_stream, log_warning_bit)
DRAVO_CHANNEL(info_channel, &log_stream, log_info_bit)
DRAVO_CHANNEL(exception_channel, "exception", log_error_bit)
DRAVO_CHANNEL(assertion_channel, "assertion", log_error_bit)
DRAVO_CHANNEL(assertion_info_channel, "assertion", log_info_bit)
DRAVO_CHANNEL(trace_channel, file_less_stream(), log_info_bit)
DRAVO_CHANNEL(object_trace_channel, file_less_stream(), log_info_bit)

namespace io {
DRAVO_CHANNEL(info_channel, "dravo.io", log_info_bit)
DRAVO_CHANNEL(warning_channel, "dravo.io", log_warning_bit)
DRAVO_CHANNEL(error_channel, "dravo.io", log_error_bit)
}  // namespace io

#undef DRAVO_CHANNEL

// Channels that share a name share one rule entry, copied from the default rule when first built.
// Calling this after the default was lowered would give them the lowered limits.
void make_library_log_channels() {
  error_channel();
  warning_channel();
  info_channel();
  exception_channel();
  assertion_channel();
  assertion_info_channel();
  trace_channel();
  object_trace_channel();
  io::info_channel();
  io::warning_channel();
  io::error_channel();
}

}  // namespace dravo
