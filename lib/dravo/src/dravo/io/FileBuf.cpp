#include "dravo/io/FileBuf.h"

#include <algorithm>

namespace dravo {
namespace io {
namespace {

using Traits = std::char_traits<char>;

std::streamsize default_buffer_size() {
  const std::streamsize page = file_page_size();
  return (4096 + page - 1) / page * page;
}

}  // namespace

BasicFileBuf::BasicFileBuf(AbstractFile* file) : file_(file) {}

BasicFileBuf::~BasicFileBuf() {
  close();
  if (own_buffer_) delete[] buffer_;
}

const ErrorInfo* BasicFileBuf::error_info() const { return file_ ? file_->error_info() : nullptr; }

void BasicFileBuf::ensure_buffer() {
  if (buffer_) return;
  buffer_ = own_bytes_;
  buffer_size_ = sizeof own_bytes_;
}

void BasicFileBuf::grow_buffer(std::streamsize kept) {
  const std::streamsize size = default_buffer_size();
  char* larger = new char[static_cast<size_t>(size)];
  std::copy(buffer_, buffer_ + kept, larger);
  buffer_ = larger;
  buffer_size_ = size;
  own_buffer_ = true;
}

void BasicFileBuf::reset_areas() {
  setg(nullptr, nullptr, nullptr);
  setp(nullptr, nullptr);
  in_mode_ = out_mode_ = error_mode_ = pback_mode_ = false;
}

bool BasicFileBuf::write_out() {
  if (!out_mode_) return true;
  const std::streamsize pending = pptr() - pbase();
  bool ok = true;
  if (pending > 0) ok = file_->write(pbase(), static_cast<int32_t>(pending)) == pending;
  setp(buffer_, buffer_ + buffer_size_ - 1);
  if (!ok) error_mode_ = true;
  return ok;
}

BasicFileBuf* BasicFileBuf::close() {
  if (!is_open()) return nullptr;
  const bool written = !error_mode_ && write_out();
  const bool closed = file_->close();
  reset_areas();
  return written && closed ? this : nullptr;
}

std::streambuf* BasicFileBuf::setbuf(char* buffer, std::streamsize size) {
  if (in_mode_ || out_mode_ || error_mode_) return nullptr;
  if (buffer && size > 0) {
    if (own_buffer_) delete[] buffer_;
    buffer_ = buffer;
    buffer_size_ = size;
    own_buffer_ = false;
  } else if (!buffer && size == 0) {
    if (own_buffer_) delete[] buffer_;
    buffer_ = new char[1];
    buffer_size_ = 1;
    own_buffer_ = true;
  } else {
    return nullptr;
  }
  return this;
}

BasicFileBuf::int_type BasicFileBuf::overflow(int_type c) {
  if (!is_open() || in_mode_ || error_mode_ || (file_->mode() & open_out) == 0) return Traits::eof();
  if (!out_mode_) {
    ensure_buffer();
    out_mode_ = true;
    // One place stays free for the character that overflows.
    setp(buffer_, buffer_ + buffer_size_ - 1);
  }
  const bool at_end = Traits::eq_int_type(c, Traits::eof());
  if (!at_end && pptr() < epptr()) {
    *pptr() = Traits::to_char_type(c);
    pbump(1);
    return c;
  }
  if (!at_end && buffer_ == own_bytes_) {
    // Outgrown before anything was written: the default buffer takes the pending characters.
    const std::streamsize pending = pptr() - pbase();
    grow_buffer(pending);
    setp(buffer_, buffer_ + buffer_size_ - 1);
    pbump(static_cast<int>(pending));
    *pptr() = Traits::to_char_type(c);
    pbump(1);
    return c;
  }
  if (!at_end) {
    *pptr() = Traits::to_char_type(c);  // the place kept free
    pbump(1);
  }
  if (!write_out()) return Traits::eof();
  return Traits::not_eof(c);
}

int BasicFileBuf::sync() {
  if (out_mode_ && !write_out()) return -1;
  return 0;
}

BasicFileBuf::int_type BasicFileBuf::underflow() {
  if (pback_mode_) {
    // The put-back character was taken: the saved get area comes back.
    setg(saved_eback_, saved_gptr_, saved_egptr_);
    pback_mode_ = false;
    if (gptr() < egptr()) return Traits::to_int_type(*gptr());
  }
  if (!is_open() || out_mode_ || error_mode_ || (file_->mode() & open_in) == 0) return Traits::eof();
  if (!buffer_) {
    ensure_buffer();
  } else if (buffer_ == own_bytes_ && in_mode_ && egptr() - eback() == buffer_size_) {
    grow_buffer(0);  // the last read filled the object's own bytes: the file is larger
  }
  in_mode_ = true;
  const int32_t n = file_->read(buffer_, static_cast<int32_t>(buffer_size_));
  if (n <= 0) {
    setg(buffer_, buffer_, buffer_);
    return Traits::eof();
  }
  setg(buffer_, buffer_, buffer_ + n);
  return Traits::to_int_type(*gptr());
}

BasicFileBuf::int_type BasicFileBuf::pbackfail(int_type c) {
  if (!in_mode_) return Traits::eof();
  const bool at_end = Traits::eq_int_type(c, Traits::eof());
  if (gptr() > eback()) {
    gbump(-1);
    if (!at_end && *gptr() != Traits::to_char_type(c)) *gptr() = Traits::to_char_type(c);
    return Traits::not_eof(c);
  }
  if (at_end) return Traits::eof();
  if (!pback_mode_) {
    saved_eback_ = eback();
    saved_gptr_ = gptr();
    saved_egptr_ = egptr();
    pback_mode_ = true;
  }
  // Only the last place of the put-back area is used: a further put-back replaces it.
  pback_[sizeof pback_ - 1] = Traits::to_char_type(c);
  setg(pback_ + sizeof pback_ - 1, pback_ + sizeof pback_ - 1, pback_ + sizeof pback_);
  return c;
}

std::streamsize BasicFileBuf::showmanyc() {
  if (!is_open() || out_mode_ || error_mode_) return -1;
  if (pback_mode_) return egptr() - gptr();
  const int32_t position = file_->seek(0, seek_current);
  if (position < 0) return 0;
  return std::max<std::streamsize>(0, static_cast<std::streamsize>(file_->size()) - position);
}

int64_t BasicFileBuf::read_position() {
  const int32_t position = file_->seek(0, seek_current);
  if (position < 0) return -1;
  if (!in_mode_) return position;
  int64_t pending = 0;
  if (pback_mode_) {
    pending = (egptr() - gptr()) + file_->external_length(saved_gptr_, saved_egptr_);
  } else {
    pending = file_->external_length(gptr(), egptr());
  }
  return position - pending;
}

BasicFileBuf::pos_type BasicFileBuf::seek_file(int32_t distance, int direction) {
  reset_areas();
  const int32_t position = file_->seek(distance, direction);
  return position < 0 ? pos_type(off_type(-1)) : pos_type(position);
}

BasicFileBuf::pos_type BasicFileBuf::seekoff(off_type offset, std::ios_base::seekdir direction,
                                             std::ios_base::openmode) {
  const pos_type failed(off_type(-1));
  if (!is_open()) return failed;
  // Telling where a writer is leaves what it holds in the buffer: the header's own tell would
  // otherwise write the header out on its own. Appends go where the end is when written.
  if (out_mode_ && !error_mode_ && offset == 0 && direction == std::ios_base::cur &&
      (file_->mode() & open_append) == 0) {
    const int32_t position = file_->seek(0, seek_current);
    if (position < 0) return failed;
    return pos_type(static_cast<int64_t>(position) + file_->external_length(pbase(), pptr()));
  }
  if (out_mode_ && !write_out()) return failed;
  if (offset < INT32_MIN || offset > INT32_MAX) return failed;
  const int32_t distance = static_cast<int32_t>(offset);
  if (direction == std::ios_base::beg) return seek_file(distance, seek_begin);
  // Relative moves count bytes, which only binary mode maps one to one onto characters.
  if (offset != 0 && file_->text_mode()) return failed;
  if (direction == std::ios_base::end) return seek_file(distance, seek_end);

  const int64_t here = read_position();
  if (here < 0) return failed;
  if (offset == 0) return pos_type(here);
  if (in_mode_ && !pback_mode_ && offset >= eback() - gptr() && offset <= egptr() - gptr()) {
    gbump(distance);
    return pos_type(here + offset);
  }
  const int64_t target = here + offset;
  if (target < 0 || target > INT32_MAX) return failed;
  return seek_file(static_cast<int32_t>(target), seek_begin);
}

std::streamoff BasicFileBuf::end_position() {
  if (!is_open() || out_mode_) return -1;
  // An empty or huge size, or none, may be the system's way of saying it does not know.
  const uint32_t size = file_->size();
  return size > 0 && size <= INT32_MAX ? std::streamoff(size) : -1;
}

BasicFileBuf::pos_type BasicFileBuf::seekpos(pos_type position, std::ios_base::openmode which) {
  return seekoff(off_type(position), std::ios_base::beg, which);
}

void BasicFileBuf::imbue(const std::locale&) {
  // Only the classic locale is used; a change while reading or writing is not accepted, and
  // any other change changes nothing.
}

FileBuf::FileBuf() { set_file(&own_file_); }

FileBuf::FileBuf(int handle, int mode) {
  set_file(&own_file_);
  own_file_.attach(handle, mode);
}

FileBuf::~FileBuf() { close(); }

FileBuf* FileBuf::open(const char* name, int mode) { return own_file_.open(name, mode) ? this : nullptr; }

}  // namespace io
}  // namespace dravo
