/*
 * Runs the find-pairs board as a loop between presses and the pairs rules. A press is matched to a
 * spot and passed to the rules as a click, and the rules answer through the handlers set in the
 * constructor. Opening and closing put an animation in turning_, which update() steps until it
 * ends and then reports back, so that the rules can go on. draw() shows a spot's animation while
 * its slot is filled and its resting face otherwise. The last hit cell is shared between the press
 * and the handlers as a shortcut to the spot's index.
 */
#include "game/view/FindPairsControl.h"

#include "dravo/kite/KitePropertyHolder.h"
#include "dravo/kite/ValueParsers.h"
#include "dravo/kite/gui/AnimationSpot.h"
#include "dravo/kite/gui/Skin.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/rules/BoardController.h"
#include "game/rules/DragManager.h"
#include "game/rules/FindPairsLevel.h"
#include "game/view/FloatPointsFont.h"

namespace dravo {
namespace vindels {
namespace {

const Kite::Color kSelectedOutline(255, 0, 0);
const Kite::Color kBandOutline(0, 0, 0);

// The colour is put back afterwards, so what is drawn next keeps the colour it had.
void outline(Kite::Graphics* g, const Kite::Color& color, int32_t x, int32_t y, int32_t width, int32_t height) {
  const Kite::Color saved = g->mColor;
  g->SetColor(color);
  g->DrawRect(x, y, width, height);
  g->SetColor(saved);
}

}  // namespace

FindPairsControl::FindPairsControl(FindPairsLevel& level, kite::Control* parent, const CheatsCheck& cheats)
    : kite::Control(parent, std::string()),
      level_(level),
      cheats_check_(cheats),
      decor_(kite::Skin::instance()->image("root/find_pairs/pair_decor")),
      points_font_(new FloatPointsFont) {
  set_position(math::Point2<int>(0, 0));
  if (parent) set_size(parent->size());
  const FindPairsSpotGrid& grid = level.grid();
  // One slot per cell, row by row; an empty slot means the spot is at rest.
  turning_.resize(static_cast<size_t>(grid.width()) * static_cast<size_t>(grid.height()));
  FindPairsLogic& logic = level.logic();
  logic.set_open_handler([this](const FindPairsSpotPtr& spot) { on_open_(spot); });
  logic.set_close_handler([this](const FindPairsSpotPtr& spot) { on_close_(spot); });
  logic.set_submit_handler([this](const FindPairsSpotPtr& spot) { on_submit_(spot); });
  // The updater writes through this. holder_ is the last member declared, so it is destroyed
  // before the offset it writes to.
  holder_.reset(new kite::KitePropertyHolder("root/find_pairs"));
  (void)holder_->get_int_pair("decor_offset", kite::IntPair(0, 0),
                              properties::make_property_value_updater<math::Vector2<int>>(
                                  [this](const math::Vector2<int>& offset) {
                                    decor_offset_ = offset;
                                    request_redraw();
                                  }));
}

FindPairsControl::~FindPairsControl() {
  FindPairsLogic& logic = level_.logic();
  logic.set_open_handler(FindPairsLogic::Handler());
  logic.set_close_handler(FindPairsLogic::Handler());
  logic.set_submit_handler(FindPairsLogic::Handler());
}

// The rules may turn a spot other than the one just pressed, so the hit cell counts only if it
// holds this very spot; otherwise position_of() searches the grid and fills in column and row. On
// a grid 6 wide, column 2 of row 3 gives 2 + 3 * 6 = 20.
int32_t FindPairsControl::index_of_(const FindPairsSpotPtr& spot) const {
  const FindPairsSpotGrid& grid = level_.grid();
  int32_t column = hit_column_;
  int32_t row = hit_row_;
  // The bounds come first because the hit is -1, -1 before the first press and after a press that
  // missed.
  const bool hit_is_spot = column >= 0 && column < grid.width() && row >= 0 && row < grid.height() &&
                           grid.spot_at(column, row) == spot;
  if (!hit_is_spot && !grid.position_of(spot.get(), column, row)) return -1;
  return column + row * grid.width();
}

void FindPairsControl::turn_(const FindPairsSpotPtr& spot, bool backward) {
  const int32_t index = index_of_(spot);
  if (index < 0) return;
  boost::shared_ptr<kite::AnimationSpot> turn = level_.skin().make_rotate_animation(spot->picture());
  if (!turn) return;
  const int32_t width = level_.grid().width();
  // Undoes the index of index_of_(): on a grid 6 wide, 20 % 6 is column 2 and 20 / 6 is row 3.
  const SpotPoint at = level_.skin().spot_position(index % width, index / width);
  if (backward) turn->direction = kite::AnimationSpot::kBackward;
  turn->play();
  // A backward turn starts at its full length and runs down to the start.
  if (backward) turn->set_time(turn->play_time());
  turn->set_position(math::Point2<int>(at.x, at.y));
  // A turn still running in this slot is dropped, and its end is not reported.
  turning_[static_cast<size_t>(index)] = turn;
  request_redraw();
}

// A move is counted for each spot opened, not for each pair tried; closing counts none.
void FindPairsControl::on_open_(const FindPairsSpotPtr& spot) {
  turn_(spot, false);
  ++level_.statistics().moves;
}

void FindPairsControl::on_close_(const FindPairsSpotPtr& spot) { turn_(spot, true); }

void FindPairsControl::on_submit_(const FindPairsSpotPtr& spot) {
  const int32_t index = index_of_(spot);
  if (index < 0) return;
  // A streak of 0 gives 50 points for this spot, a streak of 2 gives 150.
  const int32_t points = (level_.logic().streak() + 1) * kPairPoints;
  const int32_t width = level_.grid().width();
  const FindPairsSkin& skin = level_.skin();
  const SpotPoint at = skin.spot_position(index % width, index / width);
  const math::Point2<int> origin = absolute_position();
  // Spot positions are relative to this control while the floating picture needs screen points,
  // hence the origin. With the origin at 10, a spot at 100 and a width of 60, the centre is 10 +
  // 100 + 30 = 140.
  const ScreenPoint centre{origin.x + at.x + skin.spot_width() / 2, origin.y + at.y + skin.spot_height() / 2};
  // Without a board controller only the floating picture is left out; the points still count.
  if (BoardController* controller = level_.board_controller())
    controller->submit_strings().add_float_image(points_font_->make_image(points), centre, nullptr);
  level_.statistics().add_points(points);
  level_.game().add_game_points(points);
}

void FindPairsControl::update(float dt) {
  // The rules go first, so a turn they start here is already advanced by this dt below.
  level_.logic().update(dt);
  const FindPairsSpotGrid& grid = level_.grid();
  bool any = false;
  for (size_t i = 0; i < turning_.size(); ++i) {
    if (!turning_[i]) continue;
    // Set for a turn that ends in this step too, so that the resting face gets drawn in its place.
    any = true;
    turning_[i]->update(dt);
    if (turning_[i]->is_playing()) continue;
    // Emptied first: a report that turns the spot again starts a new animation here.
    turning_[i].reset();
    const int32_t width = grid.width();
    const FindPairsSpotPtr& spot = grid.spot_at(static_cast<int32_t>(i) % width, static_cast<int32_t>(i) / width);
    // open() still tells the state before the turn: 0 was closed and has now opened, 1 was open
    // and has now closed. The rules learn of the change only through this report.
    if (spot->open() == 0) {
      level_.logic().spot_opened(spot);
    } else if (spot->open() == 1) {
      level_.logic().spot_closed(spot);
    }
  }
  if (any) request_redraw();
}

kite::EventResult FindPairsControl::wants(kite::events::Event& event) {
  return dynamic_cast<kite::CursorEvent*>(&event) || dynamic_cast<kite::KeyboardEvent*>(&event);
}

void FindPairsControl::press_(const math::Point2<int>& point) {
  const math::Point2<int> origin = absolute_position();
  const int32_t x = point.x - origin.x;
  const int32_t y = point.y - origin.y;
  const FindPairsSpotGrid& grid = level_.grid();
  const FindPairsSkin& skin = level_.skin();
  // Cleared first, so a press that misses leaves no old cell behind for index_of_().
  hit_column_ = hit_row_ = -1;
  // The first spot in row order wins where spots overlap; the row condition ends the outer loop
  // after the inner break.
  for (int32_t r = 0; r < grid.height() && hit_row_ < 0; ++r) {
    for (int32_t c = 0; c < grid.width(); ++c) {
      const SpotPoint at = skin.spot_position(c, r);
      // The right and bottom edges are outside: a spot at 100 with a width of 60 takes x from 100
      // to 159.
      if (x < at.x || x >= at.x + skin.spot_width() || y < at.y || y >= at.y + skin.spot_height()) continue;
      hit_column_ = c;
      hit_row_ = r;
      break;
    }
  }
  // The hit cell must be set before the click, since the rules may call the handlers from inside
  // it.
  if (hit_row_ >= 0) level_.logic().click_spot(grid.spot_at(hit_column_, hit_row_));
}

kite::EventResult FindPairsControl::handle(kite::events::Event& event) {
  // An event that already has a handler is left alone.
  if (event.handler()) return false;
  if (auto* press = dynamic_cast<kite::SelectPressEvent*>(&event)) {
    if (!alt_) press_(press->position());
    // With Alt held and cheats off, the press neither clicks a spot nor starts a drag.
    if (alt_ && cheats_()) DragManager::instance().press(press->position().x, press->position().y);
  } else if (auto* key = dynamic_cast<kite::KeyPressEvent*>(&event)) {
    if (key->key() == kAltKey) alt_ = true;
  } else if (auto* key_up = dynamic_cast<kite::KeyReleaseEvent*>(&event)) {
    if (key_up->key() == kAltKey) alt_ = false;
  } else if (auto* move = dynamic_cast<kite::PositionEvent*>(&event)) {
    // Moves and the release below are passed on without asking for Alt, so a drag begun with it
    // can go on after the key is let go.
    if (cheats_()) DragManager::instance().move(move->position().x, move->position().y);
  } else if (dynamic_cast<kite::SelectReleaseEvent*>(&event)) {
    if (cheats_()) DragManager::instance().release();
  }
  return false;
}

// The pointer is borrowed from the slot: update() lets the animation go when the turn ends, and a
// new turn replaces it.
kite::AnimationSpot* FindPairsControl::turning(int32_t column, int32_t row) const {
  const FindPairsSpotGrid& grid = level_.grid();
  if (column < 0 || column >= grid.width() || row < 0 || row >= grid.height()) return nullptr;
  return turning_[static_cast<size_t>(column + row * grid.width())].get();
}

void FindPairsControl::draw(Kite::Graphics* g) {
  const FindPairsSpotGrid& grid = level_.grid();
  const FindPairsSkin& skin = level_.skin();
  const bool cheats = cheats_();
  for (int32_t r = 0; r < grid.height(); ++r) {
    for (int32_t c = 0; c < grid.width(); ++c) {
      const FindPairsSpotPtr& spot = grid.spot_at(c, r);
      const SpotPoint at = skin.spot_position(c, r);
      const int32_t dx = at.x + decor_offset_.x;
      const int32_t dy = at.y + decor_offset_.y;
      // The slot is asked before open(), which keeps the old state until the turn is reported.
      if (kite::AnimationSpot* turn = turning_[static_cast<size_t>(c + r * grid.width())].get()) {
        g->DrawImage(decor_, dx, dy);
        turn->draw_spot(g);
      } else if (spot->open() == 0) {
        g->DrawImage(decor_, dx, dy);
        if (skin.closed_image()) g->DrawImage(skin.closed_image(), at.x, at.y);
      } else if (spot->open() == 1) {
        // A found pair is glad of it; a spot only opened waits for its partner.
        const bool found = level_.logic().is_submitted(spot);
        // Without a face picture for this spot, only the decoration is drawn.
        if (Kite::Image* face = found ? skin.found_image(spot->picture()) : skin.opened_image(spot->picture()))
          g->DrawImage(face, at.x, at.y);
        g->DrawImage(decor_, dx, dy);
      }
      if (cheats && level_.is_spot_selected(spot))
        outline(g, kSelectedOutline, at.x, at.y, skin.spot_width(), skin.spot_height());
    }
  }
  // Drawn after all the spots, so that none of them covers the band.
  DragRect band;
  if (cheats && alt_ && DragManager::instance().drag_rectangle(band))
    outline(g, kBandOutline, band.left, band.top, band.right - band.left, band.bottom - band.top);
}

}  // namespace vindels
}  // namespace dravo
