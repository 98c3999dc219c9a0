#pragma once
// File stream buffers over the library's files, with the standard file buffer's behaviour:
// reading after the first read, writing after the first write (switching only through a
// seek), put-back, and positions that count a line feed as two bytes in text mode. Only the
// classic locale is used, so characters are bytes.
#include <string>

#include "dravo/File.h"
#include "dravo/io/StreamBufEx.h"

namespace dravo {
namespace io {

class BasicFileBuf : public StreamBufEx {
 public:
  explicit BasicFileBuf(AbstractFile* file = nullptr);
  ~BasicFileBuf() override;
  BasicFileBuf(const BasicFileBuf&) = delete;
  BasicFileBuf& operator=(const BasicFileBuf&) = delete;

  // Writes out what is pending and closes the file; null when either failed.
  BasicFileBuf* close();
  bool is_open() const { return file_ && file_->is_open(); }
  AbstractFile* file() const { return file_; }

  const ErrorInfo* error_info() const override;
  const char* name() const override { return name_.c_str(); }
  // The file's size where the system gives one.
  std::streamoff end_position() override;

 protected:
  void set_file(AbstractFile* file) { file_ = file; }

  std::streambuf* setbuf(char* buffer, std::streamsize size) override;
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;
  pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
  int sync() override;
  std::streamsize showmanyc() override;
  int_type underflow() override;
  int_type pbackfail(int_type c) override;
  int_type overflow(int_type c) override;
  void imbue(const std::locale& locale) override;

 private:
  // The object's own bytes when no buffer was chosen yet.
  void ensure_buffer();
  // Trades the object's own bytes for the default buffer, keeping the first `kept` characters.
  void grow_buffer(std::streamsize kept);
  bool write_out();
  // Leaves reading, writing, put-back and error mode.
  void reset_areas();
  // The file position of the next character to be taken.
  int64_t read_position();
  pos_type seek_file(int32_t distance, int direction);

  AbstractFile* file_;
  bool in_mode_ = false;
  bool out_mode_ = false;
  bool error_mode_ = false;
  bool pback_mode_ = false;
  bool own_buffer_ = false;
  char* buffer_ = nullptr;
  std::streamsize buffer_size_ = 0;
  char pback_[8] = {};
  char own_bytes_[1024];
  char* saved_eback_ = nullptr;
  char* saved_gptr_ = nullptr;
  char* saved_egptr_ = nullptr;
  std::string name_;
};

// A file stream buffer that owns its file.
class FileBuf : public BasicFileBuf {
 public:
  FileBuf();
  // Takes an open descriptor (not owned) with its open mode.
  FileBuf(int handle, int mode);
  ~FileBuf() override;

  // Null when the file does not open.
  FileBuf* open(const char* name, int mode);
  bool is_open() const { return own_file_.is_open(); }
  File& own_file() { return own_file_; }

 private:
  File own_file_;
};

}  // namespace io
}  // namespace dravo
