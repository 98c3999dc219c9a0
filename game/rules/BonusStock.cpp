/*
 * Keeps count of the bonuses held under each name and turns gathered steps into new ones. add_step
 * divides the step counter by the present cost and passes the quotient to set_progress, which
 * moves the whole part into the count and keeps the fraction. The cost in turn depends on the
 * count, so the order in which count, cost and steps are touched matters throughout. The catalogue
 * stands apart: it maps names to prototypes and stores only which names are enabled.
 */
#include "game/rules/BonusStock.h"

#include <algorithm>
#include <cmath>

#include "dravo/ErrorInfo.h"
#include "dravo/StreamContainers.h"
#include "dravo/properties/ValueUpdater.h"
#include "dravo/stream.h"
#include "game/rules/BoardRecords.h"

namespace dravo {
namespace vindels {

BonusStock::BonusStock() : properties_("root/bonuses/inc_bonuses") {
  using properties::make_value_updater;
  // Each updater holds the address of a map value. That works while the loop adds names because
  // std::map does not move its elements; erasing a name would leave its updater pointing at
  // nothing. "heal_all_ill" gets no value here, so its increment is 0.
  for (const auto& d : {std::make_pair("cut", 5), std::make_pair("heal_all", 10), std::make_pair("whirl", 20)}) {
    int32_t& target = increments_[d.first];
    target = properties_.get_int(d.first, d.second, make_value_updater(&target));
  }
  without_penalty_ =
      properties_.get_int("bonus_count_without_penalty", without_penalty_, make_value_updater(&without_penalty_));
}

BonusStock::Entry& BonusStock::entry_for(const Bonus& bonus) {
  Entry& entry = entries_[bonus.name()];
  // Only the first bonus seen under a name is cloned; later ones with that name share its
  // prototype.
  if (!entry.prototype) entry.prototype = bonus.clone();
  return entry;
}

void BonusStock::set_progress(const Bonus& bonus, float progress) {
  Entry& entry = entry_for(bonus);
  // Whole steps at once: subtracting 1 at a time never ends for large floats.
  if (!std::isfinite(progress) || progress < 0.0f) progress = 0.0f;
  const double whole = std::floor(static_cast<double>(progress));
  // A double holds every int32 exactly, so the sum can be capped before the cast. With count 2 and
  // progress 2.25 the count becomes 4 and 0.25 remains.
  const double count = std::min<double>(static_cast<double>(entry.count) + whole, INT32_MAX);
  entry.count = static_cast<int32_t>(count);
  entry.progress = static_cast<float>(progress - whole);
}

void BonusStock::add(const Bonus& bonus, int32_t n) { entry_for(bonus).count += n; }

void BonusStock::take(const Bonus& bonus, int32_t n) {
  // Lowered first, so the cost below is that of the next bonus. With increment 5 and a threshold
  // of 10, going from 12 held to 10 drops the cost from 8 to 6, and a counter of 7 becomes 1.
  entry_for(bonus).count -= n;
  const int32_t s = steps_per_bonus(bonus.name());
  int32_t& steps = steps_[bonus.name()];
  if (steps >= s) steps %= s;
}

int32_t BonusStock::increment(const std::string& name) const {
  const auto it = increments_.find(name);
  return it == increments_.end() ? 0 : it->second;
}

int32_t BonusStock::steps_per_bonus(const std::string& name) const {
  const auto it = entries_.find(name);
  if (it == entries_.end()) return 1;
  // With a threshold of 10, holding 9 adds nothing, 10 adds 1 and 12 adds 3. The int64 keeps a
  // very low or high count from overflowing.
  const int64_t penalty = std::max<int64_t>(0, int64_t{it->second.count} - without_penalty_ + 1);
  const int64_t r = increment(name) + penalty;
  // Never below 1, whatever the properties say, because callers divide by the result.
  return r > 0 ? static_cast<int32_t>(std::min<int64_t>(r, INT32_MAX)) : 1;
}

void BonusStock::add_step(const Bonus& bonus) {
  // Taken once, before set_progress can raise the count and with it the cost, so the division and
  // the remainder use the same number. At cost 5 a counter going from 12 to 13 gives 2.6: two
  // bonuses, progress 0.6 and 3 steps left.
  const int32_t s = steps_per_bonus(bonus.name());
  int32_t& steps = steps_[bonus.name()];
  ++steps;
  set_progress(bonus, static_cast<float>(steps) / static_cast<float>(s));
  // By division: a counter far above the cost would take long to bring down one cost at a time.
  if (steps >= s) steps %= s;
}

BonusCatalog::BonusCatalog() {
  add_prototype(CutBonus());
  add_prototype(WhirlBonus());
  add_prototype(HealAllBonus());
}

boost::shared_ptr<Bonus> BonusCatalog::prototype(const std::string& name) const {
  const auto it = prototypes_.find(name);
  return it == prototypes_.end() ? boost::shared_ptr<Bonus>() : it->second;
}

void BonusStock::save(io::OStream& out) const {
  out.write_int32(0);
  out.write_int32(static_cast<int32_t>(entries_.size()));
  for (const auto& named : entries_) {
    if (!out.writable()) break;
    out.write_string(named.first);
    out.write_int32(0);
    out.write_int32(named.second.count);
    out.write_float(named.second.progress);
    write_bonus_ref(out, named.second.prototype);
  }
  io::write_string_int_map(out, steps_);
}

void BonusStock::load(io::IStream& in) {
  // Cleared before reading, so a record that fails midway leaves the entries read up to there,
  // while the step counters stay as they were.
  entries_.clear();
  int32_t ignored = 0;
  int32_t count = 0;
  // The smallest entry: an empty name, two int32, a float and a reference tag.
  if (!in.read_int32(ignored) || !read_list_count(in, count, 20)) return;
  for (int32_t i = 0; i < count && in.readable(); ++i) {
    std::string name;
    Entry entry;
    in.read_string(name);
    in.read_int32(ignored);
    in.read_int32(entry.count);
    in.read_float(entry.progress);
    read_bonus_ref(in, entry.prototype);
    // Comes before the prototype test, so a record cut short is not reported as a missing
    // prototype.
    if (!in.readable()) break;
    if (!entry.prototype) {
      const TextualErrorInfo info("a bonus entry without prototype");
      in.set_state(io::Stream::fail_bit, &info);
      return;
    }
    // A damaged progress would never count down to a bonus.
    if (!std::isfinite(entry.progress) || entry.progress < 0.0f) entry.progress = 0.0f;
    // When a name occurs twice, the later entry replaces the earlier.
    entries_[name] = entry;
  }
  if (in.readable()) io::read_string_int_map(in, steps_);
}

void BonusCatalog::save(io::OStream& out) const {
  out.write_int32(0);
  io::write_string_set(out, enabled_);
}

void BonusCatalog::load(io::IStream& in) {
  int32_t ignored = 0;
  if (in.read_int32(ignored)) io::read_string_set(in, enabled_);
}

void write_bonus_stock(io::OStream& out, const BonusStock& stock) { stock.save(out); }
void read_bonus_stock(io::IStream& in, BonusStock& stock) { stock.load(in); }
void write_bonus_catalog(io::OStream& out, const BonusCatalog& catalog) { catalog.save(out); }
void read_bonus_catalog(io::IStream& in, BonusCatalog& catalog) { catalog.load(in); }

}  // namespace vindels
}  // namespace dravo
