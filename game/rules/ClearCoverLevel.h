#pragma once
// The clear-web and clear-weed levels: the goal is to free every covered cell. A cover is
// stripped when its cell is in a submitted chain, is removed in any other way, or its vindel
// dies; each stripped cover flies to a progress panel and counts when it lands. Lost only by
// the dead limit. The two kinds differ in their cover, sounds, texts and initialiser.
#include <cstdint>
#include <memory>

#include "game/rules/BoardIniters.h"
#include "game/rules/CellGenerator.h"
#include "game/rules/CellOperationRules.h"
#include "game/rules/Level.h"
#include "game/rules/LevelKindParts.h"

namespace dravo {
namespace vindels {

class ClearCoverLevel : public Level {
 public:
  struct Traits {
    int32_t cover;
    const char* strip_sound;  // per stripped cover; null for none
    const char* chain_sound;  // per chain that stripped any; null for none
    const char* hint_key;
    const char* tutorial;
  };

  ~ClearCoverLevel() override;

  CellGenerator& cell_generator() override { return generator_; }
  const CellOperationRules& cell_rules() const override { return rules_; }
  bool is_goal_reached() override { return covers_left_ == 0; }
  // Asked before the covers of a chain are stripped: a covered cell scores full points.
  bool cell_scores_one(const Position& p) const override;

  void on_chain_submitted(BoardController& source, const PositionSet& cells) override;
  void on_cell_removed(BoardController& source, const Position& position) override;
  void on_cell_died(BoardController& source, const Position& position) override;
  void attach_visualizers() override;
  bool tutorial_to_show(TutorialRequest& out) override;

  // Strips the cover at the position and flies it to the panel; false when it has none.
  bool clear_cover_at(const Position& p);

  int32_t covers_left() const { return covers_left_; }
  int32_t covers_at_start() const { return covers_at_start_; }

 protected:
  ClearCoverLevel(Game& game, const LevelRecord& record, const Traits& traits);
  void set_initer(std::unique_ptr<BoardIniter> initer) { initer_ = std::move(initer); }

  void count_goal_cells() override;
  void update_kind(float dt) override;
  void create_kind_controls() override;
  void destroy_kind_controls() override;
  void play_end_effect(bool lost) override;
  bool vetoes_pending_action(float dt) override { return bursts_.vetoes(dt); }
  // Covers left, covers at start, the generator's kinds. Covers still in flight are not
  // saved: their cells are bare, so they count as freed once the panel recounts.
  void save_kind(io::OStream& out) override;
  void load_kind(io::IStream& in) override;

 private:
  int32_t count_covers() const;
  void on_piece_arrived();
  void refresh_tooltip();
  ScreenPoint panel_target() const;

  Traits traits_;
  SimpleCellOperationRules rules_;
  SimpleCellGenerator generator_;
  std::unique_ptr<BoardIniter> initer_;
  boost::shared_ptr<FlyingPieces> pieces_;
  std::unique_ptr<ProgressPanel> panel_;
  std::unique_ptr<CoverHighlight> highlight_;
  SuccessBursts bursts_;
  int32_t covers_left_ = -1;
  int32_t covers_at_start_ = -1;
  SpotlightCheck tutorial_check_;
  PositionSet stripped_positions_;
};

class ClearWebLevel : public ClearCoverLevel {
 public:
  ClearWebLevel(Game& game, const LevelRecord& record);
  bool clear_web_at(const Position& p) { return clear_cover_at(p); }
};

class ClearWeedLevel : public ClearCoverLevel {
 public:
  ClearWeedLevel(Game& game, const LevelRecord& record);
  bool clear_weed_at(const Position& p) { return clear_cover_at(p); }
};

}  // namespace vindels
}  // namespace dravo
