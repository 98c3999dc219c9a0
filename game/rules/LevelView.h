#pragma once
// What a level asks of the play screen: its controls (the sliding board with its back board,
// the dead-vindel gauge, the bouquets panel, the points display, the select-bonus panel, the
// level-complete effect), the comb flights and the tutorial screens. The rules reach them only
// through these interfaces; the presentation implements them, and tests use fakes that keep
// what outcomes depend on.
//
// Ownership: the level owns every control it was given and deletes it when the control goes;
// the view that makes them outlives the level's attached controls.
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dravo/kite/PositionsPath.h"
#include "game/rules/BoardPresentation.h"
#include "game/rules/Controller.h"
#include "game/rules/LevelRecord.h"
#include "game/rules/Position.h"

namespace Kite {
class Graphics;
}  // namespace Kite

namespace dravo {
namespace io {
class IStream;
class OStream;
}  // namespace io

namespace vindels {

class BoardController;
class CellView;
class Comb;
struct FlightEntry;
class GatheredPanel;
class FindPairsLevel;
class FindPairsSkin;
class GameEventsListener;
class GameStat;
class Level;
class WhirlStar;
struct BuyerRecord;

// A control of the play screen that the level only makes and deletes.
class LevelControl {
 public:
  virtual ~LevelControl() = default;
};

// The board control and the back board behind it (when the level has one), moved together
// while they slide.
class SlidingBoard : public LevelControl {
 public:
  // The board control's position (screen pixels).
  virtual ScreenPoint position() const = 0;
  // The leftmost screen column anything of it may paint (the back board's frame reaches left of
  // the cells): the board has left the screen once this is past its right edge.
  virtual int32_t left_edge() const { return position().x; }
  // Both move by the offset.
  virtual void move_by(int32_t dx, int32_t dy) = 0;
  // Shooting mode: vindels rain over the screen instead of the board, every shot is reported
  // through the game events, and a shot counts (scores) when its kind is wanted.
  virtual void start_shooting(boost::function<bool(int32_t kind)> wanted) = 0;
  // The board control at the skin's board origin, the back board at (0, 0).
  virtual void place_at_rest() = 0;
  virtual void show() = 0;
  // Advances every cell view's animation.
  virtual void update_views(float dt) = 0;
  // Presses on the board are ignored from now on.
  virtual void set_find_pairs_mode() = 0;
};

class DeadLimitGauge : public LevelControl {
 public:
  virtual void add_dead() = 0;
  virtual void remove_dead() = 0;
  // The count equals the limit.
  virtual bool is_full() const = 0;
};

class BouquetsPanel : public LevelControl {
 public:
  virtual ScreenPoint position() const = 0;
  virtual void move_by(int32_t dx) = 0;
  virtual void update(float dt) = 0;
  // Drops the queued orders and starts closing.
  virtual void close() = 0;
  // The fade-out has ended.
  virtual bool is_done() const = 0;
  virtual bool any_buyer_present() const = 0;
  // Every buyer that can come has come: all are present, or some is and no absent one can
  // arrive any more (every comb left to form is engaged). False once the panel closes.
  virtual bool all_buyers_arrived() const = 0;
  virtual void save_buyers(std::vector<BuyerRecord>& out) const = 0;
  virtual void restore_buyers(const std::vector<BuyerRecord>& records) = 0;
  // The screen centre of the buyer whose order is this very comb; (0, 0) when none.
  virtual ScreenPoint buyer_point_for_comb(const boost::shared_ptr<Comb>& comb) const = 0;
  // The buyer whose order is this very comb receives it.
  virtual void deliver(const boost::shared_ptr<Comb>& comb) = 0;
  // The first buyer holding an order / a reward; false when none, else the middle of the
  // bottom edge of its balloon.
  virtual bool find_ordering_buyer(ScreenPoint& balloon_bottom) const = 0;
  virtual bool find_buyer_with_reward(ScreenPoint& balloon_bottom) const = 0;
};

class SelectBonusPanel : public LevelControl {
 public:
  virtual void close() = 0;
  // Moves right by dt x 100 pixels while closing.
  virtual void slide_out(float dt) = 0;
  virtual bool is_gone() const = 0;
  virtual bool bonus_button_position(const std::string& name, ScreenPoint& out) const = 0;
};

class LevelCompleteEffect : public LevelControl {
 public:
  virtual void start() = 0;
  virtual bool is_running() const = 0;
  virtual void update(float dt) = 0;
  virtual bool is_over() const = 0;
};

// A level clock "m:ss", counting down.
class LevelClock : public LevelControl {
 public:
  virtual void set_time(float seconds) = 0;
  // Nothing once stopped; otherwise down by dt, not below 0.
  virtual void advance(float dt) = 0;
  virtual float time_left() const = 0;
  virtual bool is_time_out() const = 0;
  // Stops it for good.
  virtual void stop() = 0;
  virtual void show(bool visible) = 0;
};

// A count out of a total with a picture, where flying pieces land.
class ProgressPanel : public LevelControl {
 public:
  virtual void set_total(int32_t total) = 0;
  virtual void set_count(int32_t count) = 0;
  virtual void increment() = 0;
  // Relative to the panel.
  virtual ScreenPoint target_point() const = 0;
  // Absolute.
  virtual ScreenPoint position() const = 0;
  // The size of the pieces that land on it, to centre them on the target.
  virtual ScreenSize piece_size() const = 0;
  // The panel's picture: the cell skin's picture of a cover (cover_web, cover_weed).
  virtual void set_cover_picture(int32_t cover) = 0;
  // The panel's tooltip: the text beside that picture on a dark ground.
  virtual void set_hint(const std::string& text, int32_t cover) = 0;
};

// The picture of a flying piece: the cell skin's picture of a cover, or of a healthy vindel
// of a kind.
struct PiecePicture {
  enum Source { cover, vindel };
  Source source = cover;
  int32_t value = 0;
};

// Pictures flying over the board to a panel; a controller of the level's list.
class FlyingPieces : public Controller {
 public:
  // From one screen point to another (the picture's top left), shrinking or growing to the
  // final size on the way; arrived runs once when the piece lands.
  virtual void fly_piece(const PiecePicture& picture, ScreenPoint from, ScreenPoint to, ScreenSize final_size,
                         boost::function<void()> arrived) = 0;
  // Drops every piece in flight, their callbacks never run.
  virtual void clear() = 0;
};

// Highlights the level's cells under a cover every period once started.
class CoverHighlight : public LevelControl {
 public:
  virtual void start(float period) = 0;
  virtual bool is_running() const = 0;
  virtual void update(float dt) = 0;
};

// Bursts of stars over the whole screen.
class StarBursts : public LevelControl {
 public:
  // A burst of that many stars from the point in random directions.
  virtual void add_explosion(ScreenPoint point, int32_t stars, float magnitude, float spread, float fourth) = 0;
  // Advances the bursts and drops the finished ones; true while any runs.
  virtual bool update_explosions(float dt) = 0;
};

// The puzzle's target picture beside the board; at the end its pictures move onto the cells.
class PuzzleSample : public LevelControl {
 public:
  // Spreads over the whole screen and starts moving the target pictures onto the board cells.
  virtual void show_sample() = 0;
  // True while the end show runs (one second).
  virtual bool update(float dt) = 0;
  // Absolute screen position and size, where the tutorial points.
  virtual ScreenPoint position() const = 0;
  virtual ScreenSize size() const = 0;
};

// A shot vindel flying to its slot of the gathered panel; a controller of the level's list,
// finished when its particles are over.
class ShotFlight : public Controller {
 public:
  // The flight has reached the slot.
  virtual bool path_finished() const = 0;
  virtual void draw(Kite::Graphics& g) = 0;
};

// What a level draws over the play screen itself, through a control of the view.
class LevelDrawing {
 public:
  virtual ~LevelDrawing() = default;
  virtual void draw(Kite::Graphics& g) = 0;
};

// The control that draws a level's drawing. The screen draws it again only when asked: the
// owner of the drawing asks whenever what it shows changes, the step it ends included.
class LevelDrawingControl : public LevelControl {
 public:
  virtual void drawing_changed() = 0;
};

// Fades out the vindels still falling at the end of a shoot level; the rain stops at once.
class ShootFader {
 public:
  virtual ~ShootFader() = default;
  // One fading step; true while some flight is still visible.
  virtual bool update(float dt) = 0;
};

// The fairy beside the board of a fairy level. It hears the game's events (it reacts to
// removed fairy cells) while the level has it listen.
class FairyFigure : public LevelControl {
 public:
  virtual void show(bool visible) = 0;
  // A child of the play screen, or taken out of it.
  virtual void attach(bool attached) = 0;
  // Its place relative to the board origin.
  virtual ScreenPoint anchor() const = 0;
  virtual void move_to(ScreenPoint point) = 0;
  virtual void update_animation(float dt) = 0;
  virtual GameEventsListener& listener() = 0;
  // Its own state inside the level's part of the saved game.
  virtual void write(io::OStream& out) const = 0;
  virtual void read(io::IStream& in) = 0;
};

// The find-pairs board: draws the level's spots at the skin's positions and passes clicks on
// them to the pairs rules, whose handlers it sets; it turns a spot face up or down and reports
// the end of the turn to the rules. With cheats enabled, it feeds the drag manager (presses
// only with Alt held) and highlights the selected spots.
class FindPairsBoard : public LevelControl {
 public:
  // Advances the pairs rules, then the turning spots; a turn that ends is reported to the rules.
  virtual void update(float dt) = 0;
};

// Flies a comb's picture from the board to its buyer; a controller of the level's list.
class CombFlights : public Controller {
 public:
  // The picture of the comb's cells as they show now, from its top left (screen) to the buyer's
  // point, shrinking to 0.4 of its size; arrived runs once when it lands.
  virtual void start_flight(const boost::shared_ptr<Comb>& comb, const PositionList& cells, ScreenPoint from,
                            ScreenPoint buyer_point, boost::function<void()> arrived) = 0;
  // Ends every flight at once, running the callbacks.
  virtual void complete_all() = 0;
};

// The gold effect a level makes with its bouquets panel; a controller of the level's list once
// the flying layer shows it. No buyer starts a flight on it today; the panel only waits, before
// it closes, until it has none.
class GoldEffect : public Controller {
 public:
  virtual bool has_flights() const = 0;
};

// One tutorial screen for the play screen to push. The identifier picks the screen
// ("first_screen", "bouquets_buers_order", else a simple screen with a shade and one balloon)
// and is recorded as shown when the screen closes.
struct TutorialRequest {
  enum BuyerHole { no_buyer, ordering_buyer, rewarding_buyer, comb_buyer };

  std::string identifier;
  // The balloon's text, ready to show.
  std::string text;
  ScreenPoint point;
  bool first_flag = false;
  bool second_flag = false;
  // The shade is cleared over these cells, over the balloon of the buyer named, and over the
  // skin image at its point when the key is not empty.
  PositionList hole_cells;
  BuyerHole buyer_hole = no_buyer;
  boost::shared_ptr<Comb> comb;
  std::string hole_image;
  ScreenPoint hole_image_point;
  // Controls drawn into the shade's holes, each at its absolute position (the board control,
  // a kind's own control).
  std::vector<const LevelControl*> hole_controls;
};

// The presentation of one level on the play screen.
class LevelView {
 public:
  virtual ~LevelView() = default;
  // The board's presentation for the level's cell skin.
  virtual BoardPresentation& board_presentation() = 0;
  virtual int32_t screen_width() const = 0;
  virtual int32_t screen_height() const = 0;

  virtual std::unique_ptr<DeadLimitGauge> make_dead_limit(int32_t limit, int32_t count) = 0;
  virtual std::unique_ptr<LevelCompleteEffect> make_complete_effect() = 0;
  // The board control of the controller (seven-cell selection when large_selection) and, when
  // back_board, the back board behind it; hidden, placed at the board origin.
  virtual std::unique_ptr<SlidingBoard> make_board(BoardController& controller, bool large_selection,
                                                   bool back_board) = 0;
  virtual std::unique_ptr<BouquetsPanel> make_bouquets(Level& level) = 0;
  virtual std::unique_ptr<LevelControl> make_game_stat(GameStat& stat) = 0;
  virtual std::unique_ptr<SelectBonusPanel> make_select_bonus() = 0;
  virtual boost::shared_ptr<CombFlights> make_comb_flights() = 0;
  // Made with the bouquets panel, before it (the panel reads it through the level).
  virtual boost::shared_ptr<GoldEffect> make_gold_effect() = 0;
  // The flying layer draws the effect from now on and is its redraw target.
  virtual void attach_gold_effect(const boost::shared_ptr<GoldEffect>& effect) = 0;
  // The clock of a skin key ("root/levels/survival/time"), hidden until shown.
  virtual std::unique_ptr<LevelClock> make_clock(const std::string& skin_key) = 0;
  virtual std::unique_ptr<ProgressPanel> make_progress(const std::string& skin_key) = 0;
  // The panel of "root/gathered_vindels_control" over the level's cell skin, without slots.
  virtual std::unique_ptr<GatheredPanel> make_gathered_vindels() = 0;
  // The shot vindel of a flight flying to a screen point, centred by the piece size.
  virtual boost::shared_ptr<ShotFlight> make_shot_flight(CellView& view, FlightEntry& shot, ScreenPoint target,
                                                         ScreenSize piece_size) = 0;
  // A control over the whole play screen that draws the drawing; it goes with the control.
  virtual std::unique_ptr<LevelDrawingControl> add_drawing(const boost::shared_ptr<LevelDrawing>& drawing) = 0;
  // The fader of the board control's rain.
  virtual std::unique_ptr<ShootFader> make_shoot_fader() = 0;
  // The target picture of "root/puzzle_sample_control" over the level's cell skin.
  virtual std::unique_ptr<PuzzleSample> make_puzzle_sample(const BoardRecord& target) = 0;
  virtual boost::shared_ptr<FlyingPieces> make_flying_pieces() = 0;
  virtual std::unique_ptr<CoverHighlight> make_cover_highlight(int32_t cover) = 0;
  // Stars of an animation key ("root/main_menu/cursor_menu_star/t", "root/explosion/t").
  virtual std::unique_ptr<StarBursts> make_star_bursts(const std::string& animation_key) = 0;
  // The fairy of a skin key ("root/fairy") and a fairy type ("red"), hidden.
  virtual std::unique_ptr<FairyFigure> make_fairy(const std::string& skin_key, const std::string& fairy_type) = 0;
  // The find-pairs skin of a skin name ("simple") and the level's place, whose positions file
  // it reads; never null.
  virtual std::unique_ptr<FindPairsSkin> make_find_pairs_skin(const std::string& skin_name, const std::string& location,
                                                              int32_t index) = 0;
  // Over the level's spot grid, pairs rules, skin and drag objects; added to the play screen.
  virtual std::unique_ptr<FindPairsBoard> make_find_pairs_board(FindPairsLevel& level, SlidingBoard& board) = 0;

  // The path of a skin image ("root/bonuses/whirl_path", "root/bonuses/whirl_walk_path"); empty
  // without the image.
  virtual kite::PositionsPath skin_path(const std::string& image_key) = 0;
  // A star of the whirl, set up from "root/bonuses/whirl_star" and playing.
  virtual boost::shared_ptr<WhirlStar> make_whirl_star() = 0;

  // The current user's set of shown tutorials.
  virtual bool tutorial_shown(const std::string& identifier) const = 0;
  virtual void mark_tutorial_shown(const std::string& identifier) = 0;
  // The skin's text of a key.
  virtual std::string text(const std::string& key) const = 0;
};

}  // namespace vindels
}  // namespace dravo
