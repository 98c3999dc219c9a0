#pragma once
// Log channels and statements. A channel has a name, a kind (error, warning or info) and a
// default level; a statement opened on it passes when the master rule and the channel's rule
// let its level through. A statement that does not pass has no stream and every write to it
// does nothing, so callers may test it before composing text:
//
//   if (dravo::LogStatement s = dravo::io::warning_channel().open_statement(1))
//     s << "'" << name << "' open failed" << std::endl;
#include <atomic>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <ostream>
#include <string>

#include "dravo/LogRule.h"
#include "dravo/LogStream.h"
#include "dravo/SourceLocation.h"

namespace dravo {

using LogStreamMaker = LogStream* (*)();

class LogStatement {
 public:
  LogStatement() = default;
  LogStatement(std::ostream* out, boost::shared_ptr<LogStream::Sentry> sentry)
      : out_(out), sentry_(std::move(sentry)) {}

  explicit operator bool() const { return out_ != nullptr; }
  std::ostream* stream() const { return out_; }

  template <class T>
  LogStatement& operator<<(const T& value) {
    if (out_) *out_ << value;
    return *this;
  }
  LogStatement& operator<<(std::ostream& (*manipulator)(std::ostream&)) {
    if (out_) *out_ << manipulator;
    return *this;
  }
  LogStatement& write_location(const SourceLocation& location);

 private:
  std::ostream* out_ = nullptr;
  boost::shared_ptr<LogStream::Sentry> sentry_;
};

class LogChannel {
 public:
  // A named channel on the global log stream.
  LogChannel(const std::string& name, unsigned kind_bits, int32_t level = 0);
  // Unnamed channels: on the stream a maker gives at the first passing statement, or on a
  // fixed stream.
  LogChannel(LogStreamMaker maker, unsigned kind_bits, int32_t level = 0);
  LogChannel(LogStream* stream, unsigned kind_bits, int32_t level = 0);
  LogChannel(const LogChannel&) = delete;
  LogChannel& operator=(const LogChannel&) = delete;

  LogStatement open_statement();
  LogStatement open_statement(int32_t level);
  // Opens a statement at the default level and writes the text when it passes.
  LogStatement log(const char* text);

  // Whether a statement at the level would pass now.
  bool enabled(int32_t level) const;
  // The file name of the bound stream's buffer; null before the first passing statement.
  const char* file_name() const;
  // The path the bound stream's buffer actually opened; empty until it opened one.
  std::string opened_path() const;

  const std::string& name() const { return name_; }
  int kind() const { return kind_; }
  int32_t level() const { return level_; }

 private:
  std::atomic<LogStream*> stream_;
  LogStreamMaker maker_;
  std::string name_;
  LogRule* rule_;  // null: the default rule
  int kind_;
  int32_t level_;
};

// Writes four blanks.
std::ostream& indent(std::ostream& out);

// "file(line) : " when the file is a non-empty text, then "function : " when the function is.
std::ostream& write_location(std::ostream& out, const SourceLocation& location);

// Reads the rules file, once per process, before the first statement is opened.
void ensure_log_rules_read();

// While one lives, the statements this thread opens are dropped: the log's own machinery
// (opening and writing its file) must not log into itself.
class QuietLogScope {
 public:
  QuietLogScope();
  ~QuietLogScope();
  QuietLogScope(const QuietLogScope&) = delete;
  QuietLogScope& operator=(const QuietLogScope&) = delete;
};

}  // namespace dravo
