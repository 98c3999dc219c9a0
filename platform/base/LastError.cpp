/*
 * Keeps one error number per thread and turns POSIX failures into it. A failing call hands its
 * errno to SetLastErrorFromErrno, which maps it through ErrnoToWin32 and stores the result for
 * GetLastError on the same thread. FormatMessageA looks a code up in a fixed table of English
 * texts, and is itself able to change the stored number when it finds no text.
 */
#include "platform/base/LastError.h"

#include <cerrno>
#include <cstring>

namespace w32 {
namespace {

// Starts at 0 in each thread and holds its value until the next SetLastError there; reading it
// does not clear it.
thread_local DWORD t_last_error = 0;

struct Message {
  DWORD code;
  const char* text;
};

// Searched from the top by code alone. Each code that ErrnoToWin32 returns has a row here, so a
// new mapping there needs one too, or FormatMessageA answers 0 for it.
constexpr Message kMessages[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough storage is available to process this command."},
    {ERROR_OUTOFMEMORY, "Not enough storage is available to complete this operation."},
    {ERROR_WRITE_PROTECT, "The media is write protected."},
    {ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process."},
    {ERROR_LOCK_VIOLATION,
     "The process cannot access the file because another process has locked a portion of the file."},
    {ERROR_HANDLE_EOF, "Reached the end of the file."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_BROKEN_PIPE, "The pipe has been ended."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_NEGATIVE_SEEK, "An attempt was made to move the file pointer before the beginning of the file."},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
    {ERROR_BUSY, "The requested resource is in use."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
    {ERROR_MORE_DATA, "More data is available."},
    {ERROR_NO_MORE_ITEMS, "No more data is available."},
    {ERROR_DIRECTORY, "The directory name is invalid."},
    {ERROR_NOT_FOUND, "Element not found."},
    {ERROR_CANT_RESOLVE_FILENAME, "The name of the file cannot be resolved by the system."},
};

}  // namespace

DWORD GetLastError() { return t_last_error; }

void SetLastError(DWORD code) { t_last_error = code; }

// Only code, buffer and size count; the flags, source, language and arguments are ignored. A null
// buffer or a size of 0 returns 0 and leaves the last error alone.
DWORD FormatMessageA(DWORD flags, const void* source, DWORD code, DWORD language, char* buffer, DWORD size,
                     void* arguments) {
  if (!buffer || size == 0) return 0;
  for (const Message& m : kMessages) {
    if (m.code != code) continue;
    std::string text = std::string(m.text) + "\r\n";
    // Room is kept for the terminator: with size 10 the 19 characters of "Access is denied.\r\n"
    // are cut to "Access is" and 9 is returned. A size of 19 still loses the "\n"; 20 holds it
    // all.
    if (text.size() >= size) text.resize(size - 1);
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return static_cast<DWORD>(text.size());
  }
  // An unknown code leaves an empty string and replaces the thread's last error, so a caller that
  // still needs the old number must have saved it.
  buffer[0] = '\0';
  SetLastError(ERROR_NOT_FOUND);
  return 0;
}

}  // namespace w32

namespace plat {

w32::DWORD ErrnoToWin32(int err) {
  using namespace w32;
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EROFS: return ERROR_WRITE_PROTECT;
    // EAGAIN has the same value on Linux, so it lands here too; a case of its own would be a
    // duplicate label.
    case EWOULDBLOCK: return ERROR_SHARING_VIOLATION;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EPIPE: return ERROR_BROKEN_PIPE;
    // A quota or a file-size limit leaves the file no room as a full disk does.
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EBUSY: return ERROR_BUSY;
    case EISDIR: return ERROR_ACCESS_DENIED;
    case ENOTSUP: return ERROR_NOT_SUPPORTED;
    default: return ERROR_INVALID_FUNCTION;
  }
}

// Must run before any other call that may change errno.
void SetLastErrorFromErrno() { SetLastErrorFromErrno(errno); }

void SetLastErrorFromErrno(int err) { w32::SetLastError(ErrnoToWin32(err)); }

}  // namespace plat
