#pragma once
// The log buffer: puts "[channel] " and the kind word in front of every statement, indents
// continuation lines by the prefix length, sends errors and warnings to the debugger output
// when a debugger was there at start, and opens its log file at the first flush (in the first
// usable folder). Text stays in one page-sized area until a line end, a full area or another
// channel's statement flushes it.
#include <cstdint>
#include <mutex>
#include <streambuf>
#include <string>

#include "dravo/File.h"
#include "platform/base/CriticalSection.h"

namespace dravo {

class LogFileBuf : public std::streambuf {
 public:
  LogFileBuf();
  ~LogFileBuf() override;
  LogFileBuf(const LogFileBuf&) = delete;
  LogFileBuf& operator=(const LogFileBuf&) = delete;

  // A null or empty name clears the file name and the mode.
  void set_file(const char* name, int mode);
  // Null when there is no file name.
  const char* file_name() const { return file_name_.empty() ? nullptr : file_name_.c_str(); }
  // The path of the file as it was opened; empty until it is open.
  std::string opened_path() const;

  // Starts a statement of a channel: flushes text pending from another channel or kind, then
  // makes the prefix of this one.
  void begin_statement(const char* channel_name, int kind, int32_t level);

  void lock() { w32::EnterCriticalSection(&lock_); }
  void unlock() { w32::LeaveCriticalSection(&lock_); }

 protected:
  int sync() override;
  int_type overflow(int_type c) override;

 private:
  int_type flush_text(int_type c);
  void open_file();

  w32::CRITICAL_SECTION lock_;
  bool debugger_present_;
  File file_;
  int file_mode_ = 0;
  std::string file_name_;
  mutable std::mutex opened_path_lock_;  // apart from the buffer's lock: error reports read it
  std::string opened_path_;
  char* area_ = nullptr;
  char* area_end_ = nullptr;
  std::string channel_name_;
  int kind_ = 2;
  int32_t level_ = 0;
  std::string prefix_;
  bool prefix_pending_ = true;
  bool continuation_pending_ = false;
};

}  // namespace dravo
