#pragma once
// A log stream: a character output stream over a log buffer it does not own.
#include <ostream>
#include <string>

#include "dravo/LogFileBuf.h"

namespace dravo {

class LogStream : public std::ostream {
 public:
  // Gives the buffer its file name and open mode.
  LogStream(LogFileBuf& buffer, const char* file_name, int mode);
  // Leaves the buffer as it is (without a file, it accepts no text).
  explicit LogStream(LogFileBuf& buffer);

  LogFileBuf& buffer() { return buffer_; }

  // Holds the buffer's lock for a statement's lifetime; at its end flushes a unit-buffered
  // stream.
  class Sentry {
   public:
    explicit Sentry(LogStream& stream);
    ~Sentry();
    Sentry(const Sentry&) = delete;
    Sentry& operator=(const Sentry&) = delete;

   private:
    LogStream& stream_;
  };

 private:
  LogFileBuf& buffer_;
};

}  // namespace dravo
