#pragma once
// The library's file abstraction. Open modes and seek directions are the library's own
// numbers (they are stored by callers and compared by value), not the standard library's.
#include <cstdint>

namespace dravo {

class ErrorInfo;

enum OpenMode : int {
  open_append = 1,
  open_at_end = 2,
  open_binary = 4,
  open_in = 8,
  open_out = 16,
  open_truncate = 32,
};

enum SeekDirection : int { seek_begin = 1, seek_current = 2, seek_end = 4 };

// The memory page size, taken when the first file is built (4096 when the system says 0).
int32_t file_page_size();

class AbstractFile {
 public:
  AbstractFile();
  virtual ~AbstractFile();
  AbstractFile(const AbstractFile&) = delete;
  AbstractFile& operator=(const AbstractFile&) = delete;

  // On success the mode is kept; it is 0 while the file is closed.
  bool open(const char* name, int mode);
  // False when not open.
  bool close();
  int mode() const { return mode_; }
  bool is_open() const { return mode_ != 0; }
  bool text_mode() const { return (mode_ & open_binary) == 0; }

  // In text mode every line feed goes out as carriage return and line feed. Returns the input
  // bytes consumed by the chunks written whole; stops at the first short write.
  int32_t write(const void* bytes, int32_t count);
  // Bytes the characters take in the file: their count, plus one per line feed in text mode.
  int32_t external_length(const char* first, const char* last) const;

  virtual uint32_t size() = 0;
  virtual bool flush() = 0;
  virtual int32_t read(void* buffer, int32_t count) = 0;
  virtual int32_t write_raw(const void* bytes, int32_t count) = 0;
  // The new position, -1 on failure.
  virtual int32_t seek(int32_t distance, int direction) = 0;
  virtual const ErrorInfo* error_info() const = 0;

 protected:
  virtual bool do_open(const char* name, int mode) = 0;
  virtual bool do_close() = 0;
  // For files that take an open handle without `open`.
  void set_mode(int mode) { mode_ = mode; }

 private:
  int mode_ = 0;
};

}  // namespace dravo
