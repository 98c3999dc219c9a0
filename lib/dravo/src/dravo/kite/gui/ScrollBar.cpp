/*
 * Draws a list's scroll bar and its arrow buttons from skin images and passes scrolling on to the
 * attached list. The constructor replaces the framework's two buttons with skinned ones, and
 * attach_list ties the bar to a list. A button press changes the bar's value, while scroll
 * notifications reach the list through SBListener. Mouse handlers let the framework's widget do
 * its work and swap the current image to match the state.
 */
#include "dravo/kite/gui/ScrollBar.h"

#include <exception>

#include "dravo/kite/gui/Skin.h"
#include "framework/app/ListWidget.h"
#include "framework/graphics/Graphics.h"

namespace dravo {
namespace kite {
namespace {

// Images read in order until the skin cannot give one: those after it stay null. True when
// every one was read.
bool read_images(const Skin* skin, const std::string& key, const char* const* names, Kite::Image** out, int count) {
  if (!skin) return false;
  try {
    for (int i = 0; i < count; ++i) out[i] = skin->image(key + names[i]);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace

void ScrollBar::SBListener::ScrollPosition(int id, double position) {
  // The bar is its own scroll listener's target, so notifications raised while no list is attached
  // are dropped here.
  if (bar_.list_) bar_.list_->ScrollPosition(id, position);
}

ScrollBar::ScrollBar(const std::string& key) : Kite::ScrollbarWidget(0, nullptr), listener_(new SBListener(*this)) {
  mScrollListener = listener_.get();
  const Skin* skin = Skin::instance();
  math::Dimensions2<int> size;
  if (skin) {
    size = skin->dimensions(key);
    if (skin->has_attribute(key + "/thumb", "dimensions")) thumb_length_ = skin->dimensions(key + "/thumb").height;
  }
  // The framework's buttons leave the widget tree before the resets let go of them. Their
  // replacements add themselves to the bar in their own constructor.
  RemoveWidget(mUpButton.get());
  RemoveWidget(mDownButton.get());
  mUpButton.reset(new ScrollBarButton(*this, 1, key + "/buttons/up"));
  mDownButton.reset(new ScrollBarButton(*this, 2, key + "/buttons/down"));
  mUpButton->SetDisabled(true);
  mDownButton->SetDisabled(true);
  ResizeScrollbar(0, 0, size.width, size.height);
  static const char* const kThumbs[] = {"/thumb_normal", "/thumb_active", "/thumb_selected"};
  Kite::Image* thumbs[3] = {};
  // The current thumb image is set only when all three were read; otherwise it starts null and
  // Draw paints a plain box.
  if (read_images(skin, key, kThumbs, thumbs, 3)) thumb_ = thumbs[0];
  thumb_normal_ = thumbs[0];
  thumb_active_ = thumbs[1];
  thumb_selected_ = thumbs[2];
  static const char* const kBackground[] = {"/background"};
  read_images(skin, key, kBackground, &background_, 1);
}

ScrollBar::~ScrollBar() { detach_(); }

// Undoes attach_list on both sides, so neither the list nor the bar keeps a pointer to the other.
// The destructor relies on this too.
void ScrollBar::detach_() {
  if (!list_) return;
  list_->RemoveWidget(this);
  list_->mScrollbar = nullptr;
  list_ = nullptr;
}

void ScrollBar::attach_list(Kite::ListWidget* list) {
  detach_();
  if (!list) return;
  // Places the bar against the list's right edge: a list 200 wide and a bar 16 wide give x = 184.
  // The bar keeps its own width and height.
  ResizeScrollbar(list->mWidth - mWidth, 0, mWidth, mHeight);
  SetMaxValue(list->GetLineCount());
  SetPageSize(list->mPageSize);
  list->mScrollbar = this;
  // Set after the range and page size, so a scroll notification raised by those calls does not
  // reach the list.
  list_ = list;
  list->AddWidget(this);
}

void ScrollBar::Draw(Kite::Graphics* g) {
  if (!background_) {
    Kite::ScrollbarWidget::Draw(g);
    return;
  }
  g->DrawImage(background_, 0, 0);
  const int position = GetThumbPosition();
  const int length = thumb_length_ >= 0 ? thumb_length_ : GetThumbSize();
  if (thumb_) {
    g->DrawImage(thumb_, 0, position);
  } else {
    DrawBox(g, 0, position, mWidth, length);
  }
}

bool ScrollBar::on_thumb_(int x, int y) {
  const int position = GetThumbPosition();
  // The lower end is excluded: position 20 and length 10 cover y from 20 to 29. Without a skin
  // length the -1 makes the range empty, so the result is false.
  return x >= 0 && x < mWidth && y >= position && y < position + thumb_length_;
}

void ScrollBar::show_thumb_(Kite::Image* image) {
  thumb_ = image;
  SetDirty();
}

void ScrollBar::Update() {
  Kite::ScrollbarWidget::Update();
  // Repeated at each update while the thumb is held, which overrides the normal or active image
  // that MouseMove sets during a drag.
  if (mPressedOnThumb && thumb_length_ >= 0) show_thumb_(thumb_selected_);
}

void ScrollBar::MouseLeave() {
  Kite::ScrollbarWidget::MouseLeave();
  show_thumb_(thumb_normal_);
}

void ScrollBar::MouseMove(int x, int y) {
  Kite::ScrollbarWidget::MouseMove(x, y);
  show_thumb_(on_thumb_(x, y) ? thumb_active_ : thumb_normal_);
}

void ScrollBar::MouseUp(int x, int y, int button, int clickCount) {
  Kite::ScrollbarWidget::MouseUp(x, y, button, clickCount);
  // The manager gives the point relative to the bar's place in its parent (the list).
  const Kite::Point absolute = GetAbsPos();
  // Adding the bar's place in the list and subtracting its absolute place gives a point relative
  // to the bar. For a bar at 184 in a list at 100, application x = 290 arrives as 106, and 106 +
  // 184 - 284 = 6.
  x += mX - absolute.mX;
  y += mY - absolute.mY;
  show_thumb_(on_thumb_(x, y) ? thumb_active_ : thumb_normal_);
}

void ScrollBarButton::BL::ButtonPress(int id) {
  ScrollBar& bar = button_.bar_;
  if (!bar.list()) return;
  const int direction = button_.direction_;
  // Directions 1 and 3 step back by one, 2 and 4 forward by one.
  if (direction == 1 || direction == 3) bar.SetValue(bar.mValue - 1);
  if (direction == 2 || direction == 4) bar.SetValue(bar.mValue + 1);
}

ScrollBarButton::ScrollBarButton(ScrollBar& bar, int direction, const std::string& key)
    : Kite::ScrollbuttonWidget(direction, nullptr, direction), bar_(bar), direction_(direction), listener_(*this) {
  // Set here because the listener member does not exist yet when the base constructor runs, which
  // is why that gets a null pointer.
  mButtonListener = &listener_;
  static const char* const kNames[] = {"/normal", "/active", "/selected"};
  Kite::Image* images[3] = {};
  if (read_images(Skin::instance(), key, kNames, images, 3)) current_ = images[0];
  normal_ = images[0];
  active_ = images[1];
  selected_ = images[2];
  bar.AddWidget(this);
}

void ScrollBarButton::show_(Kite::Image* image) {
  current_ = image;
  SetDirty();
}

void ScrollBarButton::Draw(Kite::Graphics* g) {
  if (current_) {
    g->DrawImage(current_, 0, 0);
  } else {
    Kite::ScrollbuttonWidget::Draw(g);
  }
}

void ScrollBarButton::MouseEnter() {
  Kite::ScrollbuttonWidget::MouseEnter();
  show_(active_);
}

void ScrollBarButton::MouseLeave() {
  Kite::ScrollbuttonWidget::MouseLeave();
  show_(normal_);
}

void ScrollBarButton::MouseDown(int x, int y, int button, int clickCount) {
  show_(selected_);
  Kite::ScrollbuttonWidget::MouseDown(x, y, button, clickCount);
}

void ScrollBarButton::MouseUp(int x, int y, int button, int clickCount) {
  Kite::ScrollbuttonWidget::MouseUp(x, y, button, clickCount);
  show_(active_);
}

}  // namespace kite
}  // namespace dravo
