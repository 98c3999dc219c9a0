/*
 * Runs a level that is won when the live board equals a target map. Cell moves set a flag, the
 * goal poll consumes it and compares, and a match turns the move count into points through the
 * award bands. At the end the sample stays on to play its showing, holding back the pending action
 * until that is over.
 */
#include "game/rules/PuzzleLevel.h"

#include "dravo/kite/PropertyMap.h"
#include "game/rules/Game.h"

namespace dravo {
namespace vindels {
namespace {

int32_t int_or_zero(const kite::PropertyMap& map, const std::string& key) {
  try {
    return map.get_int(key, 0);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

std::vector<PuzzleGroup> load_puzzle_points(const std::string& levels_path) {
  std::vector<PuzzleGroup> groups;
  kite::PropertyMap map;
  if (!map.load(levels_path)) return groups;
  for (int n = 1;; ++n) {
    const std::string key = "puzzle_points/group_" + std::to_string(n);
    if (!map.has(key + "/@points")) break;
    PuzzleGroup group;
    group.points = int_or_zero(map, key + "/@points");
    group.turns = int_or_zero(map, key + "/@turns");
    // The previous band learns its lower end only now, when the next one is read; the last band
    // keeps 0.
    if (!groups.empty()) groups.back().next_points = group.points;
    groups.push_back(group);
  }
  return groups;
}

// With bands of 100 points over 10 turns and then 50 over 10, 3 moves leave m = -7 in the first
// band: 100 + 0.7 x 50 = 135. Ten moves leave m = 0, so the second band answers with 100. For
// counts from 0 up a band of zero turns cannot make m negative, so the division is not reached
// with it.
int32_t puzzle_points(int32_t moves, const std::vector<PuzzleGroup>& groups) {
  int64_t m = moves;
  for (const PuzzleGroup& group : groups) {
    m -= group.turns;
    if (m < 0) {
      const double award =
          group.points - static_cast<double>(m) / group.turns * (group.points - group.next_points) + 0.5;
      return static_cast<int32_t>(award);
    }
  }
  return 0;
}

PuzzleLevel::PuzzleLevel(Game& game, const LevelRecord& record)
    : Level(game, record), generator_(record), initer_(record, generator_) {}

PuzzleLevel::~PuzzleLevel() { detach_controls(); }

void PuzzleLevel::on_cell_moved(BoardController&, const Position&) { board_changed_ = true; }

bool PuzzleLevel::check_target() {
  const std::vector<int32_t>& target = record().puzzle_map.cells;
  if (target.size() != record().board.cells.size()) return false;
  const Board& b = board();
  std::size_t i = 0;
  for (int32_t r = 0; r < b.height(); ++r) {
    for (int32_t c = 0; c < b.width(); ++c, ++i) {
      const Cell& cell = b.at(c, r);
      // An absent cell matches whatever the map says, but the index still advances, keeping it in
      // step with the map.
      if (cell.flags == 0) continue;
      // Map values are one above cell kinds: value 3 asks for kind 2. The index test is needed
      // because the size was checked against the record's board, not the live one.
      if (i >= target.size() || cell.kind != target[i] - 1) return false;
    }
  }
  return true;
}

bool PuzzleLevel::is_goal_reached() {
  if (!board_changed_) return false;
  board_changed_ = false;
  if (!check_target()) return false;
  const int32_t points = puzzle_points(statistics().moves, load_puzzle_points(owner().levels_path()));
  statistics().add_points(points);
  owner().add_game_points(points);
  return true;
}

bool PuzzleLevel::tutorial_to_show(TutorialRequest& out) {
  if (Level::tutorial_to_show(out)) return true;
  if (!sample_ || !tutorial_check_.due(*this, "puzzle_tutorial")) return false;
  const ScreenPoint at = sample_->position();
  const ScreenSize size = sample_->size();
  out =
      spotlight_request(*this, "puzzle_tutorial", "root/tutorial/@puzzle", {at.x + 20, at.y + size.height / 2}, false);
  out.hole_controls.push_back(sample_.get());
  return true;
}

// The target is made last, so it lies over the column it stands in, whole.
void PuzzleLevel::create_kind_controls() {
  progress_ = view().make_progress("root/remove_spec_cell_progress");
  sample_ = view().make_puzzle_sample(record().puzzle_map);
}

void PuzzleLevel::destroy_kind_controls() {
  progress_.reset();
  sample_.reset();
}

void PuzzleLevel::play_end_effect(bool) {
  progress_.reset();
  if (sample_) sample_->show_sample();
}

// True while the sample's showing still runs. Once it ends the sample is dropped, so later polls
// answer false straight away.
bool PuzzleLevel::vetoes_pending_action(float dt) {
  if (!sample_) return false;
  if (sample_->update(dt)) return true;
  sample_.reset();
  return false;
}

}  // namespace vindels
}  // namespace dravo
