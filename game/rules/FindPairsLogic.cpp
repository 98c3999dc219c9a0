/*
 * Plays the matching game as a state machine over sets of spots. A click fills the first or second
 * slot and asks for the spot to open; when both are reported open, they are either submitted as a
 * pair or left up for a countdown, after which update asks for them to close and spot_closed frees
 * the slots. Spots in opening_ or closing_ take no clicks until the report comes, so whoever sets
 * the handlers must answer each request with spot_opened or spot_closed.
 */
#include "game/rules/FindPairsLogic.h"

#include <string>
#include <utility>
#include <vector>

#include "dravo/ErrorInfo.h"
#include "dravo/stream.h"
#include "game/rules/BoardPresentation.h"
#include "game/rules/BoardRecords.h"

namespace dravo {
namespace vindels {

FindPairsLogic::FindPairsLogic(const FindPairsSpotGrid& grid, SoundPlayer* sounds) : grid_(grid), sounds_(sounds) {}

void FindPairsLogic::play(const char* key) {
  if (sounds_) sounds_->play_sound(std::string("data/sounds") + key);
}

void FindPairsLogic::open_spot(const FindPairsSpotPtr& spot) {
  if (!on_open_) return;
  // Entered before the handler runs, since a handler may report the end at once; entered
  // afterwards, the spot would stay in the set and refuse clicks.
  opening_.insert(spot);
  on_open_(spot);
  play("/board/find_pairs/open_spot");
}

void FindPairsLogic::close_spot(const FindPairsSpotPtr& spot) {
  if (!on_close_) return;
  closing_.insert(spot);
  on_close_(spot);
  play("/board/find_pairs/close_spot");
}

void FindPairsLogic::submit_pair(const FindPairsSpotPtr& a, const FindPairsSpotPtr& b) {
  if (!on_submit_) return;
  submitted_.insert(a);
  // Both are in before either handler call, so a handler for the last pair already sees all_found
  // as true.
  submitted_.insert(b);
  on_submit_(a);
  on_submit_(b);
  play("/board/find_pairs/submit_spots");
}

void FindPairsLogic::click_spot(const FindPairsSpotPtr& spot) {
  // The sets of moving and found spots bar the clicked spot alone, but a mismatch waiting in
  // to_close_ bars the whole board.
  if (!spot || submitted_.count(spot) || opening_.count(spot) || closing_.count(spot) || !to_close_.empty()) return;
  if (!first_) {
    first_ = spot;
    open_spot(spot);
    return;
  }
  if (!opening_.empty()) return;
  // A second click on the open first spot turns it back. The slot is freed at once, so another
  // spot can become the first while this one closes.
  if (spot == first_) {
    first_.reset();
    close_spot(spot);
    return;
  }
  second_ = spot;
  open_spot(spot);
}

void FindPairsLogic::spot_opened(const FindPairsSpotPtr& spot) {
  opening_.erase(spot);
  if (spot) spot->set_open(1);
  if (!first_ || !second_ || !opening_.empty()) return;
  if (first_->picture() == second_->picture()) {
    // The handler may click or report again: work on copies.
    const FindPairsSpotPtr a = first_;
    const FindPairsSpotPtr b = second_;
    first_.reset();
    second_.reset();
    submit_pair(a, b);
    ++streak_;
    return;
  }
  streak_ = 0;
  // Both slots stay filled during the countdown, because update closes what they hold.
  to_close_.insert(first_);
  to_close_.insert(second_);
  countdown_ = kCloseDelay;
}

void FindPairsLogic::update(float dt) {
  if (countdown_ <= 0.0f) return;
  // With steps of 0.2 the countdown goes 0.5, 0.3, 0.1 and then below 0, so the third call closes
  // the spots.
  countdown_ -= dt;
  if (countdown_ > 0.0f) return;
  countdown_ = 0.0f;
  // Copies, because a close handler that reports at once makes spot_closed reset the slots.
  const FindPairsSpotPtr a = first_;
  const FindPairsSpotPtr b = second_;
  if (a) close_spot(a);
  if (b) close_spot(b);
}

void FindPairsLogic::spot_closed(const FindPairsSpotPtr& spot) {
  closing_.erase(spot);
  to_close_.erase(spot);
  if (spot == first_) first_.reset();
  if (spot == second_) second_.reset();
  if (spot) spot->set_open(0);
}

bool FindPairsLogic::all_found() const {
  return static_cast<int64_t>(submitted_.size()) == int64_t{grid_.width()} * grid_.height();
}

void FindPairsLogic::write_positions(io::OStream& out, const SpotSet& spots) const {
  // Row by row, column by column: the grid's own index order.
  std::vector<std::pair<int32_t, int32_t>> positions;
  const std::vector<FindPairsSpotPtr>& all = grid_.spots();
  for (size_t i = 0; i < all.size(); ++i) {
    if (!spots.count(all[i])) continue;
    const size_t width = static_cast<size_t>(grid_.width());
    // The list index gives the place back: on a grid 4 wide, index 6 is column 2, row 1.
    positions.emplace_back(static_cast<int32_t>(i % width), static_cast<int32_t>(i / width));
  }
  out.write_int32(static_cast<int32_t>(positions.size()));
  for (const auto& p : positions) {
    out.write_int32(0);
    out.write_int32(p.first);
    out.write_int32(p.second);
  }
}

bool FindPairsLogic::read_positions(io::IStream& in, SpotSet& spots) {
  int32_t count = 0;
  if (!read_list_count(in, count, 12)) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t ignored = 0;
    int32_t column = 0;
    int32_t row = 0;
    in.read_int32(ignored);
    in.read_int32(column);
    if (!in.read_int32(row) || !in.readable()) return false;
    // Checked before the lookup, as spot_at throws outside the grid.
    if (column < 0 || row < 0 || column >= grid_.width() || row >= grid_.height()) {
      const TextualErrorInfo info("a find-pairs spot outside the grid");
      in.set_state(io::Stream::fail_bit, &info);
      return false;
    }
    // A position given twice enters the set once and so cannot raise the found count.
    spots.insert(grid_.spot_at(column, row));
  }
  return true;
}

void FindPairsLogic::save(io::OStream& out) const {
  out.write_int32(0);
  out.write_int32(streak_);
  out.write_int32(0);
  SpotSet open = to_close_;
  // A second spot still turning is not saved, while a first already face up is.
  if (first_ && first_->open() == 1) open.insert(first_);
  for (const FindPairsSpotPtr& spot : submitted_) open.erase(spot);
  write_positions(out, open);
  write_positions(out, submitted_);
}

void FindPairsLogic::load(io::IStream& in) {
  int32_t ignored = 0;
  int32_t streak = 0;
  in.read_int32(ignored);
  in.read_int32(streak);
  in.read_int32(ignored);
  if (!in.readable()) return;
  // Read into locals: a list that fails to read leaves the logic as it was.
  SpotSet open;
  SpotSet submitted;
  if (!read_positions(in, open) || !read_positions(in, submitted)) return;
  streak_ = streak;
  first_.reset();
  second_.reset();
  opening_.clear();
  closing_.clear();
  to_close_.clear();
  countdown_ = 0.0f;
  submitted_ = std::move(submitted);
  for (const FindPairsSpotPtr& spot : open) spot->set_open(0);
}

void write_find_pairs_logic(io::OStream& out, const FindPairsLogic& logic) { logic.save(out); }

void read_find_pairs_logic(io::IStream& in, FindPairsLogic& logic) { logic.load(in); }

}  // namespace vindels
}  // namespace dravo
