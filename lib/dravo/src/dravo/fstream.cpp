#include "dravo/fstream.h"

#include "dravo/ErrorInfo.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/FileNames.h"
#include "platform/base/LastError.h"

namespace dravo {
namespace io {

namespace {

// Fails the stream for a file that did not open: the system's message and the path.
void fail_open(Stream& stream, const char* path, const ErrorInfo* system_error) {
  const ErrorInfo info(path, system_error);
  stream.set_state(Stream::fail_bit, &info);
}

// The same, when the stream's own file said why.
void fail_open(Stream& stream, const char* path) {
  const Stream::Error error(Stream::fail_bit, stream);
  fail_open(stream, path, &error);
}

}  // namespace

IFStream::IFStream() { IStream::init(&file_buffer_); }

IFStream::IFStream(const char* path, int mode, uint32_t exceptions) : IFStream() { open(path, mode, exceptions); }

IFStream::~IFStream() { file_buffer_.close(); }

void IFStream::open(const char* path, int mode, uint32_t exceptions) {
  if (file_buffer_.is_open()) close();
  clear();
  set_exceptions(exceptions);
  if (!file_buffer_.open(path, mode | open_in | open_binary)) return fail_open(*this, path);
  if (!(this->mode() & raw_mode)) read_header();
}

void IFStream::close() {
  file_buffer_.close();
  reset();
  forget_header();
}

OFStream::OFStream() { OStream::init(&file_buffer_); }

OFStream::OFStream(const char* path, int mode, uint32_t exceptions) : OFStream() { open(path, mode, exceptions); }

OFStream::~OFStream() {
  finish();
  if (!temporary_.empty()) plat::DiscardTempFile(temporary_);
}

void OFStream::open(const char* path, int mode, uint32_t exceptions) {
  if (file_buffer_.is_open()) close();
  clear();
  set_exceptions(exceptions);
  target_ = path ? path : "";
  temporary_.clear();
  const int written = mode | open_out | open_binary;
  int handle = -1;
  if ((written & ~(open_binary | open_at_end)) == (open_out | open_truncate) && !target_.empty()) {
    // The temporary goes in place of the file it was made beside, resolved once.
    destination_ = plat::ResolveFileName(target_);
    temporary_ = plat::MakeTempFileBeside(destination_, &handle);
    if (temporary_.empty()) {
      plat::SetLastErrorFromErrno();
      const SystemErrorInfo system_error;
      return fail_open(*this, path, &system_error);
    }
  }
  // The temporary is new, empty and locked: written through its own descriptor.
  const bool opened = temporary_.empty() ? file_buffer_.open(path, written) != nullptr
                                         : file_buffer_.own_file().attach(handle, written);
  if (!opened) {
    if (!temporary_.empty()) plat::DiscardTempFile(temporary_);
    temporary_.clear();
    return fail_open(*this, path);
  }
  if (!(this->mode() & raw_mode)) write_header();
}

bool OFStream::finish() {
  if (!file_buffer_.is_open()) return false;
  // Committing a temporary puts it on the disk first.
  bool ok = file_buffer_.pubsync() == 0;
  ok = file_buffer_.close() != nullptr && ok;
  if (temporary_.empty()) return ok;
  ok = ok && writable();
  if (ok && !plat::CommitTempFile(temporary_, destination_)) {
    plat::SetLastErrorFromErrno();
    ok = false;
  }
  if (!ok) plat::DiscardTempFile(temporary_);
  temporary_.clear();
  return ok;
}

void OFStream::close() {
  const bool was_open = file_buffer_.is_open();
  const bool was_writable = writable();
  const bool ok = finish();
  reset();
  forget_header();
  if (was_open && was_writable && !ok) {
    const SystemErrorInfo system_error;
    const ErrorInfo info(target_.c_str(), &system_error);
    set_state(fail_bit, &info);
  }
}

}  // namespace io
}  // namespace dravo
