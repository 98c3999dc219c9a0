#pragma once
// The core library's exceptions. The message is composed into a fixed buffer, so building and
// copying an exception never allocates on the way to a throw; an empty message is composed on
// first use of `what` from `default_message`.
#include <cstdint>
#include <exception>
#include <string>

namespace dravo {

class ErrorInfo;

class Exception : public std::exception {
 public:
  static constexpr int kMessageSize = 2048;  // at most 2047 characters and the terminator

  Exception() noexcept;
  // A null or empty text leaves the message to `default_message`.
  explicit Exception(const char* text) noexcept;
  explicit Exception(const ErrorInfo& info) noexcept;
  Exception(const Exception& other) noexcept;
  Exception& operator=(const Exception& other) noexcept;
  ~Exception() override;

  const char* what() const noexcept override;
  // Writes the default text into a buffer of kMessageSize characters: the dynamic type's name.
  virtual void default_message(char* buffer) const;

 protected:
  void set_message(const char* text) noexcept;

 private:
  mutable char message_[kMessageSize];
};

namespace io {

// The failure of an object stream or a file.
class Failure : public Exception {
 public:
  // A null or empty text becomes "i/o error".
  explicit Failure(const char* text) noexcept;
  explicit Failure(const ErrorInfo& info) noexcept;
};

}  // namespace io

// A factory that is not registered (or a factory registry that cannot go on).
class FactoryExc : public Exception {
 public:
  explicit FactoryExc(const char* text, int32_t detail = 0);
  // "Factory<text> not found".
  void default_message(char* buffer) const override;
  const std::string& text() const { return text_; }
  int32_t detail() const { return detail_; }

 private:
  std::string text_;
  int32_t detail_;
};

}  // namespace dravo
