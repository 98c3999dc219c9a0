/*
 * Implements the file operations on a descriptor, with the Win32-style last error as the common
 * way to report trouble. A failing system call is turned into that error, stored in error_ and,
 * for opening, flushing, reading and writing, logged. An opening for writing goes through a fixed
 * order: open, refuse folders, lock, empty, move to the end. The offset of a regular file is
 * cached in position_, which raw reads, writes and moves keep up to date and text reads discard,
 * so that asking for the position rarely needs a system call.
 */
#include "dravo/File.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ostream>

#include "dravo/IoChannels.h"
#include "dravo/LogChannel.h"
#include "platform/base/FileNames.h"
#include "platform/base/LastError.h"
#include "platform/base/SafeFileAccess.h"

namespace dravo {
namespace {

void log_failure(LogChannel& channel, const char* what, const ErrorInfo& error) {
  if (LogStatement s = channel.open_statement()) {
    s << what;
    write_error_info(*s.stream(), error);
    s << std::endl;
  }
}

}  // namespace

File::File() : error_(new SystemErrorInfo(w32::ERROR_SUCCESS)) {}

File::~File() {
  if (handle_ != -1 && owns_handle_) ::close(handle_);
}

void File::store_error() { error_->set_code(w32::GetLastError()); }

bool File::do_open(const char* name, int mode) {
  if (handle_ != -1 || !name) return false;
  int flags = 0;
  // The two masked bits do not affect how the descriptor is opened. A combination not listed, such
  // as open_append without open_out, is refused without a log entry.
  switch (mode & ~(open_at_end | open_binary)) {
    case open_in:
      flags = O_RDONLY;
      break;
    case open_out:
    case open_out | open_append:
      flags = O_WRONLY | O_CREAT;
      break;
    case open_in | open_out:
      flags = O_RDWR | O_CREAT;
      break;
    // Emptied only after the lock is held, so a refused second writer empties nothing.
    case open_out | open_truncate:
      flags = O_WRONLY | O_CREAT;
      break;
    case open_in | open_out | open_truncate:
      flags = O_RDWR | O_CREAT;
      break;
    default:
      return false;
  }
  if (flags == O_RDONLY) {
    // Only a regular file is read, checked without waiting: a FIFO in a file's place would hold
    // the open until some writer came.
    struct stat status;
    handle_ = plat::OpenNamedForReading(name, status);
  } else {
    handle_ = ::open(plat::ResolveFileName(name).c_str(), flags | O_CLOEXEC, 0644);
  }
  if (handle_ == -1) {
    plat::SetLastErrorFromErrno();
    return fail_open(name, mode);
  }
  owns_handle_ = true;
  regular_ = flags == O_RDONLY;
  position_ = 0;
  // Only a writer's open can have taken a folder: reading opens regular files alone.
  struct stat st;
  if (flags != O_RDONLY && fstat(handle_, &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      plat::SetLastErrorFromErrno(EACCES);
      return fail_open(name, mode);
    }
    regular_ = S_ISREG(st.st_mode);
  }
  if (mode & open_out) {
    // LOCK_NB makes a second writer fail at once instead of waiting. The lock belongs to this
    // opening of the file, so another File in the same process is refused too, and it goes when
    // the descriptor is closed.
    if (flock(handle_, LOCK_EX | LOCK_NB) != 0) {
      plat::SetLastErrorFromErrno(errno == EWOULDBLOCK ? EWOULDBLOCK : errno);
      return fail_open(name, mode);
    }
  }
  if ((mode & open_truncate) && ftruncate(handle_, 0) != 0) {
    plat::SetLastErrorFromErrno();
    return fail_open(name, mode);
  }
  if ((mode & open_at_end) && move_pointer(0, SEEK_END) < 0) return fail_open(name, mode);
  if (LogStatement s = io::info_channel().open_statement(5)) s << "'" << name << "' file opened." << std::endl;
  return true;
}

// Common exit for an opening that failed at any stage. The last error is stored before the
// descriptor is closed, and the members return to the closed state so that the object can be
// opened again.
bool File::fail_open(const char* name, int mode) {
  store_error();
  if (handle_ != -1 && owns_handle_) ::close(handle_);
  handle_ = -1;
  owns_handle_ = false;
  forget_position();
  // A failed opening that includes reading is only a warning, since a missing input may be
  // expected; one for writing alone is an error.
  LogStatement s = (mode & open_in) ? io::warning_channel().open_statement(1) : io::error_channel().open_statement();
  if (s) {
    s << "'" << name << "' open failed: ";
    write_error_info(*s.stream(), *error_);
    s << std::endl;
  }
  return false;
}

bool File::attach(int handle, int mode) {
  struct stat st;
  // fstat also serves as the test that the number is a live descriptor.
  if (is_open() || handle_ != -1 || handle < 0 || fstat(handle, &st) != 0) return false;
  handle_ = handle;
  owns_handle_ = false;
  regular_ = S_ISREG(st.st_mode);
  // The descriptor may already stand anywhere, so the first question for the position must go to
  // the system.
  forget_position();
  set_mode(mode);
  return true;
}

// Lets go of the descriptor even when closing it reports an error, which the result and error_
// then carry. An attached descriptor stays open for its owner.
bool File::do_close() {
  if (handle_ == -1) return false;
  bool closed = true;
  if (owns_handle_) {
    closed = ::close(handle_) == 0;
    if (!closed) {
      plat::SetLastErrorFromErrno();
      store_error();
    }
  }
  handle_ = -1;
  owns_handle_ = false;
  forget_position();
  return closed;
}

uint32_t File::size() {
  struct stat st;
  if (handle_ == -1 || fstat(handle_, &st) != 0) return 0;
  // A larger file is reported as UINT32_MAX instead of wrapping round to a small size.
  return st.st_size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(st.st_size);
}

bool File::flush() {
  if (!is_open() || handle_ == -1) return false;
  // fsync gives EINVAL for descriptors that cannot be synchronised, such as pipes; there is
  // nothing to flush there, so it counts as success.
  if (fsync(handle_) == 0 || errno == EINVAL) return true;
  plat::SetLastErrorFromErrno();
  store_error();
  log_failure(io::error_channel(), "flush failed: ", *error_);
  return false;
}

int64_t File::move_pointer(int64_t offset, int whence) {
  const off_t at = lseek(handle_, static_cast<off_t>(offset), whence);
  if (at < 0) {
    plat::SetLastErrorFromErrno();
    store_error();
  }
  // After a failed move, or for anything but a regular file, the position is unknown and later
  // questions go to the system.
  position_ = regular_ && at >= 0 ? at : -1;
  return at;
}

int32_t File::read(void* buffer, int32_t count) {
  if (handle_ == -1 || count <= 0) return 0;
  char* bytes = static_cast<char*>(buffer);
  for (;;) {
    ssize_t got;
    do {
      got = ::read(handle_, bytes, static_cast<size_t>(count));
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
      plat::SetLastErrorFromErrno();
      store_error();
      log_failure(io::error_channel(), "reading failed: ", *error_);
      return 0;
    }
    // Raw data and the end of the file are passed on as they are. The cached position advances by
    // the bytes read, unless it is unknown.
    if (!text_mode() || got == 0) {
      if (position_ >= 0) position_ += got;
      return static_cast<int32_t>(got);
    }
    bool end_of_text = false;
    const int32_t out = translate_text(bytes, static_cast<int32_t>(got), end_of_text);
    // The translation reads ahead and steps back on its own.
    forget_position();
    // A chunk that held only the carriage return of a line end delivers nothing, which is not
    // the end of the file: read on.
    if (out > 0 || end_of_text) return out;
  }
}

// Works in place, as the output never gets ahead of the input: the four bytes "a", CR, LF, "b"
// become "a", LF, "b" and 3 is returned. A carriage return without a line feed behind it is kept.
int32_t File::translate_text(char* bytes, int32_t got, bool& end_of_text) {
  int32_t out = 0;
  for (int32_t i = 0; i < got; ++i) {
    const char c = bytes[i];
    if (c == 26) {
      // The end-of-text byte ends the data: later reads start at it and deliver nothing.
      move_pointer(static_cast<int64_t>(i) - got, SEEK_CUR);
      end_of_text = true;
      return out;
    }
    if (c == '\r') {
      if (i + 1 < got) {
        if (bytes[i + 1] == '\n') continue;
      } else {
        // The carriage return is the chunk's last byte, so one more byte is read to see what
        // follows, then given back. If it is a line feed, the carriage return is dropped here and
        // the line feed arrives with the next read.
        char next = 0;
        ssize_t more;
        do {
          more = ::read(handle_, &next, 1);
        } while (more < 0 && errno == EINTR);
        if (more == 1) {
          move_pointer(-1, SEEK_CUR);
          if (next == '\n') continue;
        }
      }
    }
    bytes[out++] = c;
  }
  return out;
}

// Repeats until all bytes are out, since one system call may take only part of them. After an
// error it returns the count written so far, so a result below count means failure.
int32_t File::write_raw(const void* bytes, int32_t count) {
  if (handle_ == -1 || count <= 0) return 0;
  const char* data = static_cast<const char*>(bytes);
  int32_t written = 0;
  while (written < count) {
    // Done before each partial write, so in append mode every piece goes to the current end,
    // wherever a seek has left the offset.
    if ((mode() & open_append) && move_pointer(0, SEEK_END) < 0) break;
    const ssize_t n = ::write(handle_, data + written, static_cast<size_t>(count - written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes nothing sets no errno, so it is reported as a full disk.
      plat::SetLastErrorFromErrno(n < 0 ? errno : ENOSPC);
      store_error();
      log_failure(io::error_channel(), "writing failed: ", *error_);
      break;
    }
    if (position_ >= 0) position_ += n;
    written += static_cast<int32_t>(n);
  }
  return written;
}

int32_t File::seek(int32_t distance, int direction) {
  if (handle_ == -1) return -1;
  int whence;
  switch (direction) {
    case seek_begin:
      if (distance < 0) return -1;
      whence = SEEK_SET;
      break;
    case seek_current:
      // Answers a plain question for the position from the cache, without a system call. An offset
      // that does not fit the 32-bit result gives -1.
      if (distance == 0 && position_ >= 0) return position_ > INT32_MAX ? -1 : static_cast<int32_t>(position_);
      whence = SEEK_CUR;
      break;
    case seek_end:
      // Checked before moving, so a target before the start leaves the offset alone: -10 in a file
      // of 4 bytes is refused. Widening comes before the negation because INT32_MIN has no
      // positive counterpart in 32 bits.
      if (distance < 0 && static_cast<int64_t>(size()) < -static_cast<int64_t>(distance)) return -1;
      whence = SEEK_END;
      break;
    default:
      return -1;
  }
  const int64_t at = move_pointer(distance, whence);
  return at < 0 || at > INT32_MAX ? -1 : static_cast<int32_t>(at);
}

bool delete_file(const char* path) {
  if (!path) return false;
  if (::unlink(plat::ResolveFileName(path).c_str()) == 0) return true;
  plat::SetLastErrorFromErrno();
  return false;
}

bool move_file(const char* existing, const char* target) {
  if (!existing || !target) return false;
  const std::string from = plat::ResolveFileName(existing);
  const std::string to = plat::ResolveFileName(target);
  // RENAME_NOREPLACE: an existing target is never replaced.
  if (syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 1u) == 0) return true;
  // Only these two errors mean that the call or its flag is not supported. Others, such as EEXIST
  // for a target that is there, go straight to the failure below.
  if (errno == EINVAL || errno == ENOSYS) {
    // A file system without that flag: a hard link fails on an existing target just the same.
    if (::link(from.c_str(), to.c_str()) == 0) {
      ::unlink(from.c_str());
      return true;
    }
  }
  plat::SetLastErrorFromErrno();
  return false;
}

bool file_exists(const char* path) {
  struct stat st;
  if (!path) return false;
  // A name that is there as written needs no lookup that ignores case.
  const std::string slashed = plat::ToSlashes(path);
  return ::stat(slashed.c_str(), &st) == 0 || ::stat(plat::ResolveFileName(slashed).c_str(), &st) == 0;
}

}  // namespace dravo
