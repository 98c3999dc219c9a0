// The play screen's board in a layout: where its cells lie, and which balloons stand over it by
// design.
#include "Layout.h"

#include "dravo/kite/gui/Tooltip.h"
#include "game/rules/Board.h"
#include "game/rules/BoardPresentation.h"
#include "game/rules/Cell.h"
#include "game/rules/Level.h"
#include "game/view/BoardControl.h"
#include "game/view/BouquetsBuyer.h"
#include "game/view/BouquetsControl.h"

namespace play {

void add_board(Layout& layout, dravo::vindels::Level& level) {
  int board = -1;
  for (size_t i = 0; i < layout.items.size() && board < 0; ++i)
    if (dynamic_cast<dravo::vindels::BoardControl*>(layout.items[i].control)) board = static_cast<int>(i);
  if (board >= 0) {
    // The cells' places are the board view's own, from the board control's corner.
    const Kite::Rect& at = layout.items[static_cast<size_t>(board)].box;
    const dravo::vindels::CellGeometry& geometry = level.presentation().geometry();
    const dravo::vindels::ScreenSize size = geometry.cell_size();
    const dravo::vindels::Board& cells = level.board();
    for (int32_t row = 0; row < cells.height(); ++row)
      for (int32_t column = 0; column < cells.width(); ++column) {
        if (cells.at(column, row).flags == 0) continue;
        const dravo::vindels::ScreenPoint p = geometry.cell_screen_position(column, row);
        layout.cells.emplace_back(at.mX + p.x, at.mY + p.y, size.width, size.height);
      }
  }
  // A buyer's offer is no balloon the player closes: it is held to the board like any panel.
  auto* panel = dynamic_cast<dravo::vindels::BouquetsControl*>(level.bouquets_control());
  if (!panel) return;
  for (const auto& buyer : panel->buyers()) {
    const int balloon = layout.find_control(buyer->sight().balloon);
    if (balloon < 0) continue;
    for (size_t i = 0; i < layout.items.size(); ++i)
      if (layout.within(static_cast<int>(i), balloon)) layout.items[i].overlay = false;
  }
}

}  // namespace play
