#pragma once
// A file over the system's file descriptors. A file opened for writing refuses a second
// writer (an advisory exclusive lock), as another program's open log file must not be
// emptied under it. Text mode reads carriage return and line feed as a line feed and stops at
// the end-of-text byte 26; it writes every line feed as carriage return and line feed.
#include <memory>

#include "dravo/AbstractFile.h"
#include "dravo/ErrorInfo.h"

namespace dravo {

class File : public AbstractFile {
 public:
  File();
  ~File() override;

  // Takes an open descriptor without owning it; fails when open or the descriptor is invalid.
  // While attached the descriptor is this file's alone: its offset moves only through it.
  bool attach(int handle, int mode);
  int handle() const { return handle_; }

  uint32_t size() override;
  bool flush() override;
  int32_t read(void* buffer, int32_t count) override;
  int32_t write_raw(const void* bytes, int32_t count) override;
  int32_t seek(int32_t distance, int direction) override;
  const ErrorInfo* error_info() const override { return error_.get(); }

 protected:
  bool do_open(const char* name, int mode) override;
  bool do_close() override;

 private:
  bool fail_open(const char* name, int mode);
  void store_error();
  int64_t move_pointer(int64_t offset, int whence);
  void forget_position() { position_ = -1; }
  // Text-mode translation of a chunk in place; returns the bytes delivered.
  int32_t translate_text(char* bytes, int32_t got, bool& end_of_text);

  int handle_ = -1;
  bool owns_handle_ = false;
  // A regular file's offset as this object last moved it, or -1 when unknown: saves ask for it
  // (a stream's tell) far more often than anything else moves it. Other files always ask the
  // system, where a position may mean nothing.
  bool regular_ = false;
  int64_t position_ = -1;
  std::unique_ptr<SystemErrorInfo> error_;
};

// By path, true on success. `move_file` never replaces an existing target.
bool delete_file(const char* path);
bool move_file(const char* existing, const char* target);
// True when the path exists, a folder too.
bool file_exists(const char* path);

}  // namespace dravo
