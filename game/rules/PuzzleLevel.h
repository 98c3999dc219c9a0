#pragma once
// The picture puzzle: the initialiser deals the target map's vindels at random over the board
// and the player rotates cells until every cell holds the kind the map prescribes. No chain is
// ever taken, vindels never age, and the level cannot be lost. The points fall with the number
// of moves, from the "puzzle_points" groups of the level descriptions.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/rules/BoardIniters.h"
#include "game/rules/CellGenerator.h"
#include "game/rules/CellOperationRules.h"
#include "game/rules/Level.h"
#include "game/rules/LevelKindParts.h"

namespace dravo {
namespace vindels {

// One award band: the points at its last move count, how many moves it spans, and the points
// of the band after it (0 for the last).
struct PuzzleGroup {
  int32_t points = 0;
  int32_t turns = 0;
  int32_t next_points = 0;
};

// "puzzle_points/group_1", "group_2" ... of a level descriptions file, up to the first group
// without "@points"; none when the file cannot be read. Values that are not integers count 0.
std::vector<PuzzleGroup> load_puzzle_points(const std::string& levels_path);

// The award for a move count: inside a group it falls linearly from 2 x points - next points
// (the group's first move count) towards its points; 0 past every group's turns.
int32_t puzzle_points(int32_t moves, const std::vector<PuzzleGroup>& groups);

class PuzzleLevel : public Level {
 public:
  PuzzleLevel(Game& game, const LevelRecord& record);
  ~PuzzleLevel() override;

  CellGenerator& cell_generator() override { return generator_; }
  const CellOperationRules& cell_rules() const override { return rules_; }
  // Compares the board with the target at most once per move (the first poll after making or
  // loading the level compares too); a match awards the points of the moves made.
  bool is_goal_reached() override;
  // A rotated cell only marks the board for the next comparison: puzzle vindels do not age.
  void on_cell_moved(BoardController& source, const Position& position) override;
  // The base's tutorials first; then, once per level object and once the board stands at its
  // place, the spotlight on the sample unless the user has seen it.
  bool tutorial_to_show(TutorialRequest& out) override;

  // The kind's own part of the saved game, after the version and the level base's part: the
  // generator's state. The board is compared again at the first poll after loading.
  void save_fields(io::OStream& out) const { generator_.write(out); }
  void load_fields(io::IStream& in) {
    generator_.read(in);
    board_changed_ = true;
  }

  PuzzleSample* sample_control() { return sample_.get(); }

 protected:
  void save_kind(io::OStream& out) override { save_fields(out); }
  void load_kind(io::IStream& in) override { load_fields(in); }
  void count_goal_cells() override { initer_.init(board()); }
  void create_dead_limit_control() override {}
  void create_bouquets_control() override {}
  void create_select_bonus_control() override {}
  void create_kind_controls() override;
  void destroy_kind_controls() override;
  void play_end_effect(bool lost) override;
  bool vetoes_pending_action(float dt) override;

 private:
  // Every present cell holds the kind its map value names. A map whose value count is not the
  // board's never matches.
  bool check_target();

  PuzzleCellOperationRules rules_;
  SimpleCellGenerator generator_;
  PuzzleBoardIniter initer_;
  bool board_changed_ = true;
  SpotlightCheck tutorial_check_;
  std::unique_ptr<ProgressPanel> progress_;
  std::unique_ptr<PuzzleSample> sample_;
};

}  // namespace vindels
}  // namespace dravo
