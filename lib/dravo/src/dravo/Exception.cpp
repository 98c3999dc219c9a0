/*
 * Composes exception messages inside the exception object, either at construction or on the first
 * call of what. The late path goes through the virtual default_message, because a base constructor
 * cannot yet reach a derived override. FactoryExc relies on this: it gives the base no text, so
 * what asks it for the factory message.
 */
#include "dravo/Exception.h"

#include <cstdio>
#include <cstring>
#include <typeinfo>

#include "dravo/ErrorInfo.h"
#include "dravo/TypeName.h"

namespace dravo {

Exception::Exception() noexcept { message_[0] = '\0'; }

Exception::Exception(const char* text) noexcept { set_message(text); }

Exception::Exception(const ErrorInfo& info) noexcept {
  message_[0] = '\0';
  info.format(message_, kMessageSize);
}

Exception::Exception(const Exception& other) noexcept : std::exception(other) {
  std::memcpy(message_, other.message_, kMessageSize);
}

Exception& Exception::operator=(const Exception& other) noexcept {
  if (this != &other) std::memcpy(message_, other.message_, kMessageSize);
  return *this;
}

Exception::~Exception() = default;

void Exception::set_message(const char* text) noexcept {
  // Cleared first, so a null text leaves the empty message that what takes as a request for the
  // default.
  message_[0] = '\0';
  if (!text) return;
  const size_t n = strnlen(text, kMessageSize - 1);
  std::memcpy(message_, text, n);
  message_[n] = '\0';
}

const char* Exception::what() const noexcept {
  if (message_[0] == '\0') {
    try {
      default_message(message_);
    } catch (...) {
      // An exception must not leave what, so the text becomes empty and the next call tries again.
      message_[0] = '\0';
    }
    message_[kMessageSize - 1] = '\0';
  }
  return message_;
}

// typeid on the object gives its dynamic type, so a derived class without an override still shows
// its own name.
void Exception::default_message(char* buffer) const { write_type_name(typeid(*this), buffer, kMessageSize); }

namespace io {

Failure::Failure(const char* text) noexcept : Exception(text && *text ? text : "i/o error") {}

Failure::Failure(const ErrorInfo& info) noexcept : Exception(info) {}

}  // namespace io

FactoryExc::FactoryExc(const char* text, int32_t detail) : text_(text ? text : ""), detail_(detail) {}

void FactoryExc::default_message(char* buffer) const {
  std::snprintf(buffer, kMessageSize, "Factory<%s> not found", text_.c_str());
}

}  // namespace dravo
