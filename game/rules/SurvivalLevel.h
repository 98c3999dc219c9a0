#pragma once
// The survival game's level: an ordinary board against a clock with no goal. It ends only when
// the clock runs out or the dead limit is reached, both lost; every chain cell scores full
// points; there is no select-bonus panel.
#include <memory>

#include "game/rules/BoardIniters.h"
#include "game/rules/CellGenerator.h"
#include "game/rules/CellOperationRules.h"
#include "game/rules/Level.h"

namespace dravo {
namespace vindels {

class SurvivalLevel : public Level {
 public:
  // The clock starts from the level descriptions' survival time, not the record's "time".
  SurvivalLevel(Game& game, const LevelRecord& record);
  ~SurvivalLevel() override;

  CellGenerator& cell_generator() override { return generator_; }
  const CellOperationRules& cell_rules() const override { return rules_; }
  bool is_goal_reached() override { return false; }
  LossReason loss_reason() override;
  bool is_timed() const override { return true; }
  bool cell_scores_one(const Position&) const override { return false; }

  float time_left() const { return time_left_; }
  LevelClock& clock() { return *clock_; }

 protected:
  void count_goal_cells() override { initer_.init(board()); }
  void create_select_bonus_control() override {}
  void update_kind(float dt) override;
  void create_kind_controls() override;
  void destroy_kind_controls() override;
  void play_end_effect(bool lost) override;
  // The generator's kinds, time left, time factor.
  void save_kind(io::OStream& out) override;
  void load_kind(io::IStream& in) override;

 private:
  SimpleCellOperationRules rules_;
  SimpleCellGenerator generator_;
  SimpleBoardIniter initer_;
  std::unique_ptr<LevelClock> clock_;
  std::unique_ptr<ProgressPanel> progress_;
  float time_left_;
  float time_factor_ = 1.0f;
};

}  // namespace vindels
}  // namespace dravo
