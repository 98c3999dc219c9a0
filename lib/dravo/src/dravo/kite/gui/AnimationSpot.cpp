/*
 * Plays a grid of frames from one image by turning elapsed milliseconds into a source rectangle.
 * update moves the clock, handles the end of a pass and picks the rectangle; draw only paints the
 * rectangle last picked, if the play state allows it. The frame time depends on the image's frame
 * count, so the image has to be set before the play time.
 */
#include "dravo/kite/gui/AnimationSpot.h"

#include <algorithm>

#include "dravo/Throw.h"
#include "dravo/kite/gui/Skin.h"
#include "framework/app/KiteAppBase.h"
#include "framework/graphics/AffineTransform2D.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"

namespace dravo {
namespace kite {
namespace {

constexpr int32_t kFallbackFrameTimeMs = 100;

// Rounds to the nearest millisecond for times that are not negative: 0.0326 s gives 33.
int32_t to_ms(float seconds) { return static_cast<int32_t>(seconds * 1000 + 0.5f); }

}  // namespace

// At least 1, since the frame size and the frame index are divided by it.
int AnimationSpot::columns_() const { return image_ ? std::max(1, image_->mNumCols) : 1; }
int AnimationSpot::rows_() const { return image_ ? std::max(1, image_->mNumRows) : 1; }

math::Dimensions2<int> AnimationSpot::frame_size() const {
  if (!image_) return math::Dimensions2<int>();
  // Whole pixels only: a sheet 105 wide with 10 columns has frames 10 wide, and the last 5 pixels
  // are not used.
  return math::Dimensions2<int>(image_->mWidth / columns_(), image_->mHeight / rows_());
}

void AnimationSpot::set_animation(Kite::Image* image) {
  image_ = image;
  const math::Dimensions2<int> frame = frame_size();
  frame_ = Kite::Rect(0, 0, frame.width, frame.height);
  set_size(frame);
}

void AnimationSpot::set_play_time(float seconds) {
  play_time_ms_ = to_ms(seconds);
  // The frame count divides: without frames there is no frame time to work out.
  const int frames = image_ ? image_->mNumCols * image_->mNumRows : 0;
  // 1000 ms over 3 frames gives 333 ms a frame.
  frame_time_ms_ = frames > 0 ? static_cast<int32_t>(static_cast<float>(play_time_ms_) / frames + 0.5f) : 0;
  if (frame_time_ms_ == 0) frame_time_ms_ = kFallbackFrameTimeMs;
}

// Counts only while playing: update returns early otherwise, and a later play sets the time back
// to 0. For a spot that does not loop, a time past the end stops it.
void AnimationSpot::set_time(float seconds) {
  elapsed_ms_ = to_ms(seconds);
  update(0);
}

void AnimationSpot::play() {
  if (!image_) return;
  playing_ = true;
  stopped_ = false;
  elapsed_ms_ = 0;
}

// frame_ is left as it is, so a spot that stays visible when stopped keeps showing its last frame.
void AnimationSpot::stop() {
  playing_ = false;
  stopped_ = true;
  elapsed_ms_ = 0;
}

void AnimationSpot::set_position_f(float x, float y) {
  const int ix = static_cast<int>(x);
  const int iy = static_cast<int>(y);
  set_position(math::Point2<int>(ix, iy));
  // Set after the move, because on_moved clears the fractions. An x of 10.75 gives 10 and 0.75,
  // and -1.5 gives -1 and -0.5.
  fraction_x_ = x - ix;
  fraction_y_ = y - iy;
}

std::unique_ptr<AnimationSpot> AnimationSpot::clone() const {
  std::unique_ptr<AnimationSpot> copy(new AnimationSpot());
  copy->set_animation(image_);
  // Comes after the image, whose frame count sets the frame time.
  copy->set_play_time(play_time());
  copy->loop = loop;
  copy->additive = additive;
  copy->rotation = rotation;
  copy->scale = scale;
  copy->hidden_when_stopped_ = hidden_when_stopped_;
  copy->direction = direction;
  return copy;
}

bool AnimationSpot::update(float seconds) {
  if (!image_ || !playing_) return false;
  const int32_t step = to_ms(seconds);
  if (direction == kForward) {
    elapsed_ms_ += step;
    if (elapsed_ms_ > play_time_ms_) {
      if (!loop) {
        stop();
        return true;
      }
      // The overshoot is dropped: at 990 of 1000 ms, a step of 32 restarts at 0, not at 22.
      elapsed_ms_ = 0;
    }
  } else if (direction == kBackward) {
    elapsed_ms_ -= step;
    if (elapsed_ms_ < 0) {
      if (!loop) {
        stop();
        return true;
      }
      elapsed_ms_ = play_time_ms_;
    }
  } else {
    throw_exception("NOT IMPLEMENTED");
  }
  // Before any play time is set there is no frame time: the first frame shows.
  const int index = frame_time_ms_ > 0 ? elapsed_ms_ / frame_time_ms_ : 0;
  // The elapsed time may equal the play time, which makes the index one too high: with 2 rows of 5
  // frames at 100 ms, 1000 ms gives index 10 and row 2. Holding the row to the last one keeps the
  // rectangle inside the image.
  const int row = std::min(index / columns_(), rows_() - 1);
  const int column = index % columns_();
  const int x = column * frame_.mWidth;
  const int y = row * frame_.mHeight;
  // Most small steps stay within one frame; answering false then spares the caller a redraw.
  if (x == frame_.mX && y == frame_.mY) return false;
  frame_.mX = x;
  frame_.mY = y;
  return true;
}

void AnimationSpot::draw(Kite::Graphics* g) {
  if (!image_) return;
  // Lets through a playing spot, or a stopped one that is not hidden; a spot never played is
  // neither.
  if (!playing_ && (!stopped_ || hidden_when_stopped_)) return;
  // Kept so that additive drawing does not carry over to whatever is drawn next with the same
  // graphics.
  const int mode = g->GetDrawMode();
  if (additive) g->SetDrawMode(Kite::Graphics::DRAWMODE_ADDITIVE);
  draw_frame_(g);
  if (additive) g->SetDrawMode(mode);
}

void AnimationSpot::draw_frame_(Kite::Graphics* g) {
  const math::Point2<int> at = position();
  const bool transformed = rotation != 0 || scale != 1.0f || fraction_x_ != 0 || fraction_y_ != 0;
  if (transformed && Kite::gApp && Kite::gApp->Is3DAccelerated()) {
    Kite::AffineTransform2D transform;
    // Scaling and turning come before the move, so that they do not change the distance to the
    // frame's centre on screen.
    transform.Scale(scale, scale);
    transform.Rotate(rotation);
    transform.Translate(at.x + frame_.mWidth * 0.5f, at.y + frame_.mHeight * 0.5f);
    g->DrawImageTransformPart(image_, transform, frame_, fraction_x_, fraction_y_);
    return;
  }
  if (scale != 1.0f) {
    // Without acceleration the scaled frame is centred on its normal place, and rotation and
    // fractions are dropped. At scale 0.5 a frame 40 wide starts 10 pixels further right and is 20
    // wide.
    const Kite::Rect dest(at.x + static_cast<int>(((1 - scale) * frame_.mWidth + 1) / 2),
                          at.y + static_cast<int>(((1 - scale) * frame_.mHeight + 1) / 2),
                          static_cast<int>(frame_.mWidth * scale + 0.5f),
                          static_cast<int>(frame_.mHeight * scale + 0.5f));
    g->DrawImageStretchedPart(image_, dest, frame_);
    return;
  }
  g->DrawImagePart(image_, at.x, at.y, frame_);
}

// Without a skin the spot stays as it was. It is only set up here, not started; the caller has to
// call play.
void load_animation_spot(AnimationSpot& spot, const std::string& key) {
  const Skin* skin = Skin::instance();
  if (!skin) return;
  spot.set_position(skin->position(key));
  spot.set_animation(skin->image(key));
  spot.set_play_time(skin->attribute_float(key, "play_time"));
  spot.loop = skin->attribute_bool(key, "loop");
  if (skin->attribute_bool(key, "additive")) spot.additive = true;
}

}  // namespace kite
}  // namespace dravo
