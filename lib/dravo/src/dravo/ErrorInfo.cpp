/*
 * Builds one line of error text by appending pieces into a caller's buffer. Each override of
 * format writes its own part and hands the used length to finish, which lets the base version add
 * the inner text and the context behind it. Each step returns the characters it wrote, so the next
 * starts on the previous terminator.
 */
#include "dravo/ErrorInfo.h"

#include <zlib.h>

#include <cstring>
#include <ostream>

#include "platform/base/LastError.h"

namespace dravo {

// Returns at most size - 1, so size minus the returned length stays at least 1 and chained calls
// keep room for a terminator. With size 4, "abcdef" becomes "abc" and 3 is returned.
int ErrorInfo::put_text(char* buffer, int size, const char* text) {
  if (!buffer || size <= 0) return 0;
  const size_t room = static_cast<size_t>(size - 1);
  const size_t n = text ? strnlen(text, room) : 0;
  std::memcpy(buffer, text ? text : "", n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

int ErrorInfo::finish(char* buffer, int size, int used) const {
  // The qualified name switches off virtual dispatch; a plain call would enter the override that
  // called finish and recurse without end.
  return used + ErrorInfo::format(buffer + used, size - used);
}

int ErrorInfo::format(char* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  int used = inner_ ? inner_->format(buffer, size) : 0;
  if (context_ && *context_) {
    used += put_text(buffer + used, size - used, " ('");
    used += put_text(buffer + used, size - used, context_);
    used += put_text(buffer + used, size - used, "')");
  }
  return used;
}

int TextualErrorInfo::format(char* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  return finish(buffer, size, put_text(buffer, size, text_));
}

SystemErrorInfo::SystemErrorInfo(uint32_t code, const char* context, const ErrorInfo* inner)
    : ErrorInfo(context, inner), code_(0) {
  set_code(code);
}

void SystemErrorInfo::set_code(uint32_t code) { code_ = code != 0 ? code : w32::GetLastError(); }

int SystemErrorInfo::format(char* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  // No arguments are passed for inserts, so placeholders in the system text must stay as they are.
  // If the call fails, the empty string set above remains.
  w32::FormatMessageA(w32::FORMAT_MESSAGE_FROM_SYSTEM | w32::FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code_, 0, buffer,
                      static_cast<w32::DWORD>(size), nullptr);
  buffer[size - 1] = '\0';
  // System messages end in a line break, which would separate the context from its message.
  int used = static_cast<int>(std::strlen(buffer));
  while (used > 0 && (buffer[used - 1] == '\r' || buffer[used - 1] == '\n')) buffer[--used] = '\0';
  return finish(buffer, size, used);
}

namespace io {

int ZipError::format(char* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  int used = put_text(buffer, size, ": ");
  used += put_text(buffer + used, size - used, zError(code_));
  return finish(buffer, size, used);
}

}  // namespace io

void write_error_info(std::ostream& out, const ErrorInfo& info) {
  char text[4096];
  info.format(text, sizeof text);
  out << text;
}

}  // namespace dravo
