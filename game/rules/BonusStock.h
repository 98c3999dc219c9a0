#pragma once
// How many bonuses of each name the player holds and the progress toward the next one, and the
// catalogue of known and enabled bonuses. Gathered local bonuses count as steps; a bonus costs
// "root/bonuses/inc_bonuses" steps of its name (live properties), one more for each bonus held
// from "bonus_count_without_penalty" on.
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "dravo/kite/KitePropertyHolder.h"
#include "game/rules/Bonus.h"

namespace dravo {
namespace vindels {

class BonusStock {
 public:
  struct Entry {
    int32_t count = 0;
    float progress = 0.0f;  // toward the next bonus, below 1 once normalised
    boost::shared_ptr<Bonus> prototype;
  };

  BonusStock();
  BonusStock(const BonusStock&) = delete;
  BonusStock& operator=(const BonusStock&) = delete;

  // Sets the progress (making the entry with count 0 when missing), then turns every whole
  // step into one bonus more. A negative or non-finite progress counts as 0.
  void set_progress(const Bonus& bonus, float progress);
  void add(const Bonus& bonus, int32_t n);
  // The count may go below 0 for a name without entry; the step counter is brought below the
  // cost of the next bonus.
  void take(const Bonus& bonus, int32_t n);
  // 1 for a name without entry; else the increment plus the penalty, at least 1.
  int32_t steps_per_bonus(const std::string& name) const;
  // One gathered local bonus of the name.
  void add_step(const Bonus& bonus);

  const std::map<std::string, Entry>& entries() const { return entries_; }
  const std::map<std::string, int32_t>& step_counters() const { return steps_; }
  int32_t increment(const std::string& name) const;
  int32_t bonus_count_without_penalty() const { return without_penalty_; }

  // Version 0; the entries in name order (name, 0, count, progress, the prototype as a bonus
  // reference); the step counters. Reading replaces entries and counters by those read, and
  // refuses an entry without prototype (the stream fails there). The increments are not
  // stored: they always come from the properties.
  void save(io::OStream& out) const;
  void load(io::IStream& in);

 private:
  Entry& entry_for(const Bonus& bonus);

  std::map<std::string, Entry> entries_;
  std::map<std::string, int32_t> increments_;
  std::map<std::string, int32_t> steps_;
  int32_t without_penalty_ = 10;
  kite::KitePropertyHolder properties_;
};

class BonusCatalog {
 public:
  // Prototypes of "cut", "whirl" and "heal_all"; nothing enabled.
  BonusCatalog();

  void add_prototype(const Bonus& bonus) { prototypes_[bonus.name()] = bonus.clone(); }
  // Empty when the name has no prototype.
  boost::shared_ptr<Bonus> prototype(const std::string& name) const;
  bool knows(const std::string& name) const { return prototypes_.count(name) != 0; }
  void enable(const std::string& name) { enabled_.insert(name); }
  bool is_enabled(const std::string& name) const { return enabled_.count(name) != 0; }
  bool any_enabled() const { return !enabled_.empty(); }
  const std::set<std::string>& enabled() const { return enabled_; }

  // Version 0, then the enabled names; the prototypes are not stored.
  void save(io::OStream& out) const;
  void load(io::IStream& in);

 private:
  std::set<std::string> enabled_;
  std::map<std::string, boost::shared_ptr<Bonus>> prototypes_;
};

void write_bonus_stock(io::OStream& out, const BonusStock& stock);
void read_bonus_stock(io::IStream& in, BonusStock& stock);
void write_bonus_catalog(io::OStream& out, const BonusCatalog& catalog);
void read_bonus_catalog(io::IStream& in, BonusCatalog& catalog);

}  // namespace vindels
}  // namespace dravo
