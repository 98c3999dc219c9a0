/*
 * Keeps the ordered list of active combs and the number still to be formed, which falls through
 * the submit event while the list changes only through add, remove and load. Membership is by
 * object in remove_comb and load, but by class and kinds in contains. The manager listens to the
 * dispatcher from construction to destruction.
 */
#include "game/rules/CombsManager.h"

#include <algorithm>

#include "dravo/ErrorInfo.h"
#include "dravo/stream.h"
#include "game/rules/BoardRecords.h"

namespace dravo {
namespace vindels {

CombsManager::CombsManager(GameEvents& events, int32_t remaining) : events_(events), remaining_(remaining) {
  events_.add_listener(this);
}

CombsManager::~CombsManager() { events_.remove_listener(this); }

bool CombsManager::contains(const Comb& comb) const {
  return std::any_of(active_.begin(), active_.end(),
                     [&](const boost::shared_ptr<Comb>& active) { return active->equals(comb); });
}

void CombsManager::add_comb(const boost::shared_ptr<Comb>& comb) {
  // The limit is tested before the removal, so with 2 active and 2 remaining even a listed comb
  // keeps its place; with 3 remaining it moves to the end.
  if (!can_add() || !comb) return;
  remove_comb(comb);
  active_.push_back(comb);
}

void CombsManager::rebuild_images() {
  for (const boost::shared_ptr<Comb>& comb : active_) comb->build_image();
}

bool CombsManager::remove_comb(const boost::shared_ptr<Comb>& comb) {
  const auto end = std::remove(active_.begin(), active_.end(), comb);
  const bool removed = end != active_.end();
  active_.erase(end, active_.end());
  return removed;
}

void CombsManager::find_formed_combs(const Board& board, const BoardViewState& view,
                                     std::vector<FormedComb>& out) const {
  out.clear();
  std::vector<Placement> placements;
  for (const boost::shared_ptr<Comb>& comb : active_) {
    // find clears placements itself, so one vector serves all combs. Results may share cells, as
    // an upward and a downward triangle can, and taking one may break another.
    comb->find(board, view, placements);
    for (const Placement& placement : placements) out.push_back({comb, placement});
  }
}

void CombsManager::on_comb_submitted(BoardController&, const boost::shared_ptr<Comb>&, const PositionList&) {
  // The count may pass below 0, where can_add stays false; the guard stops the decrement from
  // overflowing.
  if (remaining_ > INT32_MIN) --remaining_;
}

void CombsManager::save(io::OStream& out) const {
  out.write_int32(0);
  out.write_int32(static_cast<int32_t>(active_.size()));
  for (const boost::shared_ptr<Comb>& comb : active_) {
    if (!out.writable()) break;
    write_comb_ref(out, comb);
  }
  out.write_int32(remaining_);
}

void CombsManager::load(io::IStream& in) {
  active_.clear();
  int32_t ignored = 0;
  int32_t count = 0;
  // A failure here leaves the list empty and remaining_ untouched.
  if (!in.read_int32(ignored) || !read_list_count(in, count, 4)) return;
  for (int32_t i = 0; i < count && in.readable(); ++i) {
    boost::shared_ptr<Comb> comb;
    read_comb_ref(in, comb);
    if (!in.readable()) break;
    // The list never holds one comb twice, and every entry is a comb.
    if (!comb || std::find(active_.begin(), active_.end(), comb) != active_.end()) {
      const TextualErrorInfo info(comb ? "a comb is listed twice" : "an empty comb reference");
      in.set_state(io::Stream::fail_bit, &info);
      return;
    }
    active_.push_back(comb);
  }
  in.read_int32(remaining_);
}

void write_combs_manager(io::OStream& out, const CombsManager& manager) { manager.save(out); }

void read_combs_manager(io::IStream& in, CombsManager& manager) { manager.load(in); }

}  // namespace vindels
}  // namespace dravo
