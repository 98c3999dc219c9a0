#pragma once
// The level rules of the log channels: one record per channel name, plus the master rule "!"
// that every statement must pass and the default rule "*" of the unnamed channels, which is
// also the model for new named rules. The records live until the process ends (channels keep
// pointers to them); their fields are atomics, so the enabled test reads them without a lock.
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/base/CriticalSection.h"

namespace dravo {

// Kind bits and kind indexes.
enum LogKindBits : unsigned { log_error_bit = 1, log_warning_bit = 2, log_info_bit = 4, log_all_kinds = 7 };
enum LogKind : int { log_error = 0, log_warning = 1, log_info = 2 };

// error when bit 1 is set, else warning when bit 2 is set, else info.
int log_kind_index(unsigned kind_bits);

constexpr int32_t kLogLimitAll = 2147483647;
constexpr int32_t kLogLimitNone = -2147483647 - 1;

class LogRule {
 public:
  LogRule();
  LogRule(const LogRule& other);
  LogRule& operator=(const LogRule& other);

  int32_t suspension() const { return suspension_.load(std::memory_order_relaxed); }
  void suspend() { suspension_.fetch_add(1, std::memory_order_relaxed); }
  void resume() { suspension_.fetch_sub(1, std::memory_order_relaxed); }

  int32_t limit(int kind) const { return limit_[kind].load(std::memory_order_relaxed); }
  // For each kind in the bits, the limit becomes value when that is higher.
  void raise_limit(unsigned kind_bits, int32_t value);
  // For each kind in the bits, the limit becomes value - 1 when that is lower.
  void lower_limit(unsigned kind_bits, int32_t value);

  // Not suspended, and the kind's limit is at least the level.
  bool passes(int kind, int32_t level) const { return suspension() <= 0 && limit(kind) >= level; }

 private:
  std::atomic<int32_t> suspension_;
  std::atomic<int32_t> limit_[3];
};

LogRule& master_log_rule();   // "!"
LogRule& default_log_rule();  // "*"

// "!" the master rule, "*" the default rule, any other name its table entry or null.
LogRule* find_log_rule(const std::string& name);
// Like find_log_rule, but a missing entry is made as a copy of the default rule.
LogRule& get_log_rule(const std::string& name);
// Every table entry takes the default rule's suspension and limits.
void spread_default_log_rule();

// The global log lock: building the global log stream, binding channels to streams, and
// `limit_log_levels`. A statement takes its buffer's lock only after releasing this one.
w32::CRITICAL_SECTION& log_lock();

// Lowers the limits of the kinds in the bits to level - 1 in the master and default rules.
// The program's main calls it with every kind and -2147483647 before anything is logged.
void limit_log_levels(unsigned kind_bits, int32_t level);

}  // namespace dravo
