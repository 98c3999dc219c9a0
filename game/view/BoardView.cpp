/*
 * Keeps one view for each board position and draws them by cell age. The constructor fills views_
 * row by row, and cell_view() finds a view with the same index formula, so the two must change
 * together. The port methods pass a position through cell_view() to its view, which gives them its
 * range check. Drawing goes through order_, a separate list of indices, so views_ itself is never
 * reordered.
 */
#include "game/view/BoardView.h"

#include <boost/make_shared.hpp>
#include <stdexcept>

#include "framework/graphics/Graphics.h"
#include "game/rules/Board.h"
#include "game/rules/BoardController.h"
#include "game/view/CellSkin.h"
#include "game/view/CellView.h"

namespace dravo {
namespace vindels {

BoardView::BoardView(Board& board, const CellSkin& skin)
    : skin_(skin), width_(board.width()), height_(board.height()) {
  const int32_t width = board.width(), height = board.height();
  // The guard keeps a negative size from turning into a huge unsigned reserve; the loops below
  // then make no views.
  if (width > 0 && height > 0) views_.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int32_t row = 0; row < height; ++row) {
    for (int32_t column = 0; column < width; ++column) {
      Cell& cell = board.at(column, row);
      auto view = boost::make_shared<CellView>(cell, skin);
      view->set_position(skin.cell_screen_position(column, row));
      if (cell.flags == 0) view->lock();
      // The drawing order starts as 0, 1, 2 and so on, and sort_draw_order() works from there.
      order_.push_back(static_cast<uint32_t>(views_.size()));
      views_.push_back(view);
    }
  }
}

BoardView::~BoardView() = default;

const boost::shared_ptr<CellView>& BoardView::cell_view(int32_t column, int32_t row) const {
  // Calculated in 64 bits so the product cannot overflow. Only the final index is checked, not the
  // column: on a board 8 wide, column 9 of row 1 gives 17, which is the view of column 1 in row 2.
  const int64_t index = int64_t{column} + int64_t{row} * width_;
  // Negative indexes wrap to huge ones, as the board's own check reads them.
  if (static_cast<uint64_t>(index) >= views_.size()) throw std::out_of_range("vector");
  return views_[static_cast<std::size_t>(index)];
}

bool BoardView::update(float dt) {
  bool changed = false;
  // update() stands left of the ||, so the remaining views still advance after one has reported a
  // change.
  for (const boost::shared_ptr<CellView>& view : views_) changed = view->update(dt) || changed;
  return changed;
}

void BoardView::sort_draw_order() {
  // Insertion sort from last frame's order: serials change only where vindels arrived or
  // moved, so this is close to one pass.
  const auto before = [this](uint32_t a, uint32_t b) {
    // Equal serials fall back to the index, which makes the order total and keeps cells from
    // swapping places between frames.
    const int32_t sa = views_[a]->cell().serial, sb = views_[b]->cell().serial;
    return sa != sb ? sa < sb : a < b;
  };
  // Each entry moves left past those that must be drawn after it: serials 5, 9, 7 become 5, 7, 9
  // after one shift.
  for (std::size_t i = 1; i < order_.size(); ++i) {
    const uint32_t moving = order_[i];
    std::size_t j = i;
    for (; j > 0 && before(moving, order_[j - 1]); --j) order_[j] = order_[j - 1];
    order_[j] = moving;
  }
}

void BoardView::draw(Kite::Graphics& g) {
  sort_draw_order();
  for (const uint32_t index : order_) {
    CellView& view = *views_[index];
    view.draw(g);
    if (!view.cell().highlighted) continue;
    // Drawn straight after its own cell, so views later in the order can still cover the overlay.
    if (Kite::Image* overlay = skin_.state_overlay(view.cell())) {
      const ScreenPoint at = view.position();
      g.DrawImage(overlay, at.x, at.y);
    }
  }
}

const Cell& BoardView::cell(const Position& p) const { return cell_view(p)->cell(); }
bool BoardView::is_busy(const Position& p) const { return cell_view(p)->is_busy(); }
bool BoardView::is_vacating(const Position& p) const { return cell_view(p)->is_vacating(); }
void BoardView::lock(const Position& p) { cell_view(p)->lock(); }
void BoardView::unlock(const Position& p) { cell_view(p)->unlock(); }
void BoardView::set_vacating(const Position& p, bool vacating) { cell_view(p)->set_vacating(vacating); }
void BoardView::refresh_image(const Position& p) { cell_view(p)->update_image(); }
void BoardView::refresh_position(const Position& p) {
  // Puts the view back at its cell's place, whatever offset an animation had left on it.
  cell_view(p)->set_position(skin_.cell_screen_position(p.column, p.row));
}
void BoardView::set_alpha(const Position& p, float alpha) { cell_view(p)->set_alpha(alpha); }
void BoardView::set_scale(const Position& p, float scale) { cell_view(p)->set_scale(scale); }

bool BoardView::refresh_bonus_icon(const Position& p) {
  CellView& view = *cell_view(p);
  view.update_bonus_icon();
  // Read after the update, so it tells whether the cell has an icon now, not whether the icon
  // changed.
  return static_cast<bool>(view.icon());
}

ScreenPoint BoardView::view_position(const Position& p) const { return cell_view(p)->position(); }
ScreenSize BoardView::image_size(const Position& p) const { return cell_view(p)->image_size(); }

std::unique_ptr<BoardView> make_board_view(Board& board, const CellSkin& skin) {
  return std::make_unique<BoardView>(board, skin);
}

bool board_at_rest(BoardController& controller) {
  const BoardViewPort& view = controller.board_view();
  const Board& board = controller.board();
  for (int32_t row = 0; row < board.height(); ++row) {
    for (int32_t column = 0; column < board.width(); ++column) {
      // The kind is tested first, because the locked view of a position without a cell stays busy
      // and would otherwise keep the board from ever counting as at rest.
      if (board.at(column, row).kind != kind_none && view.is_busy({column, row})) return false;
    }
  }
  return true;
}

}  // namespace vindels
}  // namespace dravo
