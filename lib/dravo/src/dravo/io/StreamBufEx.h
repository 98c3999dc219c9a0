#pragma once
// A character stream buffer that can also tell what went wrong and what it reads or writes.
#include <streambuf>

namespace dravo {

class ErrorInfo;

namespace io {

class StreamBufEx : public std::streambuf {
 public:
  // The underlying file's description of its last failure, or null without a file.
  virtual const ErrorInfo* error_info() const = 0;
  virtual const char* name() const = 0;
  // Where the characters end, when known without moving: -1 sends a reader to seek there.
  virtual std::streamoff end_position() { return -1; }
};

}  // namespace io
}  // namespace dravo
