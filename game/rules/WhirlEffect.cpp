/*
 * Sends a walker along a path over the board, removing the vindels near it and shedding stars that
 * ride along with it. start builds the walk and sets active_; from then on each update takes cells
 * at the walker's present position, adds stars, moves them and then moves the walker. When the
 * walk finishes, the walker and its path are dropped and active_ is cleared, while the stars stay
 * in the list. Chain events and removals go through the level's game and board controller.
 */
#include "game/rules/WhirlEffect.h"

#include <boost/make_shared.hpp>

#include "game/rules/Board.h"
#include "game/rules/BoardController.h"
#include "game/rules/Level.h"
#include "game/rules/Selection.h"
#include "platform/base/Rand.h"

namespace dravo {
namespace vindels {
namespace {

constexpr int32_t kReach = 60;
constexpr int kStarsPerStep = 10;
constexpr float kStarSpeed = 400.0f;
constexpr float kWalkerAcceleration = 100.0f;
constexpr float kTwoPi = 6.2831855f;

// An empty path has no first point to measure from and comes back unchanged.
kite::PositionsPath moved_to_start_at(kite::PositionsPath path, int x, int y) {
  if (path.size() > 0) {
    const kite::PositionsPath::Point first = path.position(0);
    path.translate({x - first.x, y - first.y});
  }
  return path;
}

int32_t rounded(float v) { return static_cast<int32_t>(v + 0.5f); }

}  // namespace

WhirlEffect::WhirlEffect(Level& level)
    : level_(level),
      whirl_path_(moved_to_start_at(level.view().skin_path("root/bonuses/whirl_path"), 0, 0)),
      walk_path_(moved_to_start_at(level.view().skin_path("root/bonuses/whirl_walk_path"), 400, 300)) {}

void WhirlEffect::start(ScreenPoint point) {
  active_ = true;
  // Works on a copy, since the points added here belong to this walk alone and walk_path_ serves
  // the next one too.
  walk_ = std::make_unique<kite::PositionsPath>(walk_path_);
  walk_->insert_front({point.x, point.y});
  walk_->add({800, 600});
  walker_ = std::make_unique<kite::PositionsPathController>(*walk_);
  // The walker starts from rest and update supplies all its speed: steps adding up to half a
  // second bring it to 50.
  walker_->set_speed(0.0f);
  walker_->start(false);
}

math::Point2<float> WhirlEffect::walker_position() const {
  return walker_ ? walker_->position() : math::Point2<float>();
}

void WhirlEffect::take_cells(ScreenPoint walker) {
  BoardController* controller = level_.board_controller();
  if (!controller) return;
  const Board& board = level_.board();
  const CellGeometry& geometry = level_.presentation().geometry();
  const ScreenPoint origin = geometry.board_origin();
  const ScreenSize cell = geometry.cell_size();
  for (int32_t r = 0; r < board.height(); ++r) {
    for (int32_t c = 0; c < board.width(); ++c) {
      const ScreenPoint at = geometry.cell_screen_position(c, r);
      const ScreenPoint centre{origin.x + at.x + cell.width / 2, origin.y + at.y + cell.height / 2};
      // Only a vindel whose view is free: one chain event per cell, not one per step of its fading.
      if (board.at(c, r).kind >= 8 || controller->board_view().is_busy({c, r})) continue;
      // A centre exactly 60 pixels away is already out of reach.
      if (pixel_distance(walker, centre) >= kReach) continue;
      level_.game().events().fire_chain_submitted(*controller, PositionSet{{c, r}});
      controller->remove(c, r, remove_fade);
    }
  }
}

void WhirlEffect::add_stars() {
  for (int i = 0; i < kStarsPerStep; ++i) {
    // Drawn even without a star path, so that the game's sequence does not depend on the skin.
    const float angle = static_cast<float>(crt::rand()) / 32767.0f * kTwoPi;
    if (whirl_path_.size() == 0) continue;
    Star star;
    star.spot = level_.view().make_whirl_star();
    star.path = boost::make_shared<kite::PositionsPath>(whirl_path_);
    // Turning about the first point, which is (0, 0), keeps the star's start on the walker and
    // changes only its direction.
    star.path->rotate(angle, star.path->position(0));
    star.controller = boost::make_shared<kite::PositionsPathController>(*star.path);
    star.controller->set_speed(kStarSpeed);
    star.controller->start(false);
    stars_.push_back(star);
  }
}

// Needs a walker, so update calls this before the point where it may drop walker_.
void WhirlEffect::move_stars(float dt) {
  const math::Point2<float> walker = walker_->position();
  for (auto it = stars_.begin(); it != stars_.end();) {
    Star& star = *it;
    if (star.spot) star.spot->update(dt);
    star.controller->update(dt);
    if (star.spot) {
      const math::Point2<float> offset = star.controller->position();
      const ScreenSize frame = star.spot->frame_size();
      star.spot->set_position(walker.x + offset.x - static_cast<float>(frame.width) / 2.0f,
                              walker.y + offset.y - static_cast<float>(frame.height) / 2.0f);
    }
    // Decided before the erase, because star refers into the list node that erase frees.
    const bool over = star.controller->is_finished() || !star.spot || !star.spot->is_playing();
    it = over ? stars_.erase(it) : std::next(it);
  }
}

void WhirlEffect::draw(Kite::Graphics& g) const {
  if (!active_) return;
  for (const Star& star : stars_) {
    if (star.spot) star.spot->draw(g);
  }
}

void WhirlEffect::update(float dt) {
  if (!active_) return;
  const math::Point2<float> position = walker_->position();
  take_cells({rounded(position.x), rounded(position.y)});
  add_stars();
  move_stars(dt);
  walker_->update(dt);
  // The speed grows after the move, so the first step of a whirl leaves the walker at its start.
  walker_->set_speed(walker_->speed() + dt * kWalkerAcceleration);
  if (walker_->is_finished()) {
    walker_.reset();
    walk_.reset();
    active_ = false;
  }
}

}  // namespace vindels
}  // namespace dravo
