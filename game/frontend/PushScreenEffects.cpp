/*
 * Plays three push transitions by drawing pictures of a screen instead of its live controls. In
 * each effect `start` resets the clock and takes the snapshots, `update` moves the progress on by
 * one fixed step, `draw` turns that progress into positions and alpha, and `end` frees the
 * snapshots. Since `draw` reads what `start` and `update` left behind and changes no progress
 * itself, it may run more than once per step. One effect slides the snapshot in, one cross-fades
 * from a picture of the old widgets, and one zooms into a borrowed image before fading.
 */
#include "game/frontend/PushScreenEffects.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "dravo/kite/Sounds.h"
#include "dravo/kite/gui/App.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetFlags.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/frontend/App.h"
#include "game/frontend/FadedDrawing.h"
#include "platform/base/Rand.h"

namespace dravo {
namespace vindels {
namespace {

constexpr int32_t kSideCount = 4;
// A share of the zoom's progress, not a time in seconds.
constexpr float kFadeStartsAt = 0.75f;
const char kArriveSound[] = "data/sounds/screen/modal_screen_arrive";

// Lets a shared_ptr count references to an effect that is a member of its screen; a normal deleter
// would free memory inside the screen. The handle must not be used after the screen is gone.
struct NoDelete {
  void operator()(kite::PushScreenEffect*) const {}
};

// Adds the step to a progress, capped at 1.
void advance(float& progress, float step) { progress = std::min(1.0f, progress + step); }

// Nearest whole number for values from 0 up: 533.3 gives 533 and 533.5 gives 534.
int rounded(float value) { return static_cast<int>(value + 0.5f); }

// The start of a part of `length` inside [0, total): shifted in, never cut.
int inside(int start, int length, int total) { return std::max(0, std::min(start, total - length)); }

}  // namespace

boost::shared_ptr<kite::PushScreenEffect> borrow_effect(kite::PushScreenEffect& effect) {
  return boost::shared_ptr<kite::PushScreenEffect>(&effect, NoDelete());
}

ArriveOutsidePushScreenEffect::ArriveOutsidePushScreenEffect(kite::BasicScreen& screen, const kite::App& app,
                                                             float duration, int32_t side)
    : PushScreenEffect(screen), app_(app), dt_(step_seconds(app)), duration_(duration), side_(side) {}

ArriveOutsidePushScreenEffect::~ArriveOutsidePushScreenEffect() = default;

void ArriveOutsidePushScreenEffect::start() {
  snapshot_ = kite::take_screen_snapshot(screen());
  const int w = snapshot_->mWidth;
  const int h = snapshot_->mHeight;
  // The top-left corner that centres the snapshot. In an 800x600 window a 400x300 snapshot gets
  // (200, 150); it then starts at x = -400 from the left or x = 400 from the right.
  target_ = math::Point2<int>(app_.mWidth / 2 - w / 2, app_.mHeight / 2 - h / 2);
  started_side_ = side_ == any_side ? crt::rand() % kSideCount : side_;
  switch (started_side_) {
    case from_left:
      start_ = math::Point2<int>(-w, target_.y);
      break;
    case from_right:
      start_ = math::Point2<int>(w, target_.y);
      break;
    case from_top:
      start_ = math::Point2<int>(target_.x, -h);
      break;
    case from_bottom:
      start_ = math::Point2<int>(target_.x, h);
      break;
    default:
      // Equal start and target keep the interpolation in `update` at one place.
      start_ = target_;
      break;
  }
  current_ = start_;
  elapsed_ = 0;
  kite::play_sound(kArriveSound);
}

// Not capped: the last update can carry the elapsed time beyond the duration, so `draw` caps it.
// The test keeps a duration of 0 from being divided by.
float ArriveOutsidePushScreenEffect::fraction_() const { return duration_ > 0 ? elapsed_ / duration_ : 1.0f; }

bool ArriveOutsidePushScreenEffect::update() {
  elapsed_ += dt_;
  // The last step leaves the position where it was, since the real screen takes over. From x =
  // -400 to 200 with a duration of 1 and steps of 0.25, the updates give -250, -100 and 50, and
  // the fourth answers false.
  if (elapsed_ >= duration_) return false;
  const float t = fraction_();
  current_.x = static_cast<int>(start_.x + (target_.x - start_.x) * t);
  current_.y = static_cast<int>(start_.y + (target_.y - start_.y) * t);
  return true;
}

void ArriveOutsidePushScreenEffect::draw(Kite::Graphics* g) {
  const float a = std::min(1.0f, fraction_());
  const Kite::Color color = g->GetColor();
  // The dimming covers the whole window and must come before the snapshot, or it would darken that
  // too. The caller's colour is put back right after the fill.
  g->SetColor(Kite::Color(0, 0, 0, alpha_of(screen().dim() * a)));
  g->FillRect(0, 0, app_.mWidth, app_.mHeight);
  g->SetColor(color);
  if (snapshot_) g->DrawImage(snapshot_.get(), current_.x, current_.y);
}

void ArriveOutsidePushScreenEffect::end() { snapshot_.reset(); }

// A speed of 0 marks a duration of 0 or less; `update` then takes a full step of 1 instead of
// dividing by the duration.
NonModalFaderPushScreenEffect::NonModalFaderPushScreenEffect(kite::BasicScreen& screen, const kite::App& app,
                                                             float duration)
    : PushScreenEffect(screen), app_(app), speed_(duration > 0 ? 1.0f / duration : 0.0f), dt_(step_seconds(app)) {}

NonModalFaderPushScreenEffect::~NonModalFaderPushScreenEffect() = default;

void NonModalFaderPushScreenEffect::start() {
  progress_ = 0;
  snapshot_ = kite::take_screen_snapshot(screen());
  capture_old_picture_();
}

// Draws the top-level widgets into an offscreen picture the size of the window, changing their
// flags and visibility for that one drawing and restoring them afterwards. Without a widget
// manager the picture stays as cleared.
void NonModalFaderPushScreenEffect::capture_old_picture_() {
  std::unique_ptr<Kite::MemoryImage> picture(new Kite::MemoryImage());
  picture->Create(app_.mWidth, app_.mHeight);
  picture->Clear();
  Kite::WidgetManager* widgets = screen().screen_system().widget_manager();
  if (widgets) {
    // The covered screens' drawing is switched off by their flag mods; the effect's own control
    // would draw this effect into its own picture.
    const Kite::Widget* own = &screen().push_effect_control().widget();
    std::vector<std::pair<Kite::Widget*, Kite::FlagsMod>> lifted;
    std::vector<Kite::Widget*> hidden;
    for (Kite::Widget* w : widgets->mWidgets) {
      if (w == own) {
        // Only a widget that was visible is noted, so the restore below can't reveal one that was
        // hidden before.
        if (w->mVisible) hidden.push_back(w);
        w->mVisible = false;
        continue;
      }
      // The whole flags mod is saved, because the next line clears one bit and the widget may not
      // have had that bit set.
      lifted.emplace_back(w, w->mWidgetFlagsMod);
      w->mWidgetFlagsMod.mRemoveFlags &= ~Kite::WIDGETFLAGS_DRAW;
    }
    {
      Kite::Graphics g(picture.get());
      widgets->DrawWidgetsTo(&g);
    }
    for (const auto& entry : lifted) entry.first->mWidgetFlagsMod = entry.second;
    for (Kite::Widget* w : hidden) w->mVisible = true;
  }
  kite::drop_pixels_once_textured(*picture);
  old_picture_ = std::move(picture);
}

bool NonModalFaderPushScreenEffect::update() {
  // Tested before advancing, so that progress 1 still answers true once and the new screen gets a
  // frame at full strength before the effect ends.
  if (progress_ >= 1) return false;
  advance(progress_, speed_ > 0 ? dt_ * speed_ : 1.0f);
  return true;
}

void NonModalFaderPushScreenEffect::draw(Kite::Graphics* g) {
  // The old picture stays opaque underneath while the snapshot gains alpha over it; fading both
  // would let the background through midway.
  if (old_picture_) g->DrawImage(old_picture_.get(), 0, 0);
  if (snapshot_) draw_faded(g, snapshot_.get(), 0, 0, alpha_of(progress_));
}

void NonModalFaderPushScreenEffect::end() {
  snapshot_.reset();
  old_picture_.reset();
}

AdventureStartLevelPushScreenEffect::AdventureStartLevelPushScreenEffect(kite::BasicScreen& screen,
                                                                         const kite::App& app)
    : PushScreenEffect(screen), app_(app), dt_(step_seconds(app)) {}

AdventureStartLevelPushScreenEffect::~AdventureStartLevelPushScreenEffect() = default;

void AdventureStartLevelPushScreenEffect::start() {
  zoom_progress_ = 0;
  fade_progress_ = 0;
  snapshot_ = kite::take_screen_snapshot(screen());
}

bool AdventureStartLevelPushScreenEffect::update() {
  if (fade_progress_ >= 1) return false;
  // Zoom and fade overlap: the fade takes its first step in the same update that brings the zoom
  // to 0.75, and both run on until the zoom is done. At the default speeds that is about 0.56 s of
  // zoom alone and 1.3 s in all.
  if (zoom_progress_ < 1) advance(zoom_progress_, dt_ * zoom_speed_);
  if (zoom_progress_ >= kFadeStartsAt) advance(fade_progress_, dt_ * fade_speed_);
  return true;
}

// Works in two moves: a window-sized view slides from the origin until it is centred on the focus,
// then shrinks around the focus by the magnification. With an 800x600 window, origin (0, 0), focus
// (600, 400), zoom 2 and progress 1, the view's corner is (200, 100), the size 400x300 and the
// result (400, 250), which has the focus at its centre.
void AdventureStartLevelPushScreenEffect::visible_part(int& x, int& y, int& width, int& height) const {
  const float w = static_cast<float>(app_.mWidth);
  const float h = static_cast<float>(app_.mHeight);
  const float p = zoom_progress_;
  const float scale = 1 + (zoom_ - 1) * p;
  width = rounded(w / scale);
  height = rounded(h / scale);
  const float cx = origin_.x + (focus_.x - w / 2 - origin_.x) * p;
  const float cy = origin_.y + (focus_.y - h / 2 - origin_.y) * p;
  // The share of the window's width that the magnification cuts off. Moving the corner by this
  // share of its distance to the focus keeps the focus at the same relative place in the view; the
  // height shrinks by the same scale, so it serves for y as well.
  const float f = 1 - width / w;
  x = rounded(cx + (focus_.x - cx) * f);
  y = rounded(cy + (focus_.y - cy) * f);
  if (!source_) return;
  // In a source 1000 wide, a part of width 400 starting at 700 is moved to 600. A part wider than
  // the source starts at 0.
  x = inside(x, width, source_->mWidth);
  y = inside(y, height, source_->mHeight);
}

void AdventureStartLevelPushScreenEffect::draw(Kite::Graphics* g) {
  // Without a source the fade is skipped too, though `update` still runs through its full time.
  if (!source_) return;
  int x = 0, y = 0, width = 0, height = 0;
  visible_part(x, y, width, height);
  g->DrawImageStretchedPart(source_, Kite::Rect(0, 0, app_.mWidth, app_.mHeight), Kite::Rect(x, y, width, height));
  if (fade_progress_ > 0 && snapshot_) draw_faded(g, snapshot_.get(), 0, 0, alpha_of(fade_progress_));
}

// The source image is borrowed and stays set for the next start.
void AdventureStartLevelPushScreenEffect::end() { snapshot_.reset(); }

}  // namespace vindels
}  // namespace dravo
