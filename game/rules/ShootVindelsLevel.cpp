/*
 * Runs a timed level in which shot cells of chosen kinds fly to a panel and are counted there. A
 * shot is entered as in flight at launch and moves to the gathered counts when its path ends, so
 * both counts together decide whether a kind is still wanted. The visualizer steps through the
 * flights each update and reports landings back to the level. Saving keeps the counts, the clock
 * and the generator, not the flights themselves.
 */
#include "game/rules/ShootVindelsLevel.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <cmath>
#include <cstring>

#include "dravo/ErrorInfo.h"
#include "dravo/stream.h"
#include "game/rules/FlightEntry.h"
#include "game/rules/Game.h"
#include "game/rules/LevelKindParts.h"
#include "platform/base/Rand.h"

namespace dravo {
namespace vindels {

void ShootVindelsLevel::ShootedCellsVisualizer::add(const boost::shared_ptr<ShotFlight>& flight, int32_t kind) {
  flights_.push_back({flight, kind});
}

void ShootVindelsLevel::ShootedCellsVisualizer::step() {
  for (auto it = flights_.begin(); it != flights_.end();) {
    ShotFlight* c = it->controller.get();
    // A flight may end its path some steps before it is finished, so the insertion into counted_
    // makes the landing count once.
    if (c->path_finished() && counted_.insert(c).second) level_.flight_landed(it->kind);
    if (c->is_finished()) {
      // The set holds plain addresses. The entry must go with the flight, or a later flight
      // allocated at the same address would pass for one already counted.
      counted_.erase(c);
      it = flights_.erase(it);
      continue;
    }
    ++it;
  }
}

void ShootVindelsLevel::ShootedCellsVisualizer::draw(Kite::Graphics& g) {
  for (const Flight& flight : flights_) {
    if (!flight.controller->is_finished()) flight.controller->draw(g);
  }
}

ShootVindelsLevel::ShootVindelsLevel(Game& game, const LevelRecord& record)
    : Level(game, record),
      generator_(record),
      clock_(view().make_clock("root/levels/shoot_vindels/time")),
      time_left_(record.time) {
  disable_slide_in();
  disable_slide_out();
}

ShootVindelsLevel::~ShootVindelsLevel() { detach_controls(); }

void ShootVindelsLevel::save_fields(io::OStream& out) const {
  write_kind_counts(out, gathered_counts_);
  write_kind_counts(out, in_flight_counts_);
  // The float's bits travel as an integer, so the time comes back exactly, without rounding.
  int32_t time_bits = 0;
  std::memcpy(&time_bits, &time_left_, sizeof time_bits);
  out.write_int32(time_bits);
  generator_.write(out);
}

// Counts and time are read into locals and stored at the very end, so a stream that fails midway
// leaves those members as they were. The read order must mirror save_fields().
void ShootVindelsLevel::load_fields(io::IStream& in) {
  KindCounts gathered;
  KindCounts flying;
  read_kind_counts(in, gathered);
  if (!in.readable()) return;
  read_kind_counts(in, flying);
  int32_t time_bits = 0;
  if (!in.readable() || !in.read_int32(time_bits)) return;
  float time_left = 0;
  std::memcpy(&time_left, &time_bits, sizeof time_left);
  if (!std::isfinite(time_left)) {
    const TextualErrorInfo info("the shoot level's time left is not a number");
    in.set_state(io::Stream::fail_bit, &info);
    return;
  }
  generator_.read(in);
  if (!in.readable()) return;
  gathered_counts_ = std::move(gathered);
  in_flight_counts_ = std::move(flying);
  time_left_ = time_left;
}

// Cells still flying count against the limit. With a limit of 20 and 18 gathered, one in flight
// gives 19 and the kind is wanted; two give 20 and it is not. Without a panel nothing is wanted.
bool ShootVindelsLevel::is_kind_wanted(int32_t kind) const {
  if (!panel_) return false;
  const auto flying = in_flight_counts_.find(kind);
  if (flying != in_flight_counts_.end()) {
    return int64_t{panel_->gathered_count(kind)} + flying->second < panel_->limit();
  }
  return !panel_->is_kind_complete(kind);
}

// Picks distinct kinds at random by removing each one drawn. Asking for more than exist yields
// them all, and the emptiness test also keeps the remainder from dividing by zero.
void ShootVindelsLevel::choose_kinds(int32_t count, const CellGenerator& generator, KindCounts& counts) {
  counts.clear();
  std::vector<int32_t> kinds;
  generator.get_kinds(kinds);
  for (int32_t i = 0; i < count && !kinds.empty(); ++i) {
    const auto at = kinds.begin() + crt::rand() % static_cast<int>(kinds.size());
    counts[*at] = 0;
    kinds.erase(at);
  }
}

void ShootVindelsLevel::create_kind_controls() {
  if (SlidingBoard* board = sliding_board()) {
    board->start_shooting(boost::bind(&ShootVindelsLevel::is_kind_wanted, this, boost::placeholders::_1));
  }
  // Counts that are already there, as after loading, fix the kinds; a new draw would discard the
  // progress.
  if (gathered_counts_.empty()) choose_kinds(record().shoot, generator_, gathered_counts_);
  panel_ = make_gathered_panel(view(), record().count, gathered_counts_);
  // Vindels that were flying when the game was saved count as gathered.
  for (const auto& entry : in_flight_counts_) {
    panel_->add_gathered(entry.first, entry.second);
    gathered_counts_[entry.first] += entry.second;
  }
  // Left in place, these would be counted twice by is_kind_wanted(), since they are now gathered.
  in_flight_counts_.clear();
  visualizer_ = boost::make_shared<ShootedCellsVisualizer>(*this);
  visualizer_control_ = view().add_drawing(visualizer_);
  clock_->set_time(time_left_);
  clock_->show(true);
}

void ShootVindelsLevel::destroy_kind_controls() {
  clock_->show(false);
  visualizer_control_.reset();
  visualizer_.reset();
  panel_.reset();
  fader_.reset();
}

void ShootVindelsLevel::on_cell_shot(BoardController&, CellView& cell_view, FlightEntry& shot) {
  if (!shot.cell) return;
  const int32_t kind = shot.cell->kind;
  // This also covers a missing panel, so panel_ can be used freely below.
  if (!is_kind_wanted(kind)) return;
  ScreenPoint slot;
  if (!panel_->kind_target_point(kind, slot)) return;
  // Counted at launch, not on landing, so that several shots in the air together cannot overshoot
  // the limit.
  ++in_flight_counts_[kind];
  const ScreenPoint panel_at = panel_->position();
  const boost::shared_ptr<ShotFlight> flight =
      view().make_shot_flight(cell_view, shot, {panel_at.x + slot.x, panel_at.y + slot.y}, panel_->piece_size());
  add_controller(controllers(), flight);
  if (visualizer_) visualizer_->add(flight, kind);
}

// The gathered count grows even when the panel is already gone. The in-flight entry is erased at
// zero, after which is_kind_wanted() asks the panel alone.
void ShootVindelsLevel::flight_landed(int32_t kind) {
  if (panel_) panel_->add_gathered(kind, 1);
  ++gathered_counts_[kind];
  const auto flying = in_flight_counts_.find(kind);
  if (flying != in_flight_counts_.end() && --flying->second <= 0) in_flight_counts_.erase(flying);
}

void ShootVindelsLevel::update_kind(float dt) {
  // Time stands still until the board is in place. The copy in time_left_ is what gets saved and
  // what a rebuilt clock display starts from.
  if (board_in_place()) {
    clock_->advance(dt);
    time_left_ = clock_->time_left();
  }
  if (visualizer_) visualizer_->step();
  if (panel_) panel_->update_animations(dt);
  warn_once(*this, "shoot_vindels_mode", "root/tutorial/@shoot_vindels");
}

void ShootVindelsLevel::play_end_effect(bool) {
  clock_->stop();
  clock_->show(false);
  fader_.reset();
  fader_ = view().make_shoot_fader();
  // Dropping the panel makes is_kind_wanted() answer false, so no new flight starts during the
  // closing effect.
  panel_.reset();
}

// Holds the pending action back while the fader runs, then releases it and lets later polls
// through.
bool ShootVindelsLevel::vetoes_pending_action(float dt) {
  if (!fader_) return false;
  if (fader_->update(dt)) return true;
  fader_.reset();
  return false;
}

}  // namespace vindels
}  // namespace dravo
