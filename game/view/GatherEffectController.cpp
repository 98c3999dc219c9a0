/*
 * Moves pictures in a straight line from one point to another and, when the skin supplies a star
 * path, drops a star behind each moving picture at each update. Both fly_piece() overloads end in
 * the same list of pieces. update() advances the stars before the pieces, so a star born in one
 * update starts to move at the next. A piece carries its progress from 0 to 1 and its callback,
 * which runs when an update finds the progress already at 1. Stars do not depend on the piece that
 * dropped them and outlive its landing.
 */
#include "game/view/GatherEffectController.h"

#include <boost/make_shared.hpp>
#include <cmath>
#include <limits>

#include "dravo/kite/gui/AnimationSpot.h"
#include "dravo/kite/gui/Skin.h"
#include "framework/graphics/Image.h"
#include "game/rules/Cell.h"
#include "game/view/CellSkin.h"
#include "game/view/ShrinkingPicture.h"
#include "game/view/StarSpots.h"

namespace dravo {
namespace vindels {
namespace {

constexpr float kPieceSpeed = 800.0f;
constexpr float kStarSpeed = 200.0f;
const char kStarPrefix[] = "root/gather_effect/t";

}  // namespace

GatherEffectController::GatherEffectController(const ControlHandle& layer, const CellSkin* skin)
    : layer_(layer),
      skin_(skin),
      star_path_(kite::Skin::instance()->find_image("root/gathered_vindels_control/star_path")) {}

// Progress is the fraction of the way covered, so the rate is the speed divided by the distance:
// 400 pixels at 800 a second give a rate of 2, which is half a second of flight.
void GatherEffectController::fly_piece(Kite::Image* image, const math::Point2<int>& start,
                                       const math::Point2<int>& target, const math::Dimensions2<int>& final_size,
                                       boost::function<void()> arrived) {
  Piece piece;
  piece.arrived = std::move(arrived);
  piece.image = image;
  piece.start = start;
  piece.position = math::Point2<float>(static_cast<float>(start.x), static_cast<float>(start.y));
  piece.delta = math::Point2<float>(static_cast<float>(target.x - start.x), static_cast<float>(target.y - start.y));
  const float length = std::sqrt(piece.delta.x * piece.delta.x + piece.delta.y * piece.delta.y);
  // No way to go: an endless rate, so the first update takes the piece there.
  piece.rate = length > 0.0f ? kPieceSpeed / length : std::numeric_limits<float>::infinity();
  piece.progress = 0.0f;
  piece.final_size = final_size;
  pieces_.push_back(piece);
}

void GatherEffectController::fly_piece(const PiecePicture& picture, ScreenPoint from, ScreenPoint to,
                                       ScreenSize final_size, boost::function<void()> arrived) {
  Kite::Image* image = nullptr;
  // Without a skin the image stays null, but the piece still flies and its callback still runs, so
  // whoever waits for the arrival gets it.
  if (skin_) {
    image = picture.source == PiecePicture::cover ? skin_->cover_image(picture.value)
                                                  : skin_->image_for(picture.value, state_healthy);
  }
  fly_piece(image, math::Point2<int>(from.x, from.y), math::Point2<int>(to.x, to.y),
            math::Dimensions2<int>(final_size.width, final_size.height), std::move(arrived));
}

void GatherEffectController::clear() {
  pieces_.clear();
  stars_.clear();
  // update() asks for a redraw only while a list has something in it, so the emptied layer has to
  // be asked for here or the last pictures would stay on the screen.
  request_redraw(layer_);
}

void GatherEffectController::update(float dt) {
  // Tested before anything moves, so the update that removes the last piece still redraws the
  // layer without it.
  if (!pieces_.empty()) request_redraw(layer_);
  move_stars(dt);
  move_pieces(dt);
}

void GatherEffectController::move_stars(float dt) {
  if (!stars_.empty()) request_redraw(layer_);
  for (auto it = stars_.begin(); it != stars_.end();) {
    Star& star = *it;
    // A star lives as long as its animation, whatever is left of its path.
    if (!star.spot->is_playing()) {
      it = stars_.erase(it);
      continue;
    }
    star.spot->update(dt);
    star.controller->update(dt);
    const math::Point2<float> at = star.controller->position();
    star.spot->set_position_f(at.x, at.y);
    ++it;
  }
}

void GatherEffectController::move_pieces(float dt) {
  for (auto it = pieces_.begin(); it != pieces_.end();) {
    Piece& piece = *it;
    if (piece.progress >= 1.0f) {
      // The callback is copied out because erase() destroys the piece that holds it. It runs after
      // the erase, so piece_count() no longer includes the landed piece, and a piece launched by
      // the callback joins the end of the list without disturbing the iterator.
      const boost::function<void()> arrived = piece.arrived;
      it = pieces_.erase(it);
      if (arrived) arrived();
      continue;
    }
    // fmin also turns the NaN of a zero step at an endless rate into 1.
    piece.progress = std::fmin(1.0f, piece.progress + dt * piece.rate);
    // Worked out from the start each time rather than added up, so rounding errors do not gather:
    // start 100, delta 400 and progress 0.25 give 200, and progress 1 gives the target itself.
    piece.position = math::Point2<float>(static_cast<float>(piece.start.x) + piece.delta.x * piece.progress,
                                         static_cast<float>(piece.start.y) + piece.delta.y * piece.progress);
    const int width = piece.image ? piece.image->GetWidth() : 0;
    const int height = piece.image ? piece.image->GetHeight() : 0;
    spawn_star(math::Point2<int>(static_cast<int>(piece.position.x) + width / 2,
                                 static_cast<int>(piece.position.y) + height / 2));
    ++it;
  }
}

void GatherEffectController::spawn_star(const math::Point2<int>& point) {
  // Without the skin's path no star is born (and no random number is drawn for it).
  if (star_path_.size() == 0) return;
  Star star;
  star.spot = make_star(kStarPrefix);
  star.spot->set_position(point);
  const math::Dimensions2<int> frame = star.spot->frame_size();
  // Each star shifts its own copy, so star_path_ stays as loaded. The shift puts the path's first
  // point where the frame is centred on the birth point: with point x 100, frame width 20 and
  // first x 5 it is 85, and the path begins at 90.
  star.path = boost::make_shared<kite::PositionsPath>(star_path_);
  const kite::PositionsPath::Point first = star.path->position(0);
  star.path->translate({point.x - frame.width / 2 - first.x, point.y - frame.height / 2 - first.y});
  star.controller = boost::make_shared<kite::PositionsPathController>(*star.path);
  star.controller->set_speed(kStarSpeed);
  star.controller->start(false);
  stars_.push_back(star);
}

void GatherEffectController::draw(Kite::Graphics* g) {
  for (const Star& star : stars_) star.spot->draw_spot(g);
  for (const Piece& piece : pieces_) draw_shrinking(*g, piece.image, piece.position, piece.final_size, piece.progress);
}

}  // namespace vindels
}  // namespace dravo
