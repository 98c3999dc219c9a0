#pragma once
// The gather level: collect a number of vindels of every kind the generator makes. The cells
// of a chain whose kind is still wanted are held in place until their removal is reported,
// then each flies to its kind's slot of the gathered panel, which counts it on arrival. Won
// when every slot of the panel is complete; lost only by the dead limit.
#include <cstdint>
#include <map>
#include <memory>

#include "game/rules/BoardIniters.h"
#include "game/rules/CellGenerator.h"
#include "game/rules/CellOperationRules.h"
#include "game/rules/GatheredPanel.h"
#include "game/rules/Level.h"
#include "game/rules/LevelKindParts.h"

namespace dravo {
namespace vindels {

class GatherVindelsLevel : public Level {
 public:
  // The number of each kind to gather is the record's "count".
  GatherVindelsLevel(Game& game, const LevelRecord& record);
  ~GatherVindelsLevel() override;

  CellGenerator& cell_generator() override { return generator_; }
  const CellOperationRules& cell_rules() const override { return rules_; }
  bool is_goal_reached() override { return panel_ && panel_->all_complete(); }
  // A cell of a kind still wanted scores full points.
  bool cell_scores_one(const Position& p) const override;
  bool is_position_locked(const Position& p) const override { return held_cells_.count(p) != 0; }

  void on_chain_submitted(BoardController& source, const PositionSet& cells) override;
  void on_cell_removed(BoardController& source, const Position& p) override;
  void attach_visualizers() override;
  // A flying piece of the kind reached its slot; counted also past the limit.
  void on_piece_arrived(int32_t kind);

  int32_t gather_limit() const { return gather_limit_; }
  const KindCounts& gathered_counts() const { return gathered_counts_; }
  const std::map<Position, int32_t>& held_cells() const { return held_cells_; }
  GatheredPanel* gathered_panel() { return panel_.get(); }

 protected:
  void count_goal_cells() override { initer_.init(board()); }
  void create_kind_controls() override;
  void destroy_kind_controls() override;
  void update_kind(float dt) override;
  void play_end_effect(bool lost) override;
  bool vetoes_pending_action(float dt) override { return bursts_.vetoes(dt); }
  // The gathered counts, then the generator's kinds; held cells and the panel are not saved.
  void save_kind(io::OStream& out) override;
  void load_kind(io::IStream& in) override;

 private:
  ScreenPoint panel_point(ScreenPoint relative) const;

  SimpleCellOperationRules rules_;
  SimpleCellGenerator generator_;
  SimpleBoardIniter initer_;
  int32_t gather_limit_;
  std::unique_ptr<GatheredPanel> panel_;
  ScreenPoint last_target_;
  KindCounts gathered_counts_;
  boost::shared_ptr<FlyingPieces> pieces_;
  SuccessBursts bursts_;
  std::map<Position, int32_t> held_cells_;
};

}  // namespace vindels
}  // namespace dravo
