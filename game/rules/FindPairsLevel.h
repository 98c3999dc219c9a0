#pragma once
// The find-pairs level: a memory game in place of the rotation puzzle. A grid of face-down
// spots, each hiding one of eight pictures, is dealt when the level is made; the player opens
// spots two at a time through the find-pairs board (the board control takes no moves), and the
// level is won when every spot has been matched. It is never lost and has no clock, no dead
// limit, no back board and no bonus panel.
//
// Ownership: the grid, the pairs rules, the find-pairs skin and one drag object per spot are the
// level's; the drag objects go before the skin, which writes the dragged spot positions when it
// goes.
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "game/rules/CellGenerator.h"
#include "game/rules/CellOperationRules.h"
#include "game/rules/DragManager.h"
#include "game/rules/FindPairsLogic.h"
#include "game/rules/FindPairsSkin.h"
#include "game/rules/FindPairsSpot.h"
#include "game/rules/Level.h"

namespace dravo {
namespace vindels {

class FindPairsLevel : public Level {
 public:
  // The most spots a board may have.
  static constexpr int64_t kMaxSpots = 4096;

  // A "board_dim" the level can be dealt on: both sides above 0 and an even number of spots,
  // at most kMaxSpots. Any other has no partner for its last spot, so the level could never be
  // won.
  static bool is_playable_board(int32_t columns, int32_t rows);

  // Deals the pictures over the record's "board_dim" (rand() twice per pair).
  FindPairsLevel(Game& game, const LevelRecord& record);
  ~FindPairsLevel() override;

  CellGenerator& cell_generator() override { return generator_; }
  const CellOperationRules& cell_rules() const override { return rules_; }
  bool is_goal_reached() override { return logic_.all_found(); }
  LossReason loss_reason() override { return LossReason::none; }

  // std::out_of_range("vector") outside the grid.
  const FindPairsSpotPtr& spot_at(int32_t column, int32_t row) const { return grid_.spot_at(column, row); }
  // Makes the spot's drag object (which registers itself with the drag manager) and keeps it
  // under the spot, replacing one kept before.
  void add_spot_drag_object(int32_t column, int32_t row, FindPairsSkin& skin, const FindPairsSpotPtr& spot);
  // The spot has a drag object and the drag manager has it selected.
  bool is_spot_selected(const FindPairsSpotPtr& spot) const;

  FindPairsSpotGrid& grid() { return grid_; }
  FindPairsLogic& logic() { return logic_; }
  FindPairsSkin& skin() { return *skin_; }
  FindPairsBoard* pairs_control() { return pairs_.get(); }

 protected:
  void count_goal_cells() override {}
  bool has_back_board() const override { return false; }
  void create_dead_limit_control() override {}
  void create_select_bonus_control() override {}
  void create_kind_controls() override;
  void destroy_kind_controls() override;
  void update_kind(float dt) override;
  void play_end_effect(bool lost) override;
  // The generator's kinds, the spot grid, the pairs rules. A loaded grid gets the layout and
  // drag objects of its own spots.
  void save_kind(io::OStream& out) override;
  void load_kind(io::IStream& in) override;

 private:
  // Every spot, row by row: its default position and its drag object; fills the list.
  void lay_out(std::vector<FindPairsSpotPtr>* spots);
  void deal();

  SimpleCellOperationRules rules_;
  SimpleCellGenerator generator_;
  std::unique_ptr<FindPairsBoard> pairs_;
  FindPairsSpotGrid grid_;
  FindPairsLogic logic_;
  std::unique_ptr<FindPairsSkin> skin_;
  std::unique_ptr<ProgressPanel> progress_;
  std::map<FindPairsSpotPtr, boost::shared_ptr<FindPairsSpotDragObject>> drag_objects_;
};

}  // namespace vindels
}  // namespace dravo
