/*
 * BoardOnlyLevel answers every request a BoardController makes of its level from its own members,
 * so the board runs without a game around it. It is set up in two steps: the constructor takes the
 * board and the skin, then attach() makes the controller over the finished level, and only after
 * that may view() be used. BoardOnlyPresentation builds the real view from the skin, which it
 * holds by reference, so the skin must outlive the level. The remaining classes answer with empty,
 * null or fixed values.
 */
#pragma once
// A level with nothing but a board, for the board's benchmark: the board controller, its real
// view and animations over a cell skin, and quiet stand-ins for the game, the floating texts and
// the cell generator. Nothing is scored, played or shown beyond the board.
#include <boost/make_shared.hpp>
#include <memory>
#include <string>
#include <vector>

#include "game/rules/Board.h"
#include "game/rules/BoardController.h"
#include "game/rules/BoardHost.h"
#include "game/rules/CellGenerator.h"
#include "game/rules/CellOperationRules.h"
#include "game/rules/GameEvents.h"
#include "game/rules/LevelStat.h"
#include "game/view/BoardAnimations.h"
#include "game/view/BoardView.h"
#include "game/view/CellSkin.h"

namespace view_bench {

using namespace dravo::vindels;

class QuietGame : public GameServices, public SoundPlayer {
 public:
  GameEvents& events() override { return events_; }
  // The object is its own sound player, so a sound asked for ends in the empty play_sound below.
  SoundPlayer& sounds() override { return *this; }
  void play_sound(const std::string&) override {}
  void add_game_points(int32_t) override {}
  std::string generate_local_bonus() override { return std::string(); }
  bool knows_bonus(const std::string&) const override { return false; }
  void add_bonus_step(const std::string&) override {}
  // Null even while a BoardOnlyLevel exists: the level holds this game, but the game is never told
  // of the level.
  BoardLevel* current_level() override { return nullptr; }
  PlayScreen* play_screen() override { return nullptr; }

 private:
  GameEvents events_;
};

class QuietTexts : public SubmitDisplay {
 public:
  void update(float) override {}
  // Nothing added is kept, so there is never anything to wait for; a false here would stay false,
  // as update() changes nothing.
  bool is_idle() const override { return true; }
  void add_bonus_text(const std::string&, ScreenPoint) override {}
  void add_prize_text(const PrizeText&, ScreenPoint) override {}
  void add_x2_picture(ScreenPoint) override {}
  void add_lightning_effect(ScreenPoint) override {}
  void add_particles(const std::string&, const std::string&, ScreenPoint) override {}
  void add_float_image(const boost::shared_ptr<Kite::Image>&, ScreenPoint, const ScreenPoint*) override {}
  // The callback is dropped without being called, so whatever a caller leaves to the icon's
  // arrival does not happen.
  void fly_bonus_icon(BoardViewPort&, const Position&, ScreenPoint, boost::function<void()>) override {}
};

class BoardOnlyPresentation : public BoardPresentation {
 public:
  explicit BoardOnlyPresentation(const CellSkin& skin) : skin_(skin) {}
  const CellGeometry& geometry() const override { return skin_; }
  std::unique_ptr<BoardViewPort> make_board_view(Board& board) override { return make_board_view_of(board); }
  CellAnimations& animations() override { return animations_; }
  boost::shared_ptr<SubmitDisplay> make_submit_display() override { return boost::make_shared<QuietTexts>(); }
  boost::shared_ptr<FloatPointsDisplay> make_float_points(const boost::shared_ptr<SubmitDisplay>&) override {
    return boost::shared_ptr<FloatPointsDisplay>();
  }
  std::unique_ptr<GameEventsListener> make_grade_word_starter(const boost::shared_ptr<SubmitDisplay>&) override {
    return nullptr;
  }
  const Selection* selection() const override { return nullptr; }
  Kite::Image* cell_image(int32_t kind, int32_t state) override { return skin_.cell_image(kind, state); }
  float comb_image_scale() override { return skin_.comb_image_scale(); }

 private:
  std::unique_ptr<BoardViewPort> make_board_view_of(Board& board) {
    // The namespace must be spelled out: the bare name would find the member make_board_view,
    // which hides the free function and takes the board alone.
    return dravo::vindels::make_board_view(board, skin_);
  }
  const CellSkin& skin_;
  BoardAnimations animations_;
};

class FirstKind : public CellGenerator {
 public:
  // Replaces whatever the vector held, and names the one kind generate() gives.
  void get_kinds(std::vector<int32_t>& kinds) const override { kinds = {0}; }
  Cell generate() override { return Cell(0); }
  void write(dravo::io::OStream&) const override {}
  void read(dravo::io::IStream&) override {}
};

class BoardOnlyLevel : public BoardLevel {
 public:
  BoardOnlyLevel(Board board, const CellSkin& skin) : board_(std::move(board)), presentation_(skin) {}
  // The controller was built on this level, so it goes first, while the members it reaches through
  // the level still stand.
  ~BoardOnlyLevel() override { controller_.reset(); }

  // A second call replaces the controller, and references to the earlier one or its view then
  // dangle.
  BoardController& attach() {
    controller_ = std::make_unique<BoardController>(*this);
    return *controller_;
  }
  // Needs attach() first, as controller_ is null until then. The cast is unchecked and rests on
  // the controller's view being a BoardView.
  BoardView& view() { return static_cast<BoardView&>(controller_->board_view()); }

  GameServices& game() override { return game_; }
  Board& board() override { return board_; }
  ControllerList& controllers() override { return controllers_; }
  LevelStat& statistics() override { return statistics_; }
  CellGenerator& cell_generator() override { return generator_; }
  const CellOperationRules& cell_rules() const override { return rules_; }
  BoardPresentation& presentation() override { return presentation_; }
  // Null before attach(), and still null while the first controller is being constructed, since
  // the pointer is assigned only afterwards.
  BoardController* board_controller() override { return controller_.get(); }
  bool is_arrival_position(const Position&) const override { return false; }
  bool is_position_locked(const Position&) const override { return false; }
  bool cell_scores_one(const Position&) const override { return false; }
  // Leaves the point untouched, so a caller has to go by the result.
  bool select_bonus_button_position(const std::string&, ScreenPoint&) const override { return false; }
  // Reports no combs whatever the cells are; clearing keeps those of an earlier search from being
  // taken for new ones in a reused vector.
  void find_formed_combs(const BoardViewState&, std::vector<FormedComb>& out) override { out.clear(); }
  GameEventsListener& level_listener() override { return listener_; }
  void start_whirl(ScreenPoint) override {}
  void on_dead_cell_healed() override {}

 private:
  QuietGame game_;
  Board board_;
  ControllerList controllers_;
  LevelStat statistics_;
  FirstKind generator_;
  SimpleCellOperationRules rules_;
  BoardOnlyPresentation presentation_;
  GameEventsListener listener_;
  // Declared last, so that it would be destroyed before the members above even without the reset
  // in the destructor.
  std::unique_ptr<BoardController> controller_;
};

}  // namespace view_bench
