#pragma once
// What the board engine asks of the presentation: the board's views, the cell skin's geometry,
// the cell animations, the floating texts and effects after a submit, and sounds. The rules
// reach the display only through these interfaces; the presentation implements them, and tests
// use headless fakes, so the engine runs with no skin data, sound or display.
//
// Lifetimes: the board controller owns its board view and every animation it starts is bound to
// it; the presentation object that makes them outlives the controller.
#include <algorithm>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <string>

#include "game/rules/BoardViewState.h"
#include "game/rules/Controller.h"
#include "game/rules/Position.h"

namespace Kite {
class Image;
}  // namespace Kite

namespace dravo {
namespace vindels {

class Board;
class GameEventsListener;
class Selection;

// Screen pixels; a point is relative to the screen unless a comment says otherwise.
struct ScreenPoint {
  int32_t x = 0;
  int32_t y = 0;
};
struct ScreenSize {
  int32_t width = 0;
  int32_t height = 0;
};

// The cell skin's board layout.
class CellGeometry {
 public:
  virtual ~CellGeometry() = default;
  virtual ScreenPoint board_origin() const = 0;
  virtual ScreenSize board_size() const = 0;
  virtual ScreenSize cell_size() const = 0;
  // Relative to the board origin; odd rows sit half a cell to the right.
  virtual ScreenPoint cell_screen_position(int32_t column, int32_t row) const = 0;
  // The gaps between neighbouring cells, as the cell positions show them.
  virtual ScreenSize cell_spacing() const {
    const ScreenSize cell = cell_size();
    return {cell_screen_position(1, 0).x - cell_screen_position(0, 0).x - cell.width,
            cell_screen_position(0, 1).y - cell_screen_position(0, 0).y - cell.height};
  }
};

// One view per board slot. Locks nest: a view is busy until every lock was undone. The view of a
// position whose flag word is 0 is locked once when the view is made and stays busy.
class BoardViewPort : public BoardViewState {
 public:
  virtual void lock(const Position& p) = 0;
  virtual void unlock(const Position& p) = 0;
  virtual void set_vacating(const Position& p, bool vacating) = 0;
  // Re-reads the image for the cell's kind and state.
  virtual void refresh_image(const Position& p) = 0;
  // Puts the view back on its grid position.
  virtual void refresh_position(const Position& p) = 0;
  virtual void set_alpha(const Position& p, float alpha) = 0;
  virtual void set_scale(const Position& p, float scale) = 0;
  // Reloads the icon of the cell's bonus name; true when the view now shows an icon.
  virtual bool refresh_bonus_icon(const Position& p) = 0;
  // The view's current position relative to the board origin, and its image's size (0 x 0
  // without an image).
  virtual ScreenPoint view_position(const Position& p) const = 0;
  virtual ScreenSize image_size(const Position& p) const = 0;
};

// Left and top edges, right and bottom ends (past the last pixel).
struct ScreenBox {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// The box grown from `start` over the views of the positions: their positions' smallest x and
// y, their pictures' largest right and bottom ends (relative to the board origin). `start` for
// no positions.
inline ScreenBox views_box(const BoardViewPort& views, const PositionList& cells, ScreenBox start) {
  for (const Position& p : cells) {
    const ScreenPoint at = views.view_position(p);
    const ScreenSize size = views.image_size(p);
    start.left = std::min(start.left, at.x);
    start.top = std::min(start.top, at.y);
    start.right = std::max(start.right, at.x + size.width);
    start.bottom = std::max(start.bottom, at.y + size.height);
  }
  return start;
}

using MoveCompletion = boost::function<void(const PositionList&)>;
using FallCompletion = boost::function<void(const Position&, const Position&)>;
using CellCompletion = boost::function<void(const Position&)>;

// Removal types: fade out, wait a moment with the vindel shown, or at the next update.
constexpr int32_t remove_fade = 0;
constexpr int32_t remove_wait = 1;
constexpr int32_t remove_at_once = 2;

// Makes the animations of one board. Each calls its completion once, at its end, and is
// appended to the level's controllers by the caller. The view is borrowed: the caller finishes
// the animation before the view goes.
class CellAnimations {
 public:
  virtual ~CellAnimations() = default;
  virtual boost::shared_ptr<Controller> make_swap(BoardViewPort& view, const PositionList& positions,
                                                  MoveCompletion done) = 0;
  virtual boost::shared_ptr<Controller> make_fall(BoardViewPort& view, const Position& from, const Position& to,
                                                  FallCompletion done) = 0;
  virtual boost::shared_ptr<Controller> make_arrive(BoardViewPort& view, const Position& p, CellCompletion done) = 0;
  // An unknown type throws std::runtime_error("Unknown remove type").
  virtual boost::shared_ptr<Controller> make_remove(BoardViewPort& view, const Position& p, int32_t type,
                                                    CellCompletion done) = 0;
  // Every present cell shakes, later rows later, its view busy meanwhile; cell_done runs for
  // each cell when its shake ends.
  virtual boost::shared_ptr<Controller> make_buzz_all(BoardViewPort& view, CellCompletion cell_done) = 0;
};

// The prize text of a butterfly: skin font key, colour text and the points shown.
struct PrizeText {
  std::string font;
  std::string color;
  int32_t points = 0;
};

// Floating texts and effects after a submit; a controller of the level's list.
class SubmitDisplay : public Controller {
 public:
  // No text or effect is running.
  virtual bool is_idle() const = 0;
  // The floating text of a local bonus ("lightning_bolt", "bomb", "sota") rising from a point.
  virtual void add_bonus_text(const std::string& bonus_name, ScreenPoint point) = 0;
  virtual void add_prize_text(const PrizeText& prize, ScreenPoint point) = 0;
  // The floating "x2" picture of a chain's x2 cell, centred on a point.
  virtual void add_x2_picture(ScreenPoint centre) = 0;
  // The lightning animation centred on a cell, kept inside the board's width.
  virtual void add_lightning_effect(ScreenPoint cell_centre) = 0;
  virtual void add_particles(const std::string& image_key, const std::string& psi_file, ScreenPoint point) = 0;
  // A ready picture (a found pair's points) rising from a point: to `end` when given, else a
  // short way up.
  virtual void add_float_image(const boost::shared_ptr<Kite::Image>& image, ScreenPoint start,
                               const ScreenPoint* end) = 0;
  // Flies the view's bonus icon to a point; arrived runs once when it gets there.
  virtual void fly_bonus_icon(BoardViewPort& view, const Position& p, ScreenPoint target,
                              boost::function<void()> arrived) = 0;
};

// Sums points per position and shows them as floating numbers; a controller of the level's list.
class FloatPointsDisplay : public Controller {
 public:
  virtual void add_points(int32_t points, ScreenPoint point, const Position& p) = 0;
};

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Once, not looped; the full name, as "data/sounds/board/rotate".
  virtual void play_sound(const std::string& name) = 0;
};

// The presentation of one level's board: everything the board controller makes.
class BoardPresentation {
 public:
  virtual ~BoardPresentation() = default;
  virtual const CellGeometry& geometry() const = 0;
  virtual std::unique_ptr<BoardViewPort> make_board_view(Board& board) = 0;
  virtual CellAnimations& animations() = 0;
  virtual boost::shared_ptr<SubmitDisplay> make_submit_display() = 0;
  virtual boost::shared_ptr<FloatPointsDisplay> make_float_points(const boost::shared_ptr<SubmitDisplay>& display) = 0;
  // The listener that shows a grade word after a chain; may be empty.
  virtual std::unique_ptr<GameEventsListener> make_grade_word_starter(
      const boost::shared_ptr<SubmitDisplay>& display) = 0;
  // The board control's selection; null while there is no board control.
  virtual const Selection* selection() const = 0;
  // The cell skin's image of a vindel kind in a state; null when the skin has none. Borrowed
  // from the skin.
  virtual Kite::Image* cell_image(int32_t kind, int32_t state) = 0;
  // The skin's "root/combs" "scale": comb pictures against the board's cells.
  virtual float comb_image_scale() = 0;
};

// "data/sounds" followed by a key such as "/board/rotate".
inline std::string sound_name(const char* key) { return std::string("data/sounds") + key; }

}  // namespace vindels
}  // namespace dravo
