#pragma once
// A cel animation: an image cut into a grid of equal frames, played row by row over its play
// time, forward or backward, once or looping, drawn normally or additively, rotated, scaled
// and placed at a fractional position (the last three only with 3-D acceleration; without it
// only the scale applies). The image is borrowed.
//
// A spot is idle (not drawn) until `play`; playing until `stop` or the end of a pass that does
// not loop; then stopped, drawn on its last frame only when it is not hidden when stopped.
//
//   AnimationSpot spark;
//   spark.set_animation(sheet);  // 10 columns
//   spark.set_play_time(1.0f);   // 100 ms a frame
//   spark.loop = true;
//   spark.play();
//   if (spark.update(0.032f)) request_redraw();
#include <cstdint>
#include <memory>
#include <string>

#include "dravo/kite/gui/BasicSpot.h"
#include "framework/graphics/Rect.h"

namespace Kite {
class Image;
}

namespace dravo {
namespace kite {

class AnimationSpot : public BasicSpot {
 public:
  enum Direction : int32_t { kForward = 0, kBackward = 1 };

  // The first frame becomes current and the spot takes the frame size.
  void set_animation(Kite::Image* image);
  Kite::Image* animation() const { return image_; }
  // Frame time = play time / frame count (both rounded to milliseconds); 100 ms when that is 0,
  // and without an image or frames.
  void set_play_time(float seconds);
  float play_time() const { return play_time_ms_ * 0.001f; }
  int32_t frame_time_ms() const { return frame_time_ms_; }
  // Jumps to the time and shows its frame (while playing).
  void set_time(float seconds);
  int32_t elapsed_ms() const { return elapsed_ms_; }
  // Without an image nothing.
  void play();
  void stop();
  bool is_playing() const { return playing_; }
  bool is_stopped() const { return stopped_; }
  void set_hidden_when_stopped(bool hidden) { hidden_when_stopped_ = hidden; }
  math::Dimensions2<int> frame_size() const;
  const Kite::Rect& frame_rect() const { return frame_; }
  // Moves to the integer parts (toward zero) and keeps the fractions for drawing.
  void set_position_f(float x, float y);

  // A copy of the set-up, not playing, at time 0 and position (0, 0).
  virtual std::unique_ptr<AnimationSpot> clone() const;

  void draw(Kite::Graphics* g) override;
  // True when the drawn frame changed (also when a pass ended). Throws dravo::Exception
  // "NOT IMPLEMENTED" for a direction other than forward and backward.
  bool update(float seconds) override;
  void on_moved() override { fraction_x_ = fraction_y_ = 0; }

  // Attributes set by the owners.
  bool loop = false;
  bool additive = false;
  int32_t direction = kForward;
  float rotation = 0;  // radians
  float scale = 1.0f;

 private:
  int columns_() const;
  int rows_() const;
  void draw_frame_(Kite::Graphics* g);

  Kite::Image* image_ = nullptr;
  int32_t elapsed_ms_ = 0;
  int32_t play_time_ms_ = 0;
  int32_t frame_time_ms_ = 0;
  Kite::Rect frame_;
  bool playing_ = false;
  bool stopped_ = false;
  bool hidden_when_stopped_ = true;
  float fraction_x_ = 0;
  float fraction_y_ = 0;
};

// Sets the spot up from the skin key: position, image, "play_time", "loop", and "additive"
// (which only ever turns additive drawing on). Throws as Skin::image does for an unknown image.
void load_animation_spot(AnimationSpot& spot, const std::string& key);

}  // namespace kite
}  // namespace dravo
