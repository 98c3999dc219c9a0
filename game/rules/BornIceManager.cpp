/*
 * Spreads ice over the board from a list of source cells, driven by two game events. A finished
 * rotation counts the sources down; one whose wait is over picks a neighbour through choose_target
 * and freezes it, which may create a further source. A removed cell takes its source off the list.
 * The record functions store the list with its running waits, while the tuning values come from
 * the properties.
 */
#include "game/rules/BornIceManager.h"

#include <algorithm>
#include <cstdint>

#include "dravo/properties/ValueUpdater.h"
#include "dravo/stream.h"
#include "game/rules/Board.h"
#include "game/rules/BoardController.h"
#include "game/rules/BoardHost.h"
#include "game/rules/BoardRecords.h"
#include "platform/base/Rand.h"

namespace dravo {
namespace vindels {
namespace {

constexpr int32_t kSourceRecord = 5 * 4;

// Counters read back from a saved game may hold any value: saturate instead of overflowing.
int32_t saturate(int64_t v) {
  return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(v, INT32_MIN), INT32_MAX));
}

bool qualifies(const Board& board, const BoardViewState& view, const Position& p) {
  if (view.is_busy(p)) return false;
  const Cell& cell = board.at(p);
  // The flag word is compared as a whole, so a cell that freeze has already marked, as ice or as a
  // source, no longer qualifies.
  return cell.bonus_name.empty() && cell.state == state_healthy && cell.kind < 8 && cell.flags == flag_present &&
         cell.cover == cover_none;
}

}  // namespace

// The updaters write straight into the members. A changed value counts from the next wait that is
// set; countdowns already running keep theirs.
BornIceManager::BornIceManager(BoardLevel& level) : level_(level), properties_("root/born_ice") {
  using properties::make_value_updater;
  swaps_to_born_ = properties_.get_int("swaps_to_born", swaps_to_born_, make_value_updater(&swaps_to_born_));
  inc_swaps_per_born_ =
      properties_.get_int("inc_swaps_per_born", inc_swaps_per_born_, make_value_updater(&inc_swaps_per_born_));
  born_ice_prc_ = properties_.get_float("born_ice_prc", born_ice_prc_, make_value_updater(&born_ice_prc_));
}

// Every source starts with a full wait and no freezes, so calling this after read_born_ice would
// discard the waits just read.
void BornIceManager::collect_sources() {
  sources_.clear();
  const Board& board = level_.board();
  for (int32_t r = 0; r < board.height(); ++r) {
    for (int32_t c = 0; c < board.width(); ++c) {
      if (board.at(c, r).flags & flag_born_ice_source) sources_.push_back({{c, r}, swaps_to_born_, 0});
    }
  }
}

void BornIceManager::on_rotation_done(BoardController& source, const PositionList&) {
  // New sources are gathered apart because growing sources_ would invalidate the loop over it. It
  // also keeps them from counting down in the pass that made them.
  std::vector<Source> made;
  for (Source& s : sources_) {
    const int32_t before = s.countdown;
    s.countdown = saturate(int64_t{before} - 1);
    // Tests the value before the decrement: a wait of 5 freezes on the fifth move.
    if (before > 1) continue;
    const Position target = choose_target(source.board(), source.board_view(), s.position);
    // Nothing to freeze: the countdown stays at 0 or below, so the next move tries again.
    if (target.column < 0) continue;
    s.born = saturate(int64_t{s.born} + 1);
    // Each freeze lengthens the next wait. With the defaults 5 and 1 the first freeze sets 6
    // moves, the second 7.
    s.countdown = saturate(int64_t{s.born} * inc_swaps_per_born_ + swaps_to_born_);
    // Marks the cell at once, so a later source in the same pass cannot choose it again.
    freeze(source, target, made);
  }
  sources_.insert(sources_.end(), made.begin(), made.end());
}

void BornIceManager::freeze(BoardController& source, const Position& target, std::vector<Source>& made) {
  Cell& cell = source.board().at(target);
  SoundPlayer& sounds = level_.game().sounds();
  // The draw is scaled to 0..1. At 0.1, draws up to 3276 make a source; at 0 none does, as the
  // comparison is strict.
  if (static_cast<float>(crt::rand()) * (1.0f / 32767.0f) < born_ice_prc_) {
    cell.flags |= flag_born_ice_source;
    cell.cover = cover_born_ice;
    made.push_back({target, swaps_to_born_, 0});
    sounds.play_sound(sound_name("/board/born_ice"));
  } else {
    cell.flags |= flag_ice;
    cell.cover = cover_ice;
    sounds.play_sound(sound_name("/board/born_snowflake"));
  }
  source.board_view().refresh_image(target);
}

void BornIceManager::on_cell_removed(BoardController&, const Position& position) {
  const auto it =
      std::find_if(sources_.begin(), sources_.end(), [&](const Source& s) { return s.position == position; });
  // Removed cells that are no source are ordinary and change nothing.
  if (it != sources_.end()) sources_.erase(it);
}

Position BornIceManager::choose_target(const Board& board, const BoardViewState& view, const Position& p) const {
  PositionList candidates;
  neighbours(board, p, candidates);
  // Draws without putting back: a neighbour that fails the test is erased, so the loop ends after
  // at most one draw per neighbour, and those that qualify are equally likely.
  while (!candidates.empty()) {
    const auto at = candidates.begin() + crt::rand() % static_cast<int>(candidates.size());
    if (qualifies(board, view, *at)) return *at;
    candidates.erase(at);
  }
  return Position();
}

void write_born_ice(io::OStream& out, const BornIceManager& manager) { write_born_ice_sources(out, manager.sources()); }

void read_born_ice(io::IStream& in, BornIceManager& manager) {
  std::vector<BornIceManager::Source> sources;
  // The manager is touched only after a complete read, so its old sources survive a failed one.
  if (read_born_ice_sources(in, sources)) manager.set_sources(std::move(sources));
}

void write_born_ice_sources(io::OStream& out, const std::vector<BornIceManager::Source>& sources) {
  out.write_int32(0);
  out.write_int32(static_cast<int32_t>(sources.size()));
  for (const BornIceManager::Source& s : sources) {
    out.write_int32(0);
    out.write_int32(s.position.column);
    out.write_int32(s.position.row);
    out.write_int32(s.countdown);
    out.write_int32(s.born);
  }
}

bool read_born_ice_sources(io::IStream& in, std::vector<BornIceManager::Source>& out) {
  int32_t version = 0;
  int32_t count = 0;
  if (!in.read_int32(version) || !read_list_count(in, count, kSourceRecord)) return false;
  // Filled apart from the caller's list, which is replaced only after the last element.
  std::vector<BornIceManager::Source> sources;
  for (int32_t i = 0; i < count; ++i) {
    int32_t element_version = 0;
    BornIceManager::Source s;
    in.read_int32(element_version);
    in.read_int32(s.position.column);
    in.read_int32(s.position.row);
    in.read_int32(s.countdown);
    if (!in.read_int32(s.born)) in.throw_by_mask();
    if (!in.readable()) return false;
    sources.push_back(s);
  }
  out = std::move(sources);
  return true;
}

}  // namespace vindels
}  // namespace dravo
