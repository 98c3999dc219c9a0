#pragma once
// The level being played and the base of the eight level kinds. It owns the board, the arrival
// mask, the statistics, the animation controllers, the butterfly, comb and born-ice managers,
// the whirl and, while the play screen shows it, the board controller and the level's
// controls. As a listener of the game's dispatcher it ages moved vindels, counts dead ones,
// flies formed combs to their buyers and notes tutorial triggers. Once per step it runs, in a
// fixed order, its deferred action, the controllers, the board controller, the whirl, the cell
// views, the panels, the kind's own update and the board's slide in and out.
//
// Ownership: made by the factory (or the saved-game reader) for a game, which owns it; the
// record lives in the game's levels description and the game outlives the level. The level's
// view (its presentation) is made by the game's presentation with the level and owned by it.
//
//   std::unique_ptr<Level> level = create_level(game, "fairy_wood", 0);
//   level->start();                 // a new level fills its board
//   level->attach_controls();       // the play screen opens
//   level->play_board_arrive();
//   every step: level->update(dt); level->poll_end(...);
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/rules/Board.h"
#include "game/rules/BoardController.h"
#include "game/rules/BoardHost.h"
#include "game/rules/BornIceManager.h"
#include "game/rules/ButterflyManager.h"
#include "game/rules/CellMask.h"
#include "game/rules/CombsManager.h"
#include "game/rules/Controller.h"
#include "game/rules/GameEvents.h"
#include "game/rules/LevelRecord.h"
#include "game/rules/LevelStat.h"
#include "game/rules/LevelView.h"
#include "game/rules/WhirlEffect.h"

namespace dravo {
namespace io {
class IStream;
class OStream;
}  // namespace io

namespace vindels {

class Game;
struct BuyerRecord;

using LevelAction = boost::function<void()>;

// What ends a level as lost: its clock ran out, or too many of its vindels died.
enum class LossReason { none, out_of_time, dead_limit };

class Level : public BoardLevel, public GameEventsListener {
 public:
  // Registers the level and then its born-ice manager with the game's dispatcher.
  Level(Game& game, const LevelRecord& record);
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;
  ~Level() override;

  // A new level: the kind fills the board and counts its goal; born-ice sources are collected.
  void start();

  // Builds the controls on the play screen: the board waits hidden to the right of the screen.
  void attach_controls();
  void detach_controls();
  bool controls_attached() const { return controls_attached_; }
  // The board starts sliding in; "/board/board_arrive" plays.
  void play_board_arrive();
  // The play screen's flying-effect layer is ready: the whirl's stars are drawn over the board
  // and, with a bouquets panel, combs fly to it and its gold effect runs.
  virtual void attach_visualizers();

  // One step; only while the controls are attached.
  void update(float dt);

  // Won or lost: the panels close, the gauge and points display go, the action runs at the next
  // update the kind does not veto, and the end effect plays.
  void finish(LevelAction action, bool lost);
  // After a won finish and an idle board: the level-complete effect; the board slides out and
  // the action runs when the effect is over.
  void complete(LevelAction action);
  // The play screen's check, once per step: the goal (once the bouquets panel is gone) before
  // the loss; neither is looked at again once the level is finished. The won action is the
  // one finish stores. Returns whether the level finished in this call.
  bool poll_end(const LevelAction& won_action, const LevelAction& lost_action);
  // Finishes the level at once, won or lost, whatever its goal and its losses say (the play
  // screen's developer keys); it counts as finished from here on, as after poll_end.
  void end_now(const LevelAction& action, bool lost);
  bool is_finished() const { return finished_; }
  // Whether poll_end (or end_now) finished the level as won: the goal is asked only there, since
  // a kind may answer it once per move (the puzzle).
  bool is_won() const { return won_; }
  // What made poll_end finish the level as lost, kept once the level's controls have gone;
  // none while it plays, once it is won, and when the play screen ended it by itself.
  LossReason lost_by() const { return lost_by_; }

  // BoardLevel.
  GameServices& game() override;
  Board& board() override { return board_; }
  const Board& board() const { return board_; }
  ControllerList& controllers() override { return controllers_; }
  LevelStat& statistics() override { return statistics_; }
  BoardPresentation& presentation() override;
  BoardController* board_controller() override { return board_controller_.get(); }
  bool is_arrival_position(const Position& p) const override;
  bool is_position_locked(const Position& p) const override { return false; }
  // True here: a chain cell scores one point unless the kind says otherwise.
  bool cell_scores_one(const Position& p) const override { return true; }
  bool select_bonus_button_position(const std::string& name, ScreenPoint& out) const override;
  void find_formed_combs(const BoardViewState& view, std::vector<FormedComb>& out) override;
  GameEventsListener& level_listener() override { return *this; }
  void start_whirl(ScreenPoint point) override { whirl_.start(point); }
  void on_dead_cell_healed() override;

  // Listener.
  void on_cell_moved(BoardController& source, const Position& position) override;
  void on_cell_removed(BoardController& source, const Position& position) override;
  void on_comb_submitted(BoardController& source, const boost::shared_ptr<Comb>& comb,
                         const PositionList& cells) override;
  void on_butterfly_arrived(BoardController& source, const Position& position) override;

  // The next tutorial screen; false when none. Kinds add their own before these.
  virtual bool tutorial_to_show(TutorialRequest& out);

  // The level's data in the saved game: the kind's version, the base part, then the kind's own
  // part (save_kind / load_kind). A loaded level is not started: its counts come from the data.
  void save_data(io::OStream& out);
  void load_data(io::IStream& in);
  // The base part: board, combs, statistics, butterfly, dead count, ageing, born ice, comb set
  // and the bouquet buyers. Saving completes the combs still flying to their buyers first.
  void save(io::OStream& out);
  void load(io::IStream& in);

  virtual bool is_timed() const { return false; }
  virtual bool is_goal_reached() = 0;
  // Lost when the dead-vindel gauge is full; kinds add their own conditions (a clock first:
  // when both hold in one step, the clock is named).
  virtual LossReason loss_reason();
  bool is_lost() { return loss_reason() != LossReason::none; }

  const LevelRecord& record() const { return record_; }
  Game& owner() { return game_; }
  LevelView& view() { return *view_; }
  const std::string& location_name() const { return location_name_; }
  int32_t index() const { return index_; }
  int32_t dead_limit() const { return dead_limit_; }
  int32_t dead_count() const { return dead_count_; }
  int32_t turns_to_ill() const { return turns_to_ill_; }
  int32_t turn_counter() const { return turn_counter_; }
  const std::map<std::string, int32_t>& comb_set() const { return comb_set_; }
  std::map<std::string, int32_t>& comb_set() { return comb_set_; }
  CombsManager& combs_manager() { return combs_manager_; }
  ButterflyManager& butterflies() { return butterflies_; }
  BornIceManager& born_ice() { return born_ice_; }
  WhirlEffect& whirl() { return whirl_; }
  const CellMask& arrival_mask() const { return arrival_mask_; }
  BouquetsPanel* bouquets_control() { return bouquets_.get(); }
  // Made with the bouquets panel; null before.
  GoldEffect* gold_effect() { return gold_effect_.get(); }
  bool has_no_bouquets_control() const { return !bouquets_; }
  DeadLimitGauge* dead_limit_control() { return dead_limit_control_.get(); }
  SelectBonusPanel* select_bonus_control() { return select_bonus_.get(); }
  SlidingBoard* sliding_board() { return board_control_.get(); }
  bool slide_in_running() const { return slide_in_running_; }
  // The board has come to rest after its slide in (or at once, for a level without one): the
  // player can play, and a level's clock runs from here.
  bool board_in_place() const { return board_in_place_; }
  const std::vector<BuyerRecord>* saved_buyers() const { return saved_buyers_.get(); }
  void disable_slide_in() { slides_in_ = false; }
  void disable_slide_out() { slides_out_ = false; }

 protected:
  virtual void count_goal_cells() = 0;
  virtual void update_kind(float dt) {}
  virtual void create_kind_controls() = 0;
  virtual void destroy_kind_controls() = 0;
  virtual void play_end_effect(bool lost) {}
  virtual bool vetoes_pending_action(float dt) { return false; }
  // Called with the board control's position while the board slides.
  virtual void on_panel_slide(ScreenPoint position) {}
  // The kind's own part of the saved game, after the base part; read back into a level that was
  // made but not started. A kind without fields of its own writes nothing.
  virtual void save_kind(io::OStream& out) {}
  virtual void load_kind(io::IStream& in) {}

  // Whether the board control gets a back board behind it.
  virtual bool has_back_board() const { return true; }
  virtual void create_dead_limit_control();
  virtual void create_bouquets_control();
  virtual void create_game_stat_control();
  virtual void create_select_bonus_control();
  void destroy_dead_limit_control() { dead_limit_control_.reset(); }
  void destroy_bouquets_control() { bouquets_.reset(); }
  void destroy_game_stat_control() { game_stat_control_.reset(); }
  void destroy_select_bonus_control() { select_bonus_.reset(); }

 private:
  void run_pending_action(float dt);
  void update_bouquets(float dt);
  void update_slide_in();
  void update_select_bonus();
  void update_slide_out();
  void start_comb_flight(const boost::shared_ptr<Comb>& comb, const PositionList& cells);
  bool first_comb_tutorial(TutorialRequest& out);
  bool cell_tutorial(bool& pending, const Position& cell, const char* identifier, TutorialRequest& out);
  bool dead_tutorial(TutorialRequest& out);
  bool buyer_tutorial(bool& done, const char* identifier, TutorialRequest::BuyerHole hole, TutorialRequest& out);

  const LevelRecord& record_;
  Board board_;
  ControllerList controllers_;
  Game& game_;
  std::unique_ptr<LevelView> view_;
  CellMask arrival_mask_;
  LevelStat statistics_;
  std::string location_name_;
  int32_t index_;
  int32_t turns_to_ill_;
  int32_t dec_turns_;
  int32_t turn_counter_ = 0;
  int32_t dead_limit_;
  int32_t dead_count_ = 0;
  std::map<std::string, int32_t> comb_set_;
  LevelAction pending_action_;
  LevelAction complete_action_;
  ButterflyManager butterflies_;
  CombsManager combs_manager_;
  std::unique_ptr<BoardController> board_controller_;
  std::unique_ptr<LevelCompleteEffect> level_complete_effect_;
  std::unique_ptr<SlidingBoard> board_control_;
  std::unique_ptr<BouquetsPanel> bouquets_;
  std::unique_ptr<LevelControl> game_stat_control_;
  std::unique_ptr<DeadLimitGauge> dead_limit_control_;
  std::unique_ptr<SelectBonusPanel> select_bonus_;
  std::unique_ptr<std::vector<BuyerRecord>> saved_buyers_;
  boost::shared_ptr<CombFlights> fly_comb_;
  boost::shared_ptr<GoldEffect> gold_effect_;
  boost::shared_ptr<WhirlVisualizer> whirl_visualizer_;
  std::unique_ptr<LevelDrawingControl> whirl_drawing_;
  bool slide_in_running_ = false;
  bool board_in_place_ = false;
  bool slide_out_done_ = false;
  bool first_tutorial_tried_ = false;
  bool ill_tutorial_pending_ = false;
  bool butterfly_tutorial_pending_ = false;
  bool dead_tutorial_pending_ = false;
  bool bouquets_tutorial_tried_ = false;
  bool buyers_comb_tutorial_done_ = false;
  bool buyers_gold_tutorial_done_ = false;
  PositionList first_comb_cells_;
  boost::shared_ptr<Comb> first_comb_;
  Position ill_tutorial_position_;
  Position butterfly_tutorial_position_;
  BornIceManager born_ice_;
  WhirlEffect whirl_;
  bool controls_attached_ = false;
  bool slides_in_ = true;
  bool slides_out_ = true;
  int32_t bouquets_slide_speed_ = 0;
  bool finished_ = false;
  bool won_ = false;
  LossReason lost_by_ = LossReason::none;
};

}  // namespace vindels
}  // namespace dravo
