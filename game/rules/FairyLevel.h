#pragma once
// The fairy level: a timed clear-weed level. Weed covers the fairy cells, whose flag word has
// the fairy bit; the goal is to remove every fairy cell before the clock runs out. Weed is
// stripped and flies to the progress panel as on a clear-weed board, but the goal counts the
// removed fairy cells, a dying cell keeps its weed, and there is no highlight. The fairy
// stands beside the board and follows it while it slides.
#include <cstdint>
#include <memory>
#include <set>

#include "game/rules/BoardIniters.h"
#include "game/rules/CellGenerator.h"
#include "game/rules/CellOperationRules.h"
#include "game/rules/Level.h"
#include "game/rules/LevelKindParts.h"

namespace dravo {
namespace vindels {

// Cells whose flag word has the fairy bit.
int32_t count_fairy_cells(const Board& board);

class FairyLevel : public Level {
 public:
  // The clock starts from the record's "time"; the fairy of its "fairy_type" waits hidden.
  FairyLevel(Game& game, const LevelRecord& record);
  ~FairyLevel() override;

  CellGenerator& cell_generator() override { return generator_; }
  const CellOperationRules& cell_rules() const override { return rules_; }
  bool is_goal_reached() override { return fairy_cells_left_ == 0; }
  // The dead limit, or the clock at 0.
  LossReason loss_reason() override;
  bool is_timed() const override { return true; }
  // A cell under weed scores full points.
  bool cell_scores_one(const Position& p) const override;
  bool tutorial_to_show(TutorialRequest& out) override;
  void attach_visualizers() override;

  void on_chain_submitted(BoardController& source, const PositionSet& cells) override;
  void on_cell_removed(BoardController& source, const Position& p) override;
  // Strips the weed at the position and flies it to the panel; false without weed there.
  bool clear_weed_at(const Position& p);
  void on_piece_arrived();

  int32_t fairy_cells_left() const { return fairy_cells_left_; }
  int32_t covers_left() const { return covers_left_; }
  int32_t covers_at_start() const { return covers_at_start_; }
  float time_left() const { return time_left_; }
  LevelClock& clock() { return *clock_; }
  FairyFigure& fairy() { return *fairy_; }

 protected:
  void count_goal_cells() override;
  void create_kind_controls() override;
  void destroy_kind_controls() override;
  void update_kind(float dt) override;
  void play_end_effect(bool lost) override;
  bool vetoes_pending_action(float dt) override { return bursts_.vetoes(dt); }
  void on_panel_slide(ScreenPoint position) override;
  // Fairy cells left, covers left, covers at start, time left, the generator's kinds, the
  // fairy's own state.
  void save_kind(io::OStream& out) override;
  void load_kind(io::IStream& in) override;

 private:
  void refresh_tooltip();
  ScreenPoint panel_target() const;

  SimpleCellOperationRules rules_;
  SimpleCellGenerator generator_;
  FairyBoardIniter initer_;
  std::unique_ptr<FairyFigure> fairy_;
  int32_t fairy_cells_left_ = -1;
  boost::shared_ptr<FlyingPieces> pieces_;
  std::unique_ptr<ProgressPanel> progress_;
  SuccessBursts bursts_;
  std::unique_ptr<LevelClock> clock_;
  float time_left_;
  int32_t covers_left_ = -1;
  int32_t covers_at_start_ = -1;
  SpotlightCheck tutorial_check_;
  std::set<Position> stripped_positions_;
  bool fairy_listening_ = false;
};

}  // namespace vindels
}  // namespace dravo
