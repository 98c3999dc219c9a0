#pragma once
// Object streams over files. A file stream holds its own file buffer and binds its stream
// part to it; opening reads or writes the header (unless the mode flags say raw), closing
// resets the tags and factory ids so the next opening starts afresh.
//
// An output file opened with out and truncate (as every players' file is) is written whole:
// into a temporary file beside it, which closing renames over the target only when the
// stream and the file took everything; a failed save leaves the previous file as it was.
#include <string>

#include "dravo/AbstractFile.h"
#include "dravo/io/FileBuf.h"
#include "dravo/stream.h"

namespace dravo {
namespace io {

class FStreamMixin {
 public:
  FileBuf& rdbuf() { return file_buffer_; }
  bool is_open() const { return file_buffer_.is_open(); }

 protected:
  FileBuf file_buffer_;
};

class IFStream : public IStream, public FStreamMixin {
 public:
  IFStream();
  // The system opens with the mode in (8) and the mask 13.
  IFStream(const char* path, int mode = open_in, uint32_t exceptions = kDefaultExceptions);
  ~IFStream() override;

  // Opens the file (closing one that is open) and reads the header. A file that does not
  // open fails the stream with the system's message and the path.
  void open(const char* path, int mode = open_in, uint32_t exceptions = kDefaultExceptions);
  void close();
};

class OFStream : public OStream, public FStreamMixin {
 public:
  OFStream();
  // The system opens with out and truncate (48) and the mask 13.
  OFStream(const char* path, int mode = open_out | open_truncate, uint32_t exceptions = kDefaultExceptions);
  // Closes as close does, without reporting a failure.
  ~OFStream() override;

  void open(const char* path, int mode = open_out | open_truncate, uint32_t exceptions = kDefaultExceptions);
  // Writes out what is buffered and puts the file in place; a failure there fails the stream
  // (and throws by the mask) and leaves the previous file.
  void close();

 private:
  // Closes the buffer and puts the temporary file in place; false when anything failed.
  bool finish();

  std::string target_;       // the file being saved, as named
  std::string destination_;  // the same as found on the disk, where the temporary goes
  std::string temporary_;    // what is written, until closing renames it; empty when writing in place
};

}  // namespace io
}  // namespace dravo
