// The level's choice of the next tutorial screen: the first game, the bouquet buyers, the first
// comb delivered, the first ill vindel, the butterfly and the first dead vindel, each shown at
// most once per user and one per call, in that order.
#include <algorithm>

#include "game/rules/Level.h"

namespace dravo {
namespace vindels {
namespace {

// The search resumes after the inserted value, so a value that contains the key is not replaced
// again. The key must not be empty: find would match it at every step and the loop would not end.
std::string replaced(std::string text, const std::string& key, const std::string& value) {
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
    text.replace(at, key.size(), value);
  }
  return text;
}

}  // namespace

// The two opening screens get a single try per level object: their flags are set before the
// conditions are tested, so a first call that finds another location or index uses the try up as
// well.
bool Level::tutorial_to_show(TutorialRequest& out) {
  if (!first_tutorial_tried_) {
    first_tutorial_tried_ = true;
    if (!view_->tutorial_shown("first_screen") && location_name_ == "fairy_wood" && index_ == 0) {
      out = TutorialRequest();
      out.identifier = "first_screen";
      return true;
    }
  }
  if (!bouquets_tutorial_tried_) {
    bouquets_tutorial_tried_ = true;
    if (!view_->tutorial_shown("bouquets_buers_order") && location_name_ == "polyana_06" && index_ == 0) {
      out = TutorialRequest();
      out.identifier = "bouquets_buers_order";
      return true;
    }
  }
  // The chain stops at the first helper that fills the request. The helpers after it do not run,
  // so their pending flags survive for a later call.
  return buyer_tutorial(buyers_comb_tutorial_done_, "bouquets_buers_comb", TutorialRequest::ordering_buyer, out) ||
         buyer_tutorial(buyers_gold_tutorial_done_, "bouquets_gold", TutorialRequest::rewarding_buyer, out) ||
         first_comb_tutorial(out) || cell_tutorial(ill_tutorial_pending_, ill_tutorial_position_, "ill_vindel", out) ||
         cell_tutorial(butterfly_tutorial_pending_, butterfly_tutorial_position_, "butterfly", out) ||
         dead_tutorial(out);
}

// Without a bouquets panel, or with the tutorial already shown, done is set and the question is
// closed. When merely no buyer matches yet, done stays false and the next call looks again.
bool Level::buyer_tutorial(bool& done, const char* identifier, TutorialRequest::BuyerHole hole, TutorialRequest& out) {
  if (done) return false;
  if (!bouquets_ || view_->tutorial_shown(identifier)) {
    done = true;
    return false;
  }
  ScreenPoint point;
  const bool found = hole == TutorialRequest::ordering_buyer ? bouquets_->find_ordering_buyer(point)
                                                             : bouquets_->find_buyer_with_reward(point);
  if (!found) return false;
  done = true;
  out = TutorialRequest();
  out.identifier = identifier;
  out.text = view_->text(hole == TutorialRequest::ordering_buyer ? "root/tutorial/@bouquets_buers_comb"
                                                                 : "root/tutorial/@bouquets_buers_gold");
  out.point = point;
  out.second_flag = true;
  out.buyer_hole = hole;
  return true;
}

// A returned request does not clear the stored cells. They and the comb are dropped by a later
// call, once the view reports the tutorial as shown or the board controller is gone.
bool Level::first_comb_tutorial(TutorialRequest& out) {
  if (first_comb_cells_.empty()) return false;
  if (view_->tutorial_shown("bouquets_first_comb") || !board_controller_) {
    first_comb_cells_.clear();
    first_comb_.reset();
    return false;
  }
  const int32_t width = view_->screen_width();
  const int32_t height = view_->screen_height();
  const ScreenBox box = views_box(board_controller_->board_view(), first_comb_cells_, {width, height, 0, 0});
  const ScreenPoint origin = presentation().geometry().board_origin();
  out = TutorialRequest();
  out.identifier = "bouquets_first_comb";
  out.text = view_->text("root/tutorial/@bouquets_first_comb");
  // The point is the middle of the box's top edge, moved from board to screen coordinates. With a
  // box from (100, 40) to (180, 100) and the origin at (200, 50) it is (340, 90). On an 800 x 600
  // screen that lies in the left and upper halves, so both flags are set and y moves to the bottom
  // edge, 150.
  out.point = {box.left + (box.right - box.left) / 2 + origin.x, box.top + origin.y};
  out.first_flag = out.point.x < width / 2;
  if (out.point.y < height / 2) {
    out.second_flag = true;
    out.point.y += box.bottom - box.top;
  }
  out.hole_cells = first_comb_cells_;
  out.buyer_hole = TutorialRequest::comb_buyer;
  out.comb = first_comb_;
  return true;
}

bool Level::cell_tutorial(bool& pending, const Position& cell, const char* identifier, TutorialRequest& out) {
  if (!pending) return false;
  // The request is used up before the checks, so a tutorial that cannot be shown now is dropped
  // and not retried.
  pending = false;
  if (view_->tutorial_shown(identifier) || !board_controller_) return false;
  out = TutorialRequest();
  out.identifier = identifier;
  out.text = view_->text(std::string("root/tutorial/@") + identifier);
  out.point = board_controller_->view_centre(cell);
  out.hole_cells = {cell};
  return true;
}

bool Level::dead_tutorial(TutorialRequest& out) {
  if (!dead_tutorial_pending_) return false;
  dead_tutorial_pending_ = false;
  if (view_->tutorial_shown("dead_vindel")) return false;
  out = TutorialRequest();
  out.identifier = "dead_vindel";
  // The text tells how many more dead vindels the level bears: with a limit of 20 and a count of
  // 1, "%left%" becomes 19.
  out.text = replaced(view_->text("root/tutorial/@dead_vindel"), "%left%", std::to_string(dead_limit_ - dead_count_));
  out.point = {100, 200};
  out.first_flag = true;
  out.second_flag = true;
  out.hole_image = "root/tutorial/dead_ctrl_fader";
  out.hole_image_point = {50, 70};
  return true;
}

}  // namespace vindels
}  // namespace dravo
