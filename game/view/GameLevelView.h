#pragma once
// The presentation of one level on the play screen: what the rules ask of a level's view
// (LevelView), made of the game's own parts (the board of the level's cell skin, its panels,
// effects and layers), and what the play screen asks of it (PlayLevelView). Every control it
// makes goes onto the play screen's root control; the level owns and deletes the controls.
//
// Ownership: the level owns its view (the game's presentation makes it); the host and the
// level are borrowed and outlive it. The view keeps no control the level may delete without
// it hearing: the board tells the view when it goes.
//
//   std::unique_ptr<LevelView> view(new GameLevelView(level, host));  // in make_level_view
#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "game/rules/LevelView.h"
#include "game/view/LevelBoardPresentation.h"
#include "game/view/PlayLevelView.h"

namespace Kite {
class WidgetManager;
}  // namespace Kite

namespace dravo {
namespace kite {
class Control;
}  // namespace kite

namespace vindels {

class SlidingBoardControls;

// What a level's view asks of the front end.
class LevelViewHost {
 public:
  virtual ~LevelViewHost() = default;
  // The play screen's root control, where the level's controls go. The level attaches its
  // controls only while a play screen exists.
  virtual kite::Control& play_root() = 0;
  virtual Kite::WidgetManager* widget_manager() = 0;
  virtual SoundPlayer& sounds() = 0;
  // The developer aids are on ("debug/@cheats_enable").
  virtual bool cheats_enabled() const = 0;
  // The current player's tutorials already shown.
  virtual bool tutorial_shown(const std::string& identifier) const = 0;
  virtual void mark_tutorial_shown(const std::string& identifier) = 0;
};

class GameLevelView : public LevelView, public PlayLevelView {
 public:
  // The cell skin of the level's record; throws the skin's error when one of its pictures or
  // the floating strings' fonts is missing.
  GameLevelView(Level& level, LevelViewHost& host);
  ~GameLevelView() override;

  // LevelView.
  BoardPresentation& board_presentation() override { return presentation_; }
  int32_t screen_width() const override;
  int32_t screen_height() const override;
  std::unique_ptr<DeadLimitGauge> make_dead_limit(int32_t limit, int32_t count) override;
  std::unique_ptr<LevelCompleteEffect> make_complete_effect() override;
  std::unique_ptr<SlidingBoard> make_board(BoardController& controller, bool large_selection, bool back_board) override;
  std::unique_ptr<BouquetsPanel> make_bouquets(Level& level) override;
  std::unique_ptr<LevelControl> make_game_stat(GameStat& stat) override;
  std::unique_ptr<SelectBonusPanel> make_select_bonus() override;
  // Empty without the play screen's flying layer.
  boost::shared_ptr<CombFlights> make_comb_flights() override;
  boost::shared_ptr<GoldEffect> make_gold_effect() override;
  // The gold effect draws on the flying layer, when there is one.
  void attach_gold_effect(const boost::shared_ptr<GoldEffect>& effect) override;
  std::unique_ptr<LevelClock> make_clock(const std::string& skin_key) override;
  std::unique_ptr<ProgressPanel> make_progress(const std::string& skin_key) override;
  std::unique_ptr<GatheredPanel> make_gathered_vindels() override;
  boost::shared_ptr<ShotFlight> make_shot_flight(CellView& view, FlightEntry& shot, ScreenPoint target,
                                                 ScreenSize piece_size) override;
  std::unique_ptr<LevelDrawingControl> add_drawing(const boost::shared_ptr<LevelDrawing>& drawing) override;
  std::unique_ptr<ShootFader> make_shoot_fader() override;
  std::unique_ptr<PuzzleSample> make_puzzle_sample(const BoardRecord& target) override;
  // Empty without the play screen's flying layer.
  boost::shared_ptr<FlyingPieces> make_flying_pieces() override;
  std::unique_ptr<CoverHighlight> make_cover_highlight(int32_t cover) override;
  std::unique_ptr<StarBursts> make_star_bursts(const std::string& animation_key) override;
  std::unique_ptr<FairyFigure> make_fairy(const std::string& skin_key, const std::string& fairy_type) override;
  std::unique_ptr<FindPairsSkin> make_find_pairs_skin(const std::string& skin_name, const std::string& location,
                                                      int32_t index) override;
  // Over the board control of the board this view made.
  std::unique_ptr<FindPairsBoard> make_find_pairs_board(FindPairsLevel& level, SlidingBoard& board) override;
  kite::PositionsPath skin_path(const std::string& image_key) override;
  boost::shared_ptr<WhirlStar> make_whirl_star() override;
  bool tutorial_shown(const std::string& identifier) const override { return host_.tutorial_shown(identifier); }
  void mark_tutorial_shown(const std::string& identifier) override { host_.mark_tutorial_shown(identifier); }
  std::string text(const std::string& key) const override;

  // PlayLevelView.
  void set_before_move(MoveQuestion ask) override;
  void enable_selection(bool enable) override;
  void draw_shots(Kite::Graphics& g) override;
  void set_fly_layer(FlyVindelsEffectLayer* layer) override { fly_layer_ = layer; }
  boost::shared_ptr<FloatStringForSubmitController> float_strings() override;
  std::vector<ScreenBox> goal_boxes() override;

 private:
  class Board;
  void on_board_gone_() { board_ = nullptr; }
  void ask_before_moves_();
  kite::Control& root() { return host_.play_root(); }

  Level& level_;
  LevelViewHost& host_;
  LevelBoardPresentation presentation_;
  SlidingBoardControls* board_ = nullptr;
  FlyVindelsEffectLayer* fly_layer_ = nullptr;
  MoveQuestion before_move_;
};

}  // namespace vindels
}  // namespace dravo
