/*
 * Plays a queue of logos through a fade-in, hold and fade-out cycle. Update and draw take turns:
 * update counts the phase timer down only after a draw, and draw paints the front logo and then
 * moves to the next phase when the timer has run out. Both work on the same timer, phase and
 * queue. A cancel control covering select and key presses empties the queue early.
 */
#include "dravo/kite/gui/LogoFaderScreen.h"

#include "dravo/kite/gui/Skin.h"
#include "framework/app/FlashWidget.h"
#include "framework/app/KiteAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

namespace dravo {
namespace kite {
namespace {

// The real window's size when the application exists, otherwise the skin's screen size.
math::Dimensions2<int> window_size() {
  if (Kite::gApp) return math::Dimensions2<int>(Kite::gApp->mWidth, Kite::gApp->mHeight);
  return Skin::screen_size();
}

// A window-sized image of opaque black.
std::unique_ptr<Kite::MemoryImage> black_canvas() {
  const math::Dimensions2<int> size = window_size();
  std::unique_ptr<Kite::MemoryImage> image(new Kite::MemoryImage());
  image->Create(size.width, size.height);
  image->Clear();
  Kite::Graphics g(image.get());
  g.SetColor(Kite::Color::Black);
  g.FillRect(0, 0, size.width, size.height);
  return image;
}

// Straight onto the destination image, whatever the context's translation.
void blit_whole(Kite::Graphics* g, Kite::Image* image, float alpha) {
  Kite::Image* dest = g->GetDestImage();
  if (!dest || !image) return;
  // Adding a half rounds to the nearest step: alpha 0.5 gives 128 of 255.
  const Kite::Color color(255, 255, 255, static_cast<int32_t>(alpha * 255 + 0.5f));
  dest->Blit(image, 0, 0, Kite::Rect(0, 0, image->mWidth, image->mHeight), color, Kite::Graphics::DRAWMODE_NORMAL);
}

}  // namespace

void ImageLogoFaderObject::draw(Kite::Graphics* g, float alpha) { blit_whole(g, image_.get(), alpha); }

class FlashLogoFaderObject::Impl {
 public:
  // Fades the movie: the black canvas over it at 1 - alpha.
  class Fader : public Kite::Widget {
   public:
    Fader() : canvas(black_canvas().release()) {}
    // The canvas fades against the logo: at alpha 0 it covers the movie in full black, at 1 it is
    // fully transparent.
    void Draw(Kite::Graphics* g) override { blit_whole(g, canvas.get(), 1 - alpha); }
    float alpha = 0;
    boost::shared_ptr<Kite::MemoryImage> canvas;
  };

  Impl() : flash(0, nullptr) {}

  Kite::FlashWidget flash;
  Fader fader;
};

FlashLogoFaderObject::FlashLogoFaderObject(const std::string& movie_path) : impl_(new Impl()) {
  const math::Dimensions2<int> size = window_size();
  impl_->flash.Resize(0, 0, size.width, size.height);
  loaded_ = impl_->flash.LoadMovie(movie_path);
  impl_->fader.Resize(0, 0, size.width, size.height);
  impl_->flash.AddWidget(&impl_->fader);
}

// The fader member is destroyed before the flash member, so it is detached here; otherwise the
// flash widget would still hold a destroyed child.
FlashLogoFaderObject::~FlashLogoFaderObject() { impl_->flash.RemoveWidget(&impl_->fader); }

void FlashLogoFaderObject::draw(Kite::Graphics* g, float alpha) {
  impl_->fader.alpha = alpha;
  impl_->flash.Draw(g);
  impl_->fader.Draw(g);
}

EventResult CancelControl::wants(events::Event& event) {
  return dynamic_cast<SelectPressEvent*>(&event) != nullptr || dynamic_cast<KeyPressEvent*>(&event) != nullptr;
}

// Returning false leaves the press unhandled, so it is not consumed by the cancel.
EventResult CancelControl::handle(events::Event& event) {
  if (cancel_) cancel_();
  return false;
}

LogoFaderScreen::LogoFaderScreen(ScreenSystem& system) : BasicScreen(system, "") {
  make_background_();
  cancel_control_.reset(new CancelControl(&control(), [this] { cancel(); }));
  control().set_position(math::Point2<int>(0, 0));
  control().set_size(window_size());
}

// Defined here, where MemoryImage is a complete type, because the header only declares it and the
// unique_ptr must delete it.
LogoFaderScreen::~LogoFaderScreen() = default;

void LogoFaderScreen::make_background_() { background_ = black_canvas(); }

void LogoFaderScreen::cancel() {
  logos_.clear();
  if (done_) done_();
}

void LogoFaderScreen::update() {
  BasicScreen::update();
  if (logos_.empty()) {
    if (done_) done_();
    return;
  }
  // Without a draw since the last step the timer stands still, so updates that are never shown
  // cost no fade time. The flag starts true to let the first update begin.
  if (!drawn_) return;
  drawn_ = false;
  if (phase_ == kIdle) {
    phase_ = kFadingIn;
    timer_ = fade_time_;
  }
  timer_ -= time_step_;
  control().request_redraw();
}

void LogoFaderScreen::draw(Kite::Graphics* g) {
  drawn_ = true;
  g->DrawImage(background_.get(), 0, 0);
  if (phase_ == kIdle || logos_.empty()) return;
  // The share of the fade already done: with 2 s and one step of 0.032 s taken, 0.032 / 2 = 0.016.
  const float faded = (fade_time_ - timer_) / fade_time_;
  float alpha = 1;
  if (phase_ == kFadingIn) alpha = faded;
  if (phase_ == kFadingOut) alpha = 1 - faded;
  // The last step can overshoot: after 63 steps of 0.032 s the timer is at about -0.016, which
  // gives 1.008. A fade-out then falls below 0 and the logo is not drawn.
  if (alpha > 1) alpha = 1;
  if (alpha > 0) logos_.front()->draw(g, alpha);
  advance_();
}

void LogoFaderScreen::advance_() {
  // Runs after the logo is painted, so the last step of a phase is still shown before the next
  // phase sets its own time.
  if (logos_.empty() || timer_ > 0) return;
  switch (phase_) {
    case kFadingIn:
      phase_ = kHolding;
      timer_ = hold_time_;
      break;
    case kHolding:
      phase_ = kFadingOut;
      timer_ = fade_time_;
      break;
    case kFadingOut:
      logos_.pop_front();
      if (!logos_.empty()) {
        phase_ = kFadingIn;
        timer_ = fade_time_;
      } else {
        phase_ = kIdle;
        // Called from within draw here; later updates find the queue empty and call it again.
        if (done_) done_();
      }
      break;
    default:
      break;
  }
}

}  // namespace kite
}  // namespace dravo
