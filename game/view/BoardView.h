#pragma once
// The grid of cell views that mirrors the board: one view per board position, index column +
// row x width as the board's own, each placed at the skin's position of its cell. The board
// controller owns it (made by make_board_view through the presentation); the animations, the
// rules and the board control reach a position's view through it. A position without a cell
// (flag word 0) has a view locked once at the start, so it stays busy and the rules never
// touch it.
//
// The board and the skin are borrowed and outlive the view; the board's cell vector is never
// reallocated while the view lives (the views keep its slots).
//
//   BoardView view(level.board(), skin);
//   view.cell_view(2, 1)->set_alpha(0.5f);
//   view.update(dt);  // icons
//   view.draw(g);     // g translated to the board origin
#include <cstdint>
#include <memory>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "game/rules/BoardPresentation.h"

namespace Kite {
class Graphics;
}  // namespace Kite

namespace dravo {
namespace vindels {

class Board;
class BoardController;
class CellSkin;
class CellView;

class BoardView : public BoardViewPort {
 public:
  BoardView(Board& board, const CellSkin& skin);
  ~BoardView() override;
  BoardView(const BoardView&) = delete;
  BoardView& operator=(const BoardView&) = delete;

  // The view at index column + row x width; an index outside the vector (negative ones
  // included) throws std::out_of_range("vector"). Shared, so that an animation may keep it.
  const boost::shared_ptr<CellView>& cell_view(int32_t column, int32_t row) const;
  const boost::shared_ptr<CellView>& cell_view(const Position& p) const { return cell_view(p.column, p.row); }
  std::size_t view_count() const { return views_.size(); }
  // The board's size when the view was made.
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  const CellSkin& skin() const { return skin_; }

  // Every view's icon in index order; true when any changed.
  bool update(float dt);
  // Older cells first (by the cells' serial numbers; equal ones in index order), so arriving
  // vindels lie over their neighbours; a highlighted ill or dead vindel gets its overlay over
  // it. The order is kept from frame to frame and only mended, so nothing is allocated.
  void draw(Kite::Graphics& g);

  // BoardViewPort.
  const Cell& cell(const Position& p) const override;
  bool is_busy(const Position& p) const override;
  bool is_vacating(const Position& p) const override;
  void lock(const Position& p) override;
  void unlock(const Position& p) override;
  void set_vacating(const Position& p, bool vacating) override;
  void refresh_image(const Position& p) override;
  void refresh_position(const Position& p) override;
  void set_alpha(const Position& p, float alpha) override;
  void set_scale(const Position& p, float scale) override;
  bool refresh_bonus_icon(const Position& p) override;
  ScreenPoint view_position(const Position& p) const override;
  ScreenSize image_size(const Position& p) const override;

 private:
  void sort_draw_order();

  const CellSkin& skin_;
  int32_t width_;
  int32_t height_;
  std::vector<boost::shared_ptr<CellView>> views_;
  // Indices into views_ in drawing order.
  std::vector<uint32_t> order_;
};

std::unique_ptr<BoardView> make_board_view(Board& board, const CellSkin& skin);

// Nothing on the board animates: no view of a cell that holds a vindel (any kind but none) is
// busy.
bool board_at_rest(BoardController& controller);

}  // namespace vindels
}  // namespace dravo
