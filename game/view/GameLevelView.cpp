/*
 * Builds the controls and effects a level asks for and links them to the board and the flying
 * layer. The factory methods hand the new object to the caller; make_board() also keeps a borrowed
 * pointer in board_, which the board's destructor clears. The bonus panel, the shoot fader, the
 * selection switch and the drawing of shots reach through that pointer and give or do nothing
 * without it. In the same way comb flights and flying pieces need the layer from set_fly_layer(),
 * so board and layer have to be in place before the things built on them are asked for.
 */
#include "game/view/GameLevelView.h"

#include <boost/make_shared.hpp>

#include "dravo/kite/gui/Control.h"
#include "dravo/kite/gui/Skin.h"
#include "framework/app/Widget.h"
#include "game/rules/FindPairsSkin.h"
#include "game/rules/Game.h"
#include "game/rules/Level.h"
#include "game/view/BoardControl.h"
#include "game/view/BouquetsControl.h"
#include "game/view/CellSkin.h"
#include "game/view/DeadLimitControl.h"
#include "game/view/FairyControl.h"
#include "game/view/FindPairsControl.h"
#include "game/view/FlyCombController.h"
#include "game/view/FlyVindelsEffectLayer.h"
#include "game/view/GameStatControl.h"
#include "game/view/GatherEffectController.h"
#include "game/view/GatherShootedVindelController.h"
#include "game/view/GatheredVindelsControl.h"
#include "game/view/GetGoldEffectController.h"
#include "game/view/HighlightCoverControl.h"
#include "game/view/LevelCompleteEffectControl.h"
#include "game/view/PuzzleSampleControl.h"
#include "game/view/RemoveSpecCellsProgressControl.h"
#include "game/view/SelectBonusControl.h"
#include "game/view/ShootCellsFader.h"
#include "game/view/ShootControllers.h"
#include "game/view/SlidingBoardControls.h"
#include "game/view/SpotWhirlStar.h"
#include "game/view/StarExplosionControl.h"
#include "game/view/TimeControl.h"

namespace dravo {
namespace vindels {
namespace {

const char kDeadLimitKey[] = "root/dead_limit_control";
const char kGameStatKey[] = "root/game_stat";
const char kBouquetsKey[] = "root/bouquets";
const char kGatheredKey[] = "root/gathered_vindels_control";
const char kPuzzleSampleKey[] = "root/puzzle_sample_control";
const char kSelectBonusKey[] = "root/select_bonus_control";
// The stars of an explosion are the animation key + 0 .. 3.
constexpr int32_t kStarVariants = 4;

// Needs nothing but the record, so the constructor can call it in its initializer list, before
// there is a board.
std::unique_ptr<CellSkin> make_cell_skin(const LevelRecord& record) {
  const BoardRecord& board = record.board;
  return std::make_unique<CellSkin>(cell_image_set(record), record.skin_size_set,
                                    ScreenPoint{board.position_x, board.position_y},
                                    ScreenSize{board.dimensions_width, board.dimensions_height});
}

// The side panels that tell a level's goal: what is to be cleared, gathered or arranged.
bool is_goal_panel(const kite::Control& control) {
  // Recognised by concrete type, so a new kind of goal panel has to be added here or goal_boxes()
  // will leave it out.
  return dynamic_cast<const RemoveSpecCellsProgressControl*>(&control) ||
         dynamic_cast<const GatheredVindelsControl*>(&control) || dynamic_cast<const PuzzleSampleControl*>(&control);
}

// A control of the view's own making, put under the root.
template <class T>
std::unique_ptr<T> under(kite::Control& root, std::unique_ptr<T> control) {
  // For controls built without a parent. The root gets only a reference; ownership stays with the
  // unique_ptr that goes back to the caller.
  root.add_child(*control);
  return control;
}

// Draws a level's drawing over the whole play screen.
class DrawingControl : public kite::Control, public LevelDrawingControl {
 public:
  // Shares ownership of the drawing, which draw() uses without a check, so it must not be null.
  // The size is the root's at the moment of construction.
  DrawingControl(kite::Control& root, boost::shared_ptr<LevelDrawing> drawing)
      : Control(&root, std::string()), drawing_(std::move(drawing)) {
    set_position(math::Point2<int>(0, 0));
    set_size(root.size());
  }
  void draw(Kite::Graphics* g) override { drawing_->draw(*g); }
  void drawing_changed() override { request_redraw(); }

 private:
  boost::shared_ptr<LevelDrawing> drawing_;
};

// The fairy is made with its level, before any play screen: it joins the play screen's root
// when the level attaches it.
class ScreenFairy : public FairyFigure {
 public:
  // Keeps the host and not its root, because there may be no play screen to give one yet; attach()
  // asks for the root when it is needed.
  ScreenFairy(LevelViewHost& host, const std::string& key, const std::string& fairy_type)
      : host_(host), fairy_(key, fairy_type) {}
  void show(bool visible) override { fairy_.show(visible); }
  void attach(bool attached) override {
    if (attached) {
      host_.play_root().add_child(fairy_);
    } else {
      fairy_.attach(false);
    }
  }
  ScreenPoint anchor() const override { return fairy_.anchor(); }
  void move_to(ScreenPoint point) override { fairy_.move_to(point); }
  void update_animation(float dt) override { fairy_.update_animation(dt); }
  GameEventsListener& listener() override { return fairy_.listener(); }
  void write(io::OStream& out) const override { fairy_.write(out); }
  void read(io::IStream& in) override { fairy_.read(in); }

 private:
  LevelViewHost& host_;
  FairyControl fairy_;
};

}  // namespace

// The board and its back board; the view hears when the level deletes them.
class GameLevelView::Board : public SlidingBoardControls {
 public:
  Board(GameLevelView& view, BoardController& controller, bool large_selection, bool back_board)
      : SlidingBoardControls(view.root(), controller, view.presentation_.skin(), large_selection, back_board),
        view_(view) {
    // Done in the body, when the base that owns the board control has been built.
    view_.presentation_.set_board_control(&board_control());
  }
  ~Board() override {
    // This runs before the base is destroyed, so the presentation and the view let go of the board
    // control while it still exists. Both are cleared without a comparison, which relies on a view
    // having one board at a time.
    view_.presentation_.set_board_control(nullptr);
    view_.on_board_gone_();
  }

 private:
  GameLevelView& view_;
};

// Uses the record and the sounds but not root(), so the view can be made before a play screen
// exists.
GameLevelView::GameLevelView(Level& level, LevelViewHost& host)
    : level_(level), host_(host), presentation_(make_cell_skin(level.record()), host.sounds()) {}

GameLevelView::~GameLevelView() = default;

int32_t GameLevelView::screen_width() const { return kite::Skin::screen_size().width; }
int32_t GameLevelView::screen_height() const { return kite::Skin::screen_size().height; }

std::unique_ptr<DeadLimitGauge> GameLevelView::make_dead_limit(int32_t limit, int32_t count) {
  return under(root(), std::make_unique<DeadLimitControl>(kDeadLimitKey, limit, count));
}

std::unique_ptr<LevelCompleteEffect> GameLevelView::make_complete_effect() {
  return std::make_unique<LevelCompleteEffectControl>(&root(), host_.sounds());
}

std::unique_ptr<SlidingBoard> GameLevelView::make_board(BoardController& controller, bool large_selection,
                                                        bool back_board) {
  auto board = std::make_unique<Board>(*this, controller, large_selection, back_board);
  // Borrowed: the caller owns the board and may delete it at any time, and on_board_gone_() then
  // resets this pointer.
  board_ = board.get();
  // A question set before the board existed is installed now, so set_before_move() and
  // make_board() may come in either order.
  ask_before_moves_();
  return board;
}

std::unique_ptr<BouquetsPanel> GameLevelView::make_bouquets(Level& level) {
  return std::make_unique<BouquetsControl>(&root(), kBouquetsKey, level, host_.widget_manager());
}

std::unique_ptr<LevelControl> GameLevelView::make_game_stat(GameStat& stat) {
  return under(root(), std::make_unique<GameStatControl>(kGameStatKey, stat));
}

std::unique_ptr<SelectBonusPanel> GameLevelView::make_select_bonus() {
  // The panel works on the board control, so the caller gets an empty pointer before make_board()
  // and again after the board has gone.
  if (!board_) return {};
  return std::make_unique<SelectBonusControl>(&root(), kSelectBonusKey, level_.owner().bonus_stock(),
                                              board_->board_control());
}

boost::shared_ptr<CombFlights> GameLevelView::make_comb_flights() {
  if (!fly_layer_) return {};
  auto flights = boost::make_shared<FlyCombController>(fly_layer_->redraw_link(), &level_);
  // The layer holds this weakly, so the flights are drawn only as long as someone keeps the
  // returned pointer.
  fly_layer_->add_visualizer(flights);
  return flights;
}

boost::shared_ptr<GoldEffect> GameLevelView::make_gold_effect() {
  // Made without a layer, so this works before set_fly_layer(); attach_gold_effect() supplies the
  // layer later.
  return boost::make_shared<GetGoldEffectController>();
}

void GameLevelView::attach_gold_effect(const boost::shared_ptr<GoldEffect>& effect) {
  // A null effect or one of another class casts to null and is ignored. Attach an effect once per
  // layer: add_visualizer() does not look for duplicates, so a second call would have it drawn
  // twice in each frame.
  const auto gold = boost::dynamic_pointer_cast<GetGoldEffectController>(effect);
  if (!gold || !fly_layer_) return;
  gold->set_layer(fly_layer_->redraw_link());
  fly_layer_->add_visualizer(gold);
}

std::unique_ptr<LevelClock> GameLevelView::make_clock(const std::string& skin_key) {
  return under(root(), std::make_unique<TimeControl>(skin_key));
}

std::unique_ptr<ProgressPanel> GameLevelView::make_progress(const std::string& skin_key) {
  return under(root(), std::make_unique<RemoveSpecCellsProgressControl>(skin_key, &presentation_.skin()));
}

std::unique_ptr<GatheredPanel> GameLevelView::make_gathered_vindels() {
  return under(root(), std::make_unique<GatheredVindelsControl>(kGatheredKey, presentation_.skin()));
}

boost::shared_ptr<ShotFlight> GameLevelView::make_shot_flight(CellView& view, FlightEntry& shot, ScreenPoint target,
                                                              ScreenSize piece_size) {
  // A cast to a reference, so an entry of another class throws std::bad_cast. Unlike the comb
  // flights, a shot is made even without the flying layer; it then gets an empty handle as its
  // redraw target.
  auto& entry = dynamic_cast<ShootFlightEntry&>(shot);
  return boost::make_shared<GatherShootedVindelController>(entry.view, entry.cell,
                                                           fly_layer_ ? fly_layer_->redraw_link() : ControlHandle(), target,
                                                           piece_size);
}

std::unique_ptr<LevelDrawingControl> GameLevelView::add_drawing(const boost::shared_ptr<LevelDrawing>& drawing) {
  return std::make_unique<DrawingControl>(root(), drawing);
}

std::unique_ptr<ShootFader> GameLevelView::make_shoot_fader() {
  if (!board_) return {};
  BoardControl& control = board_->board_control();
  // The parent is the board control and not the root, and the shoot controller comes from the same
  // control, which is why there is no fader without a board.
  return std::make_unique<ShootCellsFader>(&control, control.shoot_controller());
}

std::unique_ptr<PuzzleSample> GameLevelView::make_puzzle_sample(const BoardRecord& target) {
  return under(root(), std::make_unique<PuzzleSampleControl>(kPuzzleSampleKey, target, presentation_.skin()));
}

boost::shared_ptr<FlyingPieces> GameLevelView::make_flying_pieces() {
  if (!fly_layer_) return {};
  auto pieces = boost::make_shared<GatherEffectController>(fly_layer_->redraw_link(), &presentation_.skin());
  fly_layer_->add_visualizer(pieces);
  return pieces;
}

// Only webs and weeds have a highlight. Any other cover gives an empty pointer, which the caller
// has to expect.
std::unique_ptr<CoverHighlight> GameLevelView::make_cover_highlight(int32_t cover) {
  if (cover == cover_web) return std::make_unique<HighlightWebControl>(&root(), level_);
  if (cover == cover_weed) return std::make_unique<HighlightWeedControl>(&root(), level_);
  return {};
}

std::unique_ptr<StarBursts> GameLevelView::make_star_bursts(const std::string& animation_key) {
  return std::make_unique<StarExplosionControl>(&root(), animation_key, kStarVariants);
}

std::unique_ptr<FairyFigure> GameLevelView::make_fairy(const std::string& skin_key, const std::string& fairy_type) {
  // Hands over the host where other methods pass root(), since calling root() here would need a
  // play screen.
  return std::make_unique<ScreenFairy>(host_, skin_key, fairy_type);
}

std::unique_ptr<FindPairsSkin> GameLevelView::make_find_pairs_skin(const std::string& skin_name,
                                                                   const std::string& location, int32_t index) {
  return std::make_unique<FindPairsSkin>(skin_name, location, index);
}

std::unique_ptr<FindPairsBoard> GameLevelView::make_find_pairs_board(FindPairsLevel& level, SlidingBoard& board) {
  // An unchecked cast: the board must be one that make_board() returned, as another SlidingBoard
  // would be undefined behaviour.
  BoardControl& control = static_cast<SlidingBoardControls&>(board).board_control();
  // The lambda captures this reference and not the view, so it depends only on the host, which
  // outlives both. The setting is read at each call, so switching the cheats during a level takes
  // effect.
  LevelViewHost& host = host_;
  return std::make_unique<FindPairsControl>(level, &control, [&host] { return host.cheats_enabled(); });
}

kite::PositionsPath GameLevelView::skin_path(const std::string& image_key) {
  const kite::Skin* skin = kite::Skin::instance();
  // A missing skin or image gives an empty path and no error, so callers have to check the size
  // before reading a point.
  Kite::Image* image = skin ? skin->find_image(image_key) : nullptr;
  return image ? kite::PositionsPath(image) : kite::PositionsPath();
}

boost::shared_ptr<WhirlStar> GameLevelView::make_whirl_star() { return boost::make_shared<SpotWhirlStar>(); }

std::string GameLevelView::text(const std::string& key) const { return kite::Skin::instance()->text(key); }

void GameLevelView::set_before_move(MoveQuestion ask) {
  // Kept as well as installed, so that a board made later gets the same question.
  before_move_ = std::move(ask);
  ask_before_moves_();
}

void GameLevelView::ask_before_moves_() {
  if (!board_) return;
  // Stays empty when there is no question, and setting it then removes the check installed before.
  BoardControl::BeforeMove check;
  if (before_move_) {
    // The check owns a copy of the question and does not refer to the view. A changed before_move_
    // therefore has no effect until this method runs again.
    MoveQuestion ask = before_move_;
    check = [ask](BoardController&, const PositionList& positions) { return ask(positions); };
  }
  board_->board_control().set_before_move_callback(check);
}

void GameLevelView::enable_selection(bool enable) {
  // Without a board the request is dropped and not remembered, unlike the question before a move,
  // so it has to be repeated once a board is made.
  if (!board_) return;
  if (enable) {
    board_->board_control().enable_selection();
  } else {
    board_->board_control().disable_selection();
  }
}

void GameLevelView::draw_shots(Kite::Graphics& g) {
  if (!board_) return;
  // The board may have no shoot controller, in which case there is nothing to draw.
  if (const auto& rain = board_->board_control().shoot_controller()) rain->draw(g);
}

boost::shared_ptr<FloatStringForSubmitController> GameLevelView::float_strings() {
  return presentation_.float_strings();
}

std::vector<ScreenBox> GameLevelView::goal_boxes() {
  std::vector<ScreenBox> out;
  // The goal panels are put directly under the root by under(), so one pass over its widgets finds
  // them without going deeper.
  for (Kite::Widget* child : root().widget().mWidgets) {
    const kite::Control* panel = kite::Control::from_widget(child);
    // The null test has to come first, since a widget need not belong to a control. Hidden panels
    // give no box.
    if (!panel || !panel->is_visible() || !is_goal_panel(*panel)) continue;
    const math::Point2<int> at = panel->absolute_position();
    const math::Dimensions2<int> size = panel->size();
    // Left, top, right and bottom on the screen: a panel at (10, 20) of size 100 by 50 gives {10,
    // 20, 110, 70}.
    out.push_back({at.x, at.y, at.x + size.width, at.y + size.height});
  }
  return out;
}

}  // namespace vindels
}  // namespace dravo
