#pragma once
// Pieces of an error description that format themselves and chain: each kind writes its own
// part, then the base part (the inner info's text, then " ('context')"). Chains format
// innermost first. Nothing here owns what it points to.
#include <cstdint>
#include <iosfwd>

namespace dravo {

class ErrorInfo {
 public:
  explicit ErrorInfo(const char* context = nullptr, const ErrorInfo* inner = nullptr)
      : context_(context), inner_(inner) {}
  virtual ~ErrorInfo() = default;

  // Writes a terminated text of at most size - 1 characters and returns its length; a null
  // buffer or a size below 1 writes nothing and returns 0.
  virtual int format(char* buffer, int size) const;

  const char* context() const { return context_; }
  void set_context(const char* context) { context_ = context; }
  const ErrorInfo* inner() const { return inner_; }
  // The inner info must outlive every formatting of this one.
  void set_inner(const ErrorInfo* inner) { inner_ = inner; }

 protected:
  // Writes `text` cut to fit with its terminator; returns the characters written.
  static int put_text(char* buffer, int size, const char* text);
  // The own part is in buffer[0..used); the base part follows in the rest of the buffer.
  int finish(char* buffer, int size, int used) const;

 private:
  const char* context_;
  const ErrorInfo* inner_;
};

class TextualErrorInfo : public ErrorInfo {
 public:
  explicit TextualErrorInfo(const char* text, const char* context = nullptr, const ErrorInfo* inner = nullptr)
      : ErrorInfo(context, inner), text_(text) {}
  int format(char* buffer, int size) const override;

 private:
  const char* text_;
};

// The operating system's message for an error code; code 0 takes the thread's last error.
class SystemErrorInfo : public ErrorInfo {
 public:
  explicit SystemErrorInfo(uint32_t code = 0, const char* context = nullptr, const ErrorInfo* inner = nullptr);
  int format(char* buffer, int size) const override;
  uint32_t code() const { return code_; }
  void set_code(uint32_t code);

 private:
  uint32_t code_;
};

namespace io {

// A compression-library failure: ": " and zlib's text for the code.
class ZipError : public ErrorInfo {
 public:
  explicit ZipError(int32_t code, const char* context = nullptr, const ErrorInfo* inner = nullptr)
      : ErrorInfo(context, inner), code_(code) {}
  int format(char* buffer, int size) const override;
  int32_t code() const { return code_; }

 private:
  int32_t code_;
};

}  // namespace io

// Formats the info (at most 4095 characters) and writes the text to the stream.
void write_error_info(std::ostream& out, const ErrorInfo& info);

}  // namespace dravo
