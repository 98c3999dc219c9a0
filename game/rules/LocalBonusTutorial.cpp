/*
 * Explains bonuses and covers to the player with balloons, each remembered by the host under an
 * identifier. A board event asks for a look; the look tries the bonus buttons, then the cells, and
 * stops at the first thing not yet explained. While a balloon shows, selection and the menu button
 * are off. Closing only raises a flag, and update() does the actual work, so it has to be called
 * regularly for the controls to come back and the next balloon to appear.
 */
#include "game/rules/LocalBonusTutorial.h"

#include "game/rules/Game.h"
#include "game/rules/Level.h"

namespace dravo {
namespace vindels {

std::string bonus_hint_key(const std::string& bonus_name) { return "bonus_hint_" + bonus_name; }

namespace {

// A bonus button's box around its centre: about a cell's size.
ScreenBox box_around(ScreenPoint centre, ScreenSize size) {
  // A 40 x 30 cell size around (100, 80) gives the box 80, 65, 120, 95.
  return {centre.x - size.width / 2, centre.y - size.height / 2, centre.x + size.width / 2,
          centre.y + size.height / 2};
}

}  // namespace

void LocalBonusTutorial::show(const std::string& identifier, const std::string& text_key, ScreenBox about) {
  host_.mark_tutorial_shown(identifier);
  showing_ = true;
  host_.show_balloon(host_.text(text_key), about, [this] { close_requested_ = true; });
  host_.enable_selection(false);
  host_.enable_menu_button(false);
}

void LocalBonusTutorial::want_balloon() {
  look_wanted_ = true;
  if (!showing_ && host_.may_show_balloon()) look_for_balloon();
}

void LocalBonusTutorial::update() {
  // The close is handled before the look below, so the next balloon can appear in the same update;
  // show() then turns the controls off again.
  if (close_requested_) {
    close_requested_ = false;
    showing_ = false;
    host_.drop_balloon();
    host_.enable_selection(true);
    host_.enable_menu_button(true);
    look_wanted_ = true;
  }
  if (look_wanted_ && !showing_ && host_.may_show_balloon()) look_for_balloon();
}

// True when the rule ended the search; `scan` set when the board is to be scanned instead.
bool LocalBonusTutorial::button_balloon(const char* bonus, const char* identifier, bool scan_when_missing, bool& scan) {
  if (!game_.bonus_catalog().is_enabled(bonus) || host_.tutorial_shown(identifier)) return false;
  // The balloon asks the player to pick the bonus: it waits, unseen, until the stock holds one.
  const auto& stock = game_.bonus_stock().entries();
  const auto entry = stock.find(bonus);
  if (entry == stock.end() || entry->second.count <= 0) return false;
  ScreenPoint at;
  // The level is not null here because look_for_balloon() returns early without one. With no
  // button position nothing is marked as shown, so the balloon can still come at a later look.
  if (!game_.level()->select_bonus_button_position(bonus, at)) {
    scan = scan_when_missing;
    return true;
  }
  show(identifier, std::string("root/tutorial/@select_bonus_") + bonus,
       box_around(at, game_.level()->presentation().geometry().cell_size()));
  return true;
}

void LocalBonusTutorial::look_for_balloon() {
  if (!game_.level() || showing_) return;
  // Cleared before searching: a look that finds nothing is not repeated on every update, but waits
  // for the next board event or closed balloon.
  look_wanted_ = false;
  bool scan = true;
  if (button_balloon("cut", "cut_bonus", true, scan) || button_balloon("heal_all", "heal_all_bonus", false, scan) ||
      button_balloon("whirl", "whirl_bonus", false, scan)) {
    // A balloon shown for a button leaves scan true, so showing_ has to be tested too. With "cut"
    // lacking a position the board is scanned at once, without trying the other buttons; with
    // "heal_all" or "whirl" lacking one, the look ends.
    if (!scan || showing_) return;
  }
  scan_board();
}

void LocalBonusTutorial::scan_board() {
  Level& level = *game_.level();
  const Board& board = level.board();
  const CellGeometry& geometry = level.presentation().geometry();
  const ScreenPoint origin = geometry.board_origin();
  const ScreenSize cell = geometry.cell_size();
  for (int32_t r = 0; r < board.height(); ++r) {
    for (int32_t c = 0; c < board.width(); ++c) {
      const Cell& here = board.at(c, r);
      const ScreenPoint at = geometry.cell_screen_position(c, r);
      const ScreenBox box{origin.x + at.x, origin.y + at.y, origin.x + at.x + cell.width, origin.y + at.y + cell.height};
      // The order bonus, ice, born ice holds within one cell only: unseen ice in row 0 comes
      // before an unseen bonus in row 3.
      if (!here.bonus_name.empty() && !host_.tutorial_shown(bonus_hint_key(here.bonus_name))) {
        show(bonus_hint_key(here.bonus_name), "root/tutorial/@" + here.bonus_name, box);
        return;
      }
      if (here.cover == cover_ice && !host_.tutorial_shown("snow")) {
        show("snow", "root/tutorial/@snow", box);
        return;
      }
      if (here.cover == cover_born_ice && !host_.tutorial_shown("born_ice")) {
        show("born_ice", "root/tutorial/@born_ice", box);
        return;
      }
    }
  }
}

}  // namespace vindels
}  // namespace dravo
