#include "dravo/LogFileBuf.h"

#include "dravo/LogChannel.h"
#include "dravo/LogPlacement.h"
#include "platform/base/Process.h"

namespace dravo {

LogFileBuf::LogFileBuf() : debugger_present_(plat::IsDebuggerAttached()) {}

LogFileBuf::~LogFileBuf() { delete[] area_; }

void LogFileBuf::set_file(const char* name, int mode) {
  if (!name || !*name) {
    file_name_.clear();
    file_mode_ = 0;
  } else {
    file_name_ = name;
    file_mode_ = mode;
  }
}

std::string LogFileBuf::opened_path() const {
  std::lock_guard<std::mutex> guard(opened_path_lock_);
  return opened_path_;
}

void LogFileBuf::begin_statement(const char* channel_name, int kind, int32_t level) {
  const char* name = channel_name ? channel_name : "";
  if (pptr() != pbase() && (channel_name_ != name || kind_ != kind)) flush_text(traits_type::eof());
  channel_name_ = name;
  kind_ = kind;
  level_ = level;
  prefix_.clear();
  if (channel_name) {
    prefix_ += '[';
    prefix_ += name;
    prefix_ += "] ";
  }
  if (kind == 0) prefix_ += "error: ";
  if (kind == 1) prefix_ += "warning: ";
  prefix_pending_ = true;
  continuation_pending_ = false;
}

LogFileBuf::int_type LogFileBuf::overflow(int_type c) {
  if ((file_mode_ & open_out) == 0) return traits_type::eof();
  if (!area_) {
    const int32_t size = file_page_size();
    area_ = new char[size];
    area_end_ = area_ + size;
    // The last two places stay free for one more character and a terminator.
    setp(area_, area_end_ - 2);
    if (traits_type::eq_int_type(c, traits_type::eof())) return 0;
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  return flush_text(c);
}

int LogFileBuf::sync() { return traits_type::eq_int_type(flush_text(traits_type::eof()), traits_type::eof()) ? -1 : 0; }

void LogFileBuf::open_file() {
  // Whatever the opening logs itself (the file layer's messages, the numbered names) is
  // dropped: the log is not there yet. Only this thread is kept quiet (the caller holds a
  // QuietLogScope); other threads' statements wait for the buffer instead of being lost.
  std::string opened;
  if (open_in_fallback_folders(file_, file_name_.c_str(), file_mode_, &opened)) {
    std::lock_guard<std::mutex> guard(opened_path_lock_);
    opened_path_ = opened;
  } else {
    file_name_.clear();  // not tried again in this run
  }
}

LogFileBuf::int_type LogFileBuf::flush_text(int_type c) {
  const bool at_end = traits_type::eq_int_type(c, traits_type::eof());
  std::string pending(pbase(), pptr());
  if (!at_end) pending += traits_type::to_char_type(c);
  if (area_) setp(area_, area_end_ - 2);
  if (pending.empty()) return at_end ? 0 : c;

  QuietLogScope quiet;
  if (!file_.is_open() && !file_name_.empty()) open_file();

  std::string out;
  out.reserve(pending.size() + prefix_.size() * 2);
  if (prefix_pending_) {
    out = prefix_;
    prefix_pending_ = false;
  } else if (continuation_pending_) {
    out.assign(prefix_.size(), ' ');
    continuation_pending_ = false;
  }
  for (size_t i = 0; i < pending.size(); ++i) {
    out += pending[i];
    if (pending[i] == '\n' && i + 1 < pending.size()) out.append(prefix_.size(), ' ');
  }
  continuation_pending_ = pending.back() == '\n';

  bool ok = debugger_present_;
  if (debugger_present_ && kind_ != 2) w32::OutputDebugStringA(out.c_str());
  if (file_.is_open() && file_.write(out.data(), static_cast<int32_t>(out.size())) != 0) ok = true;
  if (!ok) return traits_type::eof();
  return at_end ? 0 : c;
}

}  // namespace dravo
