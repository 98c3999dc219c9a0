#pragma once
// The timed shooting game: vindels rain over the play screen and the player shoots them. A shot
// vindel of a wanted kind flies to its slot of the gathered panel and counts when its flight
// ends. Won when every kind of the panel is complete, lost when the clock reaches 0; no dead
// limit, no back board, no bonus panel, and the board never slides.
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <vector>

#include "game/rules/CellGenerator.h"
#include "game/rules/CellOperationRules.h"
#include "game/rules/GatheredPanel.h"
#include "game/rules/Level.h"

namespace dravo {
namespace vindels {

class ShootVindelsLevel : public Level {
 public:
  // Draws the vindels in flight to the panel and counts each once its flight has ended.
  class ShootedCellsVisualizer : public LevelDrawing {
   public:
    explicit ShootedCellsVisualizer(ShootVindelsLevel& level) : level_(level) {}
    void add(const boost::shared_ptr<ShotFlight>& flight, int32_t kind);
    // Counts the flights that have just landed and drops the finished ones. The level runs it
    // at each update: the panel then counts a piece as it lands and asks for its redraw (a
    // count made while drawing would change the panel after it was drawn, unseen).
    void step();
    // The flights still going, in order; nothing changes.
    void draw(Kite::Graphics& g) override;
    std::size_t flight_count() const { return flights_.size(); }

   private:
    struct Flight {
      boost::shared_ptr<ShotFlight> controller;
      int32_t kind;
    };
    ShootVindelsLevel& level_;
    std::list<Flight> flights_;
    std::set<ShotFlight*> counted_;
  };

  ShootVindelsLevel(Game& game, const LevelRecord& record);
  ~ShootVindelsLevel() override;

  CellGenerator& cell_generator() override { return generator_; }
  const CellOperationRules& cell_rules() const override { return rules_; }
  bool is_goal_reached() override { return panel_ && panel_->all_complete(); }
  LossReason loss_reason() override { return clock_->is_time_out() ? LossReason::out_of_time : LossReason::none; }
  bool is_timed() const override { return true; }
  // A wanted shot vindel flies to its slot.
  void on_cell_shot(BoardController& source, CellView& view, FlightEntry& shot) override;

  // The predicate the board control's rain asks: a kind the panel still wants, counting the
  // vindels of it already flying there.
  bool is_kind_wanted(int32_t kind) const;
  // Up to count kinds of the generator's, chosen at random, each with count 0.
  static void choose_kinds(int32_t count, const CellGenerator& generator, KindCounts& counts);

  // The kind's own part of the saved game, after the version and the level base's part: the
  // gathered counts, the counts still flying, the time left (its float bits), then the
  // generator's state. Reading keeps the level as it was unless the whole part was read; a
  // time that is not a finite number fails the stream.
  void save_fields(io::OStream& out) const;
  void load_fields(io::IStream& in);

  float time_left() const { return time_left_; }
  const KindCounts& gathered_counts() const { return gathered_counts_; }
  const KindCounts& in_flight_counts() const { return in_flight_counts_; }
  GatheredPanel* gathered_panel() { return panel_.get(); }
  ShootedCellsVisualizer* visualizer() { return visualizer_.get(); }

 protected:
  void save_kind(io::OStream& out) override { save_fields(out); }
  void load_kind(io::IStream& in) override { load_fields(in); }
  void count_goal_cells() override {}
  bool has_back_board() const override { return false; }
  void create_dead_limit_control() override {}
  void create_select_bonus_control() override {}
  void create_kind_controls() override;
  void destroy_kind_controls() override;
  // The clock, the panel's animations and, once per user, the mode's warning.
  void update_kind(float dt) override;
  void play_end_effect(bool lost) override;
  bool vetoes_pending_action(float dt) override;

 private:
  void flight_landed(int32_t kind);

  SimpleCellOperationRules rules_;
  SimpleCellGenerator generator_;
  std::unique_ptr<GatheredPanel> panel_;
  boost::shared_ptr<ShootedCellsVisualizer> visualizer_;
  std::unique_ptr<LevelControl> visualizer_control_;
  KindCounts gathered_counts_;
  std::unique_ptr<ShootFader> fader_;
  KindCounts in_flight_counts_;
  std::unique_ptr<LevelClock> clock_;
  float time_left_;
};

}  // namespace vindels
}  // namespace dravo
