/*
 * Keeps floating pictures and effects moving and draws them over their fading trails. Each add
 * method, and the bonus icon's flight, ends in add_float_string() or add_effect(), which append to
 * chains_. The growing stage of a float is also held in trail_sources_, so that update() can leave
 * a copy of it behind on each step until the stage finishes. update() takes and fades these copies
 * before it ticks the chains, and draw() paints both lists without changing them.
 */
#include "game/view/FloatStringForSubmitController.h"

#include <boost/make_shared.hpp>
#include <cmath>

#include "dravo/kite/gui/AnimationSpot.h"
#include "dravo/kite/gui/Skin.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "game/view/BoardView.h"
#include "game/view/CellView.h"
#include "game/view/CentredBlit.h"
#include "game/view/MoveImageController2.h"
#include "game/view/SpotEffects2.h"
#include "platform/base/Rand.h"

namespace dravo {
namespace vindels {
namespace {

// The first stage: the picture grows from nothing while it flies out, speeding up.
constexpr float kGrowSpeed = 150.0f;
constexpr float kGrowAcceleration = 750.0f;
// The second stage: it drifts up, slowing down, and fades out.
constexpr int kDriftHeight = 100;
constexpr float kDriftSpeed = 100.0f;
// Under constant braking, 100 a second less 50 each second comes to rest after 2 seconds, having
// covered 100 * 2 - 25 * 4 = 100 pixels, which is just kDriftHeight. The three values depend on
// each other: with less speed or harder braking the drift would stop short of its end.
constexpr float kDriftAcceleration = -50.0f;
// A flight without an end goes this far, turned by up to 45 degrees either side of up.
constexpr float kFlightLength = 100.0f;
constexpr float kAngleStep = 0.000047938363f;  // a quarter turn over the 32767 of crt::rand
constexpr float kAngleOffset = 0.7853982f;
// Each trail copy starts at three quarters of the picture's alpha and fades in a third of a
// second at most.
constexpr float kTrailAlpha = 0.75f;
// The copy of an opaque picture starts at 0.75 and is gone after 0.75 / 3 = 0.25 seconds.
constexpr float kTrailFadeRate = 3.0f;

// The cast cuts off the fraction, so adding a half rounds coordinates of zero or more to the
// nearest pixel: 170.7 becomes 171.
math::Point2<int> rounded(float x, float y) {
  return math::Point2<int>(static_cast<int>(x + 0.5f), static_cast<int>(y + 0.5f));
}

math::Point2<int> point_of(ScreenPoint p) { return math::Point2<int>(p.x, p.y); }

}  // namespace

FloatStringForSubmitController::FloatStringForSubmitController(const CellGeometry& geometry) : geometry_(geometry) {}

FloatStringForSubmitController::~FloatStringForSubmitController() = default;

void FloatStringForSubmitController::add_float_image(const boost::shared_ptr<Kite::Image>& image, ScreenPoint start,
                                                     const ScreenPoint* end) {
  // A missing end must stay null, since that is what makes add_float_string() choose a random
  // direction; the point made here is then unused.
  const math::Point2<int> to = end ? math::Point2<int>(end->x, end->y) : math::Point2<int>();
  add_float_string(image, math::Point2<int>(start.x, start.y), end ? &to : nullptr);
}

void FloatStringForSubmitController::add_float_string(const boost::shared_ptr<Kite::Image>& image,
                                                      const math::Point2<int>& start, const math::Point2<int>* end) {
  float target_x = 0.0f;
  float target_y = 0.0f;
  if (end) {
    target_x = static_cast<float>(end->x);
    target_y = static_cast<float>(end->y);
  } else {
    // A draw of 0 gives -45 degrees and 32767 gives +45. At -45 the target lies about 71 pixels
    // left of the start and 71 above it; the cosine is subtracted because y grows downwards.
    const float angle = static_cast<float>(crt::rand()) * kAngleStep - kAngleOffset;
    target_x = static_cast<float>(start.x) + kFlightLength * std::sin(angle);
    target_y = static_cast<float>(start.y) - kFlightLength * std::cos(angle);
  }
  const math::Point2<int> target = rounded(target_x, target_y);

  // Both stages share the picture, and the target that ends this one starts the drift, so there is
  // no jump between them.
  auto grow = boost::make_shared<MoveImageController2>(image, start, target);
  grow->set_scale_from(0.0f);
  grow->set_scale_to(1.0f);
  grow->set_speed(kGrowSpeed);
  grow->set_acceleration(kGrowAcceleration);

  const math::Point2<int> above(static_cast<int>(target_x), static_cast<int>(target_y) - kDriftHeight);
  auto drift = boost::make_shared<MoveImageController2>(image, target, above);
  drift->set_alpha_to(0.0f);
  drift->set_speed(kDriftSpeed);
  drift->set_acceleration(kDriftAcceleration);

  // Only the first stage goes into the chain list; the drift is reached through it.
  grow->set_next(drift);
  add_controller(chains_, grow);
  // The same object as in the chain, not a copy, so add_trails() sees where the chain has moved
  // it.
  trail_sources_.push_back(grow);
}

void FloatStringForSubmitController::add_effect(const boost::shared_ptr<Controller2>& effect) {
  add_controller(chains_, effect);
}

void FloatStringForSubmitController::add_bonus_text(const std::string& bonus_name, ScreenPoint point) {
  // A bonus name that yields no picture adds nothing.
  if (const auto image = texts_.bonus_word(bonus_name)) add_float_string(image, point_of(point), nullptr);
}

void FloatStringForSubmitController::add_prize_text(const PrizeText& prize, ScreenPoint point) {
  add_float_string(texts_.prize(prize), point_of(point), nullptr);
}

void FloatStringForSubmitController::add_x2_picture(ScreenPoint centre) {
  add_float_string(texts_.x2_picture(), point_of(centre), nullptr);
}

void FloatStringForSubmitController::add_lightning_effect(ScreenPoint cell_centre) {
  auto spot = boost::make_shared<kite::AnimationSpot>();
  kite::load_animation_spot(*spot, "root/bonuses/lightning_bolt_effect");
  spot->play();
  const math::Dimensions2<int> frame = spot->frame_size();
  const int left = geometry_.board_origin().x;
  const int right = left + geometry_.board_size().width;
  // Centred on the cell, then pushed back inside the board sideways only. On a board from 100 to
  // 500 with a frame 200 wide, a centre of 130 gives 30, moved to 100, and a centre of 450 gives
  // 350, moved to 300. The right edge is tested last, so a frame wider than the board sticks out
  // on the left.
  int x = cell_centre.x - frame.width / 2;
  if (x < left) x = left;
  if (x + frame.width > right) x = right - frame.width;
  spot->set_position(math::Point2<int>(x, cell_centre.y - frame.height / 2));
  add_effect(boost::make_shared<DrawAnimationController2>(spot));
}

void FloatStringForSubmitController::add_particles(const std::string& image_key, const std::string& psi_file,
                                                   ScreenPoint point) {
  Kite::Image* image = kite::Skin::instance()->find_image(image_key);
  add_effect(boost::make_shared<DrawParticlesController2>(image, psi_file, point_of(point)));
}

void FloatStringForSubmitController::fly_bonus_icon(BoardViewPort& view, const Position& p, ScreenPoint target,
                                                    boost::function<void()> arrived) {
  BoardView* board = dynamic_cast<BoardView*>(&view);
  if (!board) return;
  const boost::shared_ptr<kite::AnimationSpot> icon = board->cell_view(p)->spot();
  if (!icon) return;
  const ScreenPoint origin = geometry_.board_origin();
  const math::Point2<int> at = icon->position();
  // The icon's position is relative to the board, but from here on it is drawn in screen points.
  // With the board at (100, 50), an icon at (60, 120) moves to (160, 170). This is the cell view's
  // own animation object, so the view must not place it again during the flight.
  icon->set_position(math::Point2<int>(origin.x + at.x, origin.y + at.y));
  add_effect(boost::make_shared<FlyGatherBonusController2>(icon, point_of(target), std::move(arrived)));
}

void FloatStringForSubmitController::update(float dt) {
  // Asked before anything is removed below, so the step in which the last picture goes is redrawn
  // too and wipes it off the screen.
  if (!chains_.empty() || !trails_.empty()) request_redraw(drawing_control_);
  // Copies are taken before the chains move, so each lies where its picture was and trails behind
  // it. The fade that follows already takes this dt from the new copies.
  add_trails();
  fade_trails(dt);
  tick_effect_chain(chains_, dt);
}

// Leaves one copy per growing picture on each call, whatever the time step, so the spacing of the
// copies follows the frame rate.
void FloatStringForSubmitController::add_trails() {
  for (auto it = trail_sources_.begin(); it != trail_sources_.end();) {
    const MoveImageController2& stage = **it;
    // The drift has taken over in the chain, and it leaves no trail.
    if (stage.is_finished()) {
      it = trail_sources_.erase(it);
      continue;
    }
    trails_.push_back({stage.current_image(), kTrailAlpha * stage.alpha(), kTrailFadeRate, stage.position()});
    ++it;
  }
}

// With steps of 0.1 seconds a copy goes from 0.75 to 0.45 to 0.15 and is erased on the third step,
// when it falls below zero.
void FloatStringForSubmitController::fade_trails(float dt) {
  for (auto it = trails_.begin(); it != trails_.end();) {
    it->alpha -= dt * it->fade_rate;
    it = it->alpha <= 0.0f ? trails_.erase(it) : std::next(it);
  }
}

void FloatStringForSubmitController::draw(Kite::Graphics* g) {
  for (const Trail& trail : trails_) {
    // A copy without a picture is skipped here but still fades out of the list.
    if (trail.image) blit_centred(*g, *trail.image, trail.position.x, trail.position.y, trail.alpha);
  }
  draw_effect_chain(chains_, g);
}

}  // namespace vindels
}  // namespace dravo
