/*
 * Alternates between a countdown and a batch of animations. While the list is empty, update runs
 * the countdown down and then scans the board, adding one animation for each matching cell;
 * otherwise it only advances the animations and erases the finished ones. The list is thus both
 * what is drawn and what tells which phase is on. The two derived classes differ only in the cover
 * they look for and the animation key.
 */
#include "game/view/HighlightCoverControl.h"

#include "dravo/kite/gui/AnimationSpot.h"
#include "game/rules/Board.h"
#include "game/rules/BoardController.h"
#include "game/rules/BoardHost.h"
#include "game/rules/Cell.h"
#include "platform/base/Rand.h"

namespace dravo {
namespace vindels {
namespace {

constexpr int kVariants = 4;

}  // namespace

HighlightCoverControl::HighlightCoverControl(kite::Control* parent, BoardLevel& level, int32_t cover,
                                             const char* animation_key)
    : kite::Control(parent, std::string()), level_(level), cover_(cover), animation_key_(animation_key) {
  const CellGeometry& geometry = level.presentation().geometry();
  const ScreenPoint origin = geometry.board_origin();
  const ScreenSize size = geometry.board_size();
  set_position(math::Point2<int>(origin.x, origin.y));
  set_size(math::Dimensions2<int>(size.width, size.height));
}

HighlightCoverControl::~HighlightCoverControl() = default;

void HighlightCoverControl::start(float period) {
  active_ = true;
  period_ = countdown_ = period;
}

void HighlightCoverControl::update(float dt) {
  if (!active_) return;
  if (highlights_.empty()) {
    countdown_ -= dt;
    if (countdown_ > 0.0f) return;
    highlight_pass_();
    // Set even when the pass found no cell, so a board without the cover is scanned once a period
    // and not on every update.
    countdown_ = period_;
    return;
  }
  for (auto it = highlights_.begin(); it != highlights_.end();) {
    if ((*it)->is_playing()) {
      (*it)->update(dt);
      ++it;
    } else {
      // erase returns the next element, so the loop goes on from a valid iterator. An animation
      // that ends in this update is erased in the next one.
      it = highlights_.erase(it);
    }
  }
  // Also reached when the last animation has just been erased, so that its final frame is cleared.
  request_redraw();
}

void HighlightCoverControl::highlight_pass_() {
  BoardController* controller = level_.board_controller();
  if (!controller) return;
  const Board& board = level_.board();
  const BoardViewPort& views = controller->board_view();
  bool any = false;
  for (int32_t r = 0; r < board.height(); ++r) {
    for (int32_t c = 0; c < board.width(); ++c) {
      if (board.at(c, r).cover != cover_) continue;
      boost::shared_ptr<kite::AnimationSpot> spot(new kite::AnimationSpot);
      kite::load_animation_spot(*spot, animation_key_ + std::to_string(crt::rand() % kVariants));
      spot->play();
      const Position p(c, r);
      const ScreenPoint at = views.view_position(p);
      const ScreenSize image = views.image_size(p);
      const math::Dimensions2<int> frame = spot->frame_size();
      // The two centres are matched: a cell image 40 wide at x 100 and a frame 60 wide give 100 +
      // 20 - 30 = 90.
      spot->set_position(math::Point2<int>(at.x + image.width / 2 - frame.width / 2,
                                           at.y + image.height / 2 - frame.height / 2));
      spot->play();
      highlights_.push_back(spot);
      any = true;
    }
  }
  // One sound for the whole pass, however many cells matched, and none when none did.
  if (any) level_.game().sounds().play_sound(sound_name("/board/highlight_cells"));
}

kite::EventResult HighlightCoverControl::wants(kite::events::Event& event) {
  return dynamic_cast<kite::SelectPressEvent*>(&event) || dynamic_cast<kite::ContextPressEvent*>(&event);
}

kite::EventResult HighlightCoverControl::handle(kite::events::Event& event) {
  if (!wants(event)) return false;
  highlights_.clear();
  countdown_ = period_;
  request_redraw();
  return false;
}

void HighlightCoverControl::draw(Kite::Graphics* g) {
  for (const auto& spot : highlights_) spot->draw_spot(g);
}

HighlightWebControl::HighlightWebControl(kite::Control* parent, BoardLevel& level)
    : HighlightCoverControl(parent, level, cover_web, "root/web_highlight/t") {}

HighlightWeedControl::HighlightWeedControl(kite::Control* parent, BoardLevel& level)
    : HighlightCoverControl(parent, level, cover_weed, "root/weed_highlight/t") {}

}  // namespace vindels
}  // namespace dravo
