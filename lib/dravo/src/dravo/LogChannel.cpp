/*
 * Turns a request to log into a statement that either writes or does nothing. Opening one has the
 * rules read first, then tests the thread's quiet count and the rules, binds the channel to its
 * stream if needed, and only then locks the buffer. The statement holds that lock through its
 * shared sentry. The two thread-local values keep the log's own work from re-entering the log.
 */
#include "dravo/LogChannel.h"

#include <boost/make_shared.hpp>
#include <mutex>

#include "dravo/LogChannels.h"
#include "dravo/LogRules.h"

namespace dravo {
namespace {

// A count and not a flag, so that when scopes nest, the thread stays quiet until the outermost one
// ends.
thread_local int t_quiet = 0;
thread_local bool t_reading_rules = false;

}  // namespace

QuietLogScope::QuietLogScope() { ++t_quiet; }
QuietLogScope::~QuietLogScope() { --t_quiet; }

void ensure_log_rules_read() {
  // The rules reader's own file messages open statements on this thread while it reads.
  if (t_reading_rules) return;
  static std::once_flag once;
  // Other threads wait here until the rules are in. The reading thread must never come back here,
  // as call_once would deadlock on itself; the flag above turns it away first.
  std::call_once(once, [] {
    t_reading_rules = true;
    read_log_rules();
    t_reading_rules = false;
  });
}

// Looking up the rule creates its entry when missing, with the default rule's limits of that
// moment. Lowering the default rule later does not change it.
LogChannel::LogChannel(const std::string& name, unsigned kind_bits, int32_t level)
    : stream_(nullptr),
      maker_(&log_stream),
      name_(name),
      rule_(&get_log_rule(name)),
      kind_(log_kind_index(kind_bits)),
      level_(level) {}

LogChannel::LogChannel(LogStreamMaker maker, unsigned kind_bits, int32_t level)
    : stream_(nullptr), maker_(maker), rule_(nullptr), kind_(log_kind_index(kind_bits)), level_(level) {}

LogChannel::LogChannel(LogStream* stream, unsigned kind_bits, int32_t level)
    : stream_(stream), maker_(nullptr), rule_(nullptr), kind_(log_kind_index(kind_bits)), level_(level) {}

bool LogChannel::enabled(int32_t level) const {
  const LogRule& own = rule_ ? *rule_ : default_log_rule();
  // A limit is the highest level that passes: after limit_log_levels(7, 1) the limit is 0, so
  // level 0 passes and level 1 does not.
  return master_log_rule().passes(kind_, level) && own.passes(kind_, level);
}

LogStatement LogChannel::open_statement() { return open_statement(level_); }

LogStatement LogChannel::open_statement(int32_t level) {
  ensure_log_rules_read();
  if (t_quiet > 0 || !enabled(level)) return LogStatement();
  LogStream* stream = stream_.load(std::memory_order_acquire);
  if (!stream) {
    w32::EnterCriticalSection(&log_lock());
    // Looked up again under the lock, as another thread may have bound the stream meanwhile. The
    // release store pairs with the acquire load above, so a reader that sees the pointer also sees
    // the finished stream.
    stream = stream_.load(std::memory_order_acquire);
    if (!stream && maker_) {
      stream = maker_();
      stream_.store(stream, std::memory_order_release);
    }
    w32::LeaveCriticalSection(&log_lock());
    if (!stream) return LogStatement();
  }
  // The buffer's lock is taken only now, with the global log lock released, so a thread that
  // keeps a statement open can never wait on a thread that holds the global lock.
  boost::shared_ptr<LogStream::Sentry> sentry = boost::make_shared<LogStream::Sentry>(*stream);
  // Must follow the sentry: this may flush another channel's pending text and replaces the shared
  // prefix.
  stream->buffer().begin_statement(name_.c_str(), kind_, level);
  return LogStatement(stream, std::move(sentry));
}

LogStatement LogChannel::log(const char* text) {
  LogStatement s = open_statement();
  if (text) s << text;
  return s;
}

const char* LogChannel::file_name() const {
  LogStream* stream = stream_.load(std::memory_order_acquire);
  return stream ? stream->buffer().file_name() : nullptr;
}

std::string LogChannel::opened_path() const {
  LogStream* stream = stream_.load(std::memory_order_acquire);
  return stream ? stream->buffer().opened_path() : std::string();
}

LogStatement& LogStatement::write_location(const SourceLocation& location) {
  if (out_) dravo::write_location(*out_, location);
  return *this;
}

std::ostream& indent(std::ostream& out) { return out << "    "; }

std::ostream& write_location(std::ostream& out, const SourceLocation& location) {
  if (location.file && *location.file) out << location.file << "(" << location.line << ") : ";
  if (location.function && *location.function) out << location.function << " : ";
  return out;
}

}  // namespace dravo
