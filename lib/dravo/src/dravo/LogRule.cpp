#include "dravo/LogRule.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "dravo/LogChannels.h"

namespace dravo {
namespace {

int32_t clamp32(int64_t v) {
  return static_cast<int32_t>(std::max<int64_t>(kLogLimitNone, std::min<int64_t>(kLogLimitAll, v)));
}

// The table is guarded by a lock of its own that takes no other lock, so a rule can be looked
// up from anywhere (a channel built inside a statement) without a lock-order question.
struct RuleTable {
  std::mutex lock;
  std::map<std::string, LogRule> rules;  // nodes never move
};

RuleTable& table() {
  static RuleTable* t = new RuleTable;  // never destroyed: logging goes on during exit
  return *t;
}

}  // namespace

int log_kind_index(unsigned kind_bits) {
  if (kind_bits & log_error_bit) return log_error;
  if (kind_bits & log_warning_bit) return log_warning;
  return log_info;
}

LogRule::LogRule() : suspension_(0), limit_{{kLogLimitAll}, {kLogLimitAll}, {kLogLimitAll}} {}

LogRule::LogRule(const LogRule& other) : LogRule() { *this = other; }

LogRule& LogRule::operator=(const LogRule& other) {
  suspension_.store(other.suspension(), std::memory_order_relaxed);
  for (int k = 0; k < 3; ++k) limit_[k].store(other.limit(k), std::memory_order_relaxed);
  return *this;
}

void LogRule::raise_limit(unsigned kind_bits, int32_t value) {
  for (int k = 0; k < 3; ++k) {
    if ((kind_bits & (1u << k)) && value > limit(k)) limit_[k].store(value, std::memory_order_relaxed);
  }
}

void LogRule::lower_limit(unsigned kind_bits, int32_t value) {
  const int32_t lowered = clamp32(int64_t{value} - 1);
  for (int k = 0; k < 3; ++k) {
    if ((kind_bits & (1u << k)) && lowered < limit(k)) limit_[k].store(lowered, std::memory_order_relaxed);
  }
}

LogRule& master_log_rule() {
  static LogRule* rule = new LogRule;
  return *rule;
}

LogRule& default_log_rule() {
  static LogRule* rule = new LogRule;
  return *rule;
}

LogRule* find_log_rule(const std::string& name) {
  if (name == "!") return &master_log_rule();
  if (name == "*") return &default_log_rule();
  RuleTable& t = table();
  std::lock_guard<std::mutex> lock(t.lock);
  const auto it = t.rules.find(name);
  return it == t.rules.end() ? nullptr : &it->second;
}

LogRule& get_log_rule(const std::string& name) {
  if (name == "!") return master_log_rule();
  if (name == "*") return default_log_rule();
  RuleTable& t = table();
  std::lock_guard<std::mutex> lock(t.lock);
  auto it = t.rules.find(name);
  if (it == t.rules.end()) it = t.rules.emplace(name, default_log_rule()).first;
  return it->second;
}

void spread_default_log_rule() {
  RuleTable& t = table();
  std::lock_guard<std::mutex> lock(t.lock);
  for (auto& entry : t.rules) entry.second = default_log_rule();
}

w32::CRITICAL_SECTION& log_lock() {
  static w32::CRITICAL_SECTION* cs = new w32::CRITICAL_SECTION;
  return *cs;
}

void limit_log_levels(unsigned kind_bits, int32_t level) {
  // The library's own channels exist before the program's main lowers the rules, so their
  // entries keep the open limits that a rules file's master section then lets through.
  make_library_log_channels();
  w32::EnterCriticalSection(&log_lock());
  master_log_rule().lower_limit(kind_bits, level);
  default_log_rule().lower_limit(kind_bits, level);
  w32::LeaveCriticalSection(&log_lock());
}

}  // namespace dravo
