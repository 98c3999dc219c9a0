/*
 * Runs the butterfly from countdown to departure. Each submitted chain shortens the wait, and when
 * it runs out a random search picks a cell, whose cover then marks the butterfly. The board holds
 * where butterflies sit while state_ holds just the counters, so each change of a butterfly cover
 * here comes with a change of the counters. The constructor registers for the game's events and
 * the destructor unregisters; property changes mark the cached prize text stale.
 */
#include "game/rules/ButterflyManager.h"

#include <boost/make_shared.hpp>

#include "dravo/properties/PropertySimpleUpdater.h"
#include "dravo/properties/ValueUpdater.h"
#include "dravo/stream.h"
#include "game/rules/Board.h"
#include "game/rules/BoardController.h"
#include "game/rules/BoardHost.h"
#include "game/rules/LevelStat.h"
#include "platform/base/Rand.h"

namespace dravo {
namespace vindels {
namespace {

constexpr int kArrivalTries = 20;
const char* const kDefaultFont = "root/butterfly/font";
const char* const kDefaultColor = "0; 0; 0";

}  // namespace

ButterflyManager::ButterflyManager(GameServices& game, int32_t butterfly_count)
    : game_(game), state_{0, butterfly_count, 0}, properties_("root/common/butterlfy") {
  state_.turns_to_next = draw_turns_to_next();
  game_.events().add_listener(this);
  using properties::make_value_updater;
  const auto stale = [this] { prize_stale_ = true; };
  // A change of the points writes points_ and marks the text stale; font and colour need just the
  // mark, since prize_text() reads them again.
  points_ = properties_.get_int("points", points_, make_value_updater<int32_t>(&points_, stale));
  const auto mark_stale = boost::make_shared<properties::PropertySimpleUpdater>(stale);
  properties_.get_string("font", kDefaultFont, mark_stale);
  properties_.get_string("color", kDefaultColor, mark_stale);
  min_turns_to_next_ =
      properties_.get_int("min_turns_to_next", min_turns_to_next_, make_value_updater(&min_turns_to_next_));
  max_turns_to_next_ =
      properties_.get_int("max_turns_to_next", max_turns_to_next_, make_value_updater(&max_turns_to_next_));
}

ButterflyManager::~ButterflyManager() { game_.events().remove_listener(this); }

int32_t ButterflyManager::draw_turns_to_next() const {
  // The upper bound is excluded: 5 and 10 give 5 + rand % 5, so 5 to 9. A minimum of zero or less,
  // or bounds with no span, give 0, which makes the next chain try an arrival and keeps the
  // divisor below from being zero.
  if (min_turns_to_next_ <= 0 || min_turns_to_next_ >= max_turns_to_next_) return 0;
  const int64_t span = int64_t{max_turns_to_next_} - min_turns_to_next_;
  return static_cast<int32_t>(min_turns_to_next_ + crt::rand() % span);
}

void ButterflyManager::on_chain_submitted(BoardController& source, const PositionSet& cells) {
  const int32_t before = state_.turns_to_next;
  // A restored counter can hold any value, and INT32_MIN minus one would overflow. A wait of 5
  // falls to 1 over four chains, and the fifth tries an arrival.
  state_.turns_to_next = before == INT32_MIN ? before : before - 1;
  if (before <= 1) {
    // The new wait starts whether or not a place is found, so a failed search is not repeated
    // until that wait runs out.
    state_.turns_to_next = draw_turns_to_next();
    try_arrive(source);
  }
  // After the arrival, so a butterfly that settles on this very chain pays at once.
  for (const Position& p : cells) {
    if (source.board().at(p).cover == cover_butterfly) pay(source, p);
  }
}

void ButterflyManager::pay(BoardController& source, const Position& p) {
  game_.sounds().play_sound(sound_name("/board/butterfly_submit"));
  BoardLevel* level = game_.current_level();
  if (!level) return;
  level->statistics().add_points(points_);
  game_.add_game_points(points_);
  if (BoardController* engine = level->board_controller()) {
    engine->submit_strings().add_prize_text(prize_text(), engine->view_centre(p));
  }
  level->statistics().count_butterfly();
}

void ButterflyManager::try_arrive(BoardController& source) {
  // The remaining count includes butterflies now on the board: with 3 remaining and 2 present, one
  // more may settle.
  if (state_.present >= state_.remaining) return;
  const Board& board = source.board();
  // An empty board has no position to draw.
  if (board.width() <= 0 || board.height() <= 0) return;
  const BoardViewState& view = source.board_view();
  for (int i = 0; i < kArrivalTries; ++i) {
    // Drawn in its own statement so that the column takes the first random number; between two
    // arguments of one call the order would be unspecified.
    const int32_t column = crt::rand() % board.width();
    const Position p(column, crt::rand() % board.height());
    const Cell& cell = board.at(p);
    if (cell.cover != cover_none || cell.kind == kind_none || cell.kind == kind_grass) continue;
    if (cell.state != state_healthy || view.is_busy(p)) continue;
    game_.sounds().play_sound(sound_name("/board/butterfly_arrive"));
    ++state_.present;
    source.board().at(p).cover = cover_butterfly;
    game_.events().fire_butterfly_arrived(source, p);
    return;
  }
}

void ButterflyManager::on_cell_removed(BoardController& source, const Position& position) {
  Cell& cell = source.board().at(position);
  if (cell.cover != cover_butterfly) return;
  // With the cover gone, a second event for the same cell changes no counter.
  cell.cover = cover_none;
  --state_.remaining;
  --state_.present;
}

void ButterflyManager::on_cell_died(BoardController& source, const Position& position) {
  Cell& cell = source.board().at(position);
  if (cell.cover != cover_butterfly) return;
  cell.cover = cover_none;
  // The remaining count stays, so the gap to present widens and try_arrive() may place a butterfly
  // again.
  --state_.present;
}

const PrizeText& ButterflyManager::prize_text() {
  if (prize_stale_) {
    prize_ = {properties_.get_string("font", kDefaultFont), properties_.get_string("color", kDefaultColor), points_};
    prize_stale_ = false;
  }
  return prize_;
}

void write_butterflies(io::OStream& out, const ButterflyManager& manager) {
  write_butterfly_state(out, manager.state());
}

void read_butterflies(io::IStream& in, ButterflyManager& manager) {
  ButterflyState state;
  if (read_butterfly_state(in, state)) manager.set_state(state);
}

void write_butterfly_state(io::OStream& out, const ButterflyState& state) {
  out.write_int32(0);
  out.write_int32(state.present);
  out.write_int32(state.remaining);
  out.write_int32(state.turns_to_next);
}

bool read_butterfly_state(io::IStream& in, ButterflyState& out) {
  int32_t version = 0;
  ButterflyState state;
  in.read_int32(version);
  in.read_int32(state.present);
  in.read_int32(state.remaining);
  if (!in.read_int32(state.turns_to_next) || !in.readable()) return false;
  out = state;
  return true;
}

}  // namespace vindels
}  // namespace dravo
