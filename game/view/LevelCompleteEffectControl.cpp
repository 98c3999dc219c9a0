/*
 * Plays three things side by side from one update: the darkening, the sliding texts and the
 * salutes. Nothing moves until start, which fires the first pair; from then on each firing sets
 * the timer of the other kind, so pairs and single shots keep taking turns. Each salute owns its
 * particles and is dropped from the list once they are gone. The texts wait for their own delay
 * and stop for good when both are in place.
 */
#include "game/view/LevelCompleteEffectControl.h"

#include <algorithm>
#include <boost/make_shared.hpp>

#include "dravo/kite/ParticleEmitter.h"
#include "dravo/kite/ParticleInfo.h"
#include "dravo/kite/gui/Skin.h"
#include "framework/graphics/Graphics.h"
#include "platform/base/Rand.h"

namespace dravo {
namespace vindels {
namespace {

constexpr float kShotRate = 1.5f;    // a shot takes two thirds of a second
constexpr float kShotBend = 200.0f;  // pixels a second its course falls by, per second
constexpr float kSaluteInterval = 1.0f;
constexpr int kTextStep = 5;  // the n-th moving update moves the texts 5 n pixels
constexpr int kDarkest = 150;
const char kTextKey[] = "root/level_complete_text";

}  // namespace

LevelCompleteEffectControl::Salute::Salute(const math::Point2<int>& start, const math::Point2<int>& target,
                                           SoundPlayer& sounds)
    : start_(start),
      delta_(static_cast<float>(target.x - start.x), static_cast<float>(target.y - start.y)),
      particles_(0.0f),
      sounds_(sounds) {
  shot_ = particles_.add_emitter(kite::Skin::instance()->find_image("particles/level_complete_salute/shoot"),
                                 kite::load_particle_info("data/particles/salute_shoot.psi"),
                                 static_cast<float>(start.x), static_cast<float>(start.y));
}

// Gives the point reached so far, rounded to whole pixels; it is the end of the flight only once
// progress_ is 1.
math::Point2<int> LevelCompleteEffectControl::Salute::target() const {
  return math::Point2<int>(static_cast<int>(static_cast<float>(start_.x) + delta_.x * progress_ + 0.5f),
                           static_cast<int>(static_cast<float>(start_.y) + delta_.y * progress_ + 0.5f));
}

void LevelCompleteEffectControl::Salute::update(float dt) {
  // Once progress_ is 1 this block is not entered again, so the burst and its sound come once.
  if (progress_ < 1.0f) {
    progress_ = std::min(1.0f, progress_ + kShotRate * dt);
    // The course itself bends while the shot flies, so it ends below the point aimed at: 200 a
    // second over two thirds of a second adds about 133 pixels. A shot aimed at y 50 bursts near y
    // 183.
    delta_.y += kShotBend * dt;
    const float x = static_cast<float>(start_.x) + delta_.x * progress_;
    const float y = static_cast<float>(start_.y) + delta_.y * progress_;
    // The emitter is held weakly, so the shot is moved only while it still exists.
    if (const std::shared_ptr<kite::ParticleEmitter> shot = shot_.lock()) shot->move_to(x, y, false);
    if (progress_ >= 1.0f) {
      const math::Point2<int> at = target();
      particles_.add_emitter(kite::Skin::instance()->find_image("particles/level_complete_salute"),
                             kite::load_particle_info("data/particles/salute_explosion.psi"), static_cast<float>(at.x),
                             static_cast<float>(at.y));
      sounds_.play_sound(sound_name("/level_complete/salute_explosion"));
    }
  }
  // Runs after the burst as well, since the explosion's particles need updates to play out and let
  // is_alive turn false.
  particles_.update(dt);
}

LevelCompleteEffectControl::LevelCompleteEffectControl(kite::Control* parent, SoundPlayer& sounds)
    : kite::Control(parent, std::string()), sounds_(sounds) {
  set_position(math::Point2<int>(0, 0));
  if (parent) set_size(parent->size());
  const kite::Skin& skin = *kite::Skin::instance();
  text_position_ = skin.position(kTextKey);
  Kite::Font* font = skin.font(std::string(kTextKey) + "/font");
  const char* const texts[] = {"root/level_complete/@text_1", "root/level_complete/@text_2"};
  kite::StringSpot* const spots[] = {&first_, &second_};
  for (int i = 0; i < 2; ++i) {
    spots[i]->set_font(font);
    spots[i]->set_color(Kite::Color(255, 255, 255));
    spots[i]->set_text(skin.text(texts[i]));
    // Each spot is made exactly as large as its text needs, and the starting places below and the
    // meeting point in move_texts rely on that width.
    spots[i]->set_size(spots[i]->text_size());
  }
  // The texts begin just outside the control, one ending at its left edge and the other starting
  // at its right edge, so they are out of sight until they move.
  first_.set_position(math::Point2<int>(-first_.size().width, text_position_.y));
  second_.set_position(math::Point2<int>(size().width, text_position_.y));
  hide();
}

void LevelCompleteEffectControl::start() {
  running_ = true;
  set_visible(true);
  fire_pair();
}

void LevelCompleteEffectControl::fire_pair() {
  // Two draws a salute: the first for its height, the second for its place across.
  const int right_y = crt::rand() % 100;
  const int right_x = crt::rand() % 100;
  const int left_y = crt::rand() % 100;
  const int left_x = crt::rand() % 100;
  // The shots cross: the one from the right edge aims at x 150 to 249, the one from the left edge
  // at x 550 to 649, both at y 50 to 149.
  salutes_.push_back(
      boost::make_shared<Salute>(math::Point2<int>(800, 300), math::Point2<int>(150 + right_x, 50 + right_y), sounds_));
  salutes_.push_back(
      boost::make_shared<Salute>(math::Point2<int>(0, 300), math::Point2<int>(550 + left_x, 50 + left_y), sounds_));
  single_timer_ = kSaluteInterval;
  sounds_.play_sound(sound_name("/level_complete/salute_shoot"));
}

void LevelCompleteEffectControl::fire_single() {
  // Aimed above the top edge on purpose of the bend: the fall of about 133 pixels brings the burst
  // from y -50 to about y 83.
  salutes_.push_back(boost::make_shared<Salute>(math::Point2<int>(400, 600), math::Point2<int>(400, -50), sounds_));
  pair_timer_ = kSaluteInterval;
  sounds_.play_sound(sound_name("/level_complete/salute_shoot"));
}

void LevelCompleteEffectControl::update(float dt) {
  if (!running_) return;
  // Only is_over reads this; reaching zero stops neither the texts nor the salutes.
  if (remaining_ > 0.0f) remaining_ -= dt;
  request_redraw();
  if (darkening_ < 1.0f) darkening_ = std::min(1.0f, darkening_ + dt);
  // Stands before the delay check, so the first step comes in the update after the one that plays
  // the start sound.
  if (texts_moving_) move_texts();
  if (start_delay_ > 0.0f) {
    start_delay_ -= dt;
    if (start_delay_ <= 0.0f) {
      texts_moving_ = true;
      sounds_.play_sound(sound_name("/level_complete/move_text_start"));
    }
  }
  if (single_timer_ > 0.0f) {
    single_timer_ -= dt;
    if (single_timer_ <= 0.0f) fire_single();
  }
  if (pair_timer_ > 0.0f) {
    pair_timer_ -= dt;
    if (pair_timer_ <= 0.0f) fire_pair();
  }
  update_salutes(dt);
}

void LevelCompleteEffectControl::move_texts() {
  // The step grows with each update and does not depend on dt: 5, 10, 15 and so on, which makes
  // 275 pixels after ten updates.
  text_offset_ += kTextStep;
  math::Point2<int> first = first_.position();
  math::Point2<int> second = second_.position();
  first.x += text_offset_;
  second.x -= text_offset_;
  // The words meet, not their spots: each spot has room on either side of its text, which
  // would widen the gap between the words by twice that room.
  const int first_right = text_position_.x + kite::StringSpot::kMargin;
  const int second_left = text_position_.x - kite::StringSpot::kMargin;
  bool first_placed = false;
  // A text that has arrived is still pushed on in later updates and set back here each time, until
  // the other one arrives too.
  if (first.x + first_.size().width >= first_right) {
    first.x = first_right - first_.size().width;
    first_placed = true;
  }
  if (second.x <= second_left) {
    second.x = second_left;
    if (first_placed) {
      texts_moving_ = false;
      sounds_.play_sound(sound_name("/level_complete/move_text_fin"));
    }
  }
  first_.set_position(first);
  second_.set_position(second);
}

void LevelCompleteEffectControl::update_salutes(float dt) {
  for (auto it = salutes_.begin(); it != salutes_.end();) {
    (*it)->update(dt);
    it = (*it)->is_alive() ? std::next(it) : salutes_.erase(it);
  }
}

void LevelCompleteEffectControl::draw(Kite::Graphics* g) {
  const Kite::Color old = g->GetColor();
  // The black reaches an alpha of 150 one second after the start; at half that time it is 75. The
  // old colour is put back for whatever is drawn next.
  g->SetColor(Kite::Color(0, 0, 0, static_cast<int>(darkening_ * kDarkest + 0.5f)));
  g->FillRect(0, 0, size().width, size().height);
  g->SetColor(old);
  // The words stand in front of the fireworks.
  for (const auto& salute : salutes_) salute->draw(*g);
  first_.draw_spot(g);
  second_.draw_spot(g);
}

}  // namespace vindels
}  // namespace dravo
