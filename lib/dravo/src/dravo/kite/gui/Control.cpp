/*
 * Connects controls to the framework's widget tree. Each control owns a Control_Impl_ widget that
 * refers back to it: geometry, visibility and the child list live in the widget, while drawing and
 * mouse callbacks come through the widget to the control's virtual methods. The parent link exists
 * twice, as parent_ here and as mParent in the widget, so code that moves a control must change
 * both. Position and size changes pass an adjust hook first and are reported by another hook
 * afterwards.
 */
#include "dravo/kite/gui/Control.h"

#include "dravo/kite/gui/DispatchGuard.h"
#include "dravo/kite/gui/Skin.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"

namespace dravo {
namespace kite {

// The widget of a control: draws through it and forwards the framework's mouse callbacks.
class Control_Impl_ : public Kite::Widget {
 public:
  // Screens, dimmers and balloons let what lies under them show through: a control in the
  // widget manager's own list that asks to be drawn again has what it covers drawn first,
  // or its see-through pixels would fall on its own last picture.
  explicit Control_Impl_(Control& owner) : owner_(owner) { mHasAlpha = true; }
  // Covers a widget that was put straight into a framework container: its control has no parent_,
  // so detach does nothing for it.
  ~Control_Impl_() override {
    if (mParent) mParent->RemoveWidget(this);
  }
  Control& owner() const { return owner_; }

  void Draw(Kite::Graphics* g) override { owner_.draw(g); }
  void MouseEnter() override { owner_.on_mouse_enter(); }
  void MouseLeave() override { owner_.on_mouse_leave(); }
  void MouseMove(int x, int y) override { owner_.on_mouse_move(x, y); }
  // The second press of a double click arrives with clicks 2 and calls the open operation, not the
  // press one.
  void MouseDown(int x, int y, int button, int clicks) override {
    if (button == 0 && clicks == 1) owner_.on_select_press(x, y);
    if (button == 0 && clicks == 2) owner_.on_open(x, y);
    if (button == 1 && clicks == 1) owner_.on_context_press(x, y);
    if (button == 1 && clicks == 2) owner_.on_context_open(x, y);
  }
  void MouseUp(int x, int y, int button, int clicks) override {
    if (button == 0 && clicks == 1) owner_.on_select_release(x, y);
    if (button == 1 && clicks == 1) owner_.on_context_release(x, y);
  }

 private:
  Control& owner_;
};

Control::Control() : widget_(new Control_Impl_(*this)) {}

Control::Control(const std::string& name) : widget_(new Control_Impl_(*this)), name_(name) {
  if (name_.empty()) return;
  if (const Skin* skin = Skin::instance()) {
    // Virtual calls in a constructor stop at Control, so the adjust, moved and resized hooks of a
    // derived class do not run for the skin's placement.
    set_position(skin->position(name_));
    set_size(skin->dimensions(name_));
  }
}

Control::Control(Control* parent, const std::string& name) : Control(name) {
  if (parent) parent->add_child(*this);
}

Control::~Control() {
  // Done first, so that a running dispatch no longer holds this control while it is taken apart.
  forget_in_dispatch(this);
  detach();
  // The children belong to their own owners: they are let go, not deleted.
  while (!widget_->mWidgets.empty()) {
    Kite::Widget* child = widget_->mWidgets.front();
    // A child that kept its parent_ would later try to detach from a destroyed control.
    if (Control* control = from_widget(child)) control->parent_ = nullptr;
    widget_->RemoveWidget(child);
  }
  widget_.reset();
}

void Control::add_child(Control& child) {
  if (child.parent_) child.parent_->widget_->RemoveWidget(child.widget_.get());
  widget_->AddWidget(child.widget_.get());
  child.parent_ = this;
  on_child_added();
}

void Control::detach() {
  if (!parent_) return;
  parent_->widget_->RemoveWidget(widget_.get());
  parent_ = nullptr;
}

void Control::set_visible(bool visible) { widget_->SetVisible(visible); }
bool Control::is_visible() const { return widget_->mVisible; }
void Control::set_enabled(bool enabled) { widget_->SetDisabled(!enabled); }
bool Control::is_enabled() const { return !widget_->mDisabled; }
void Control::set_hand_cursor(bool on) { widget_->mDoFinger = on; }
void Control::request_redraw() { widget_->SetDirtyFor(widget_.get()); }

void Control::request_redraw(const math::Point2<int>& at, const math::Dimensions2<int>& size) {
  widget_->SetDirtyArea(Kite::Rect(at.x, at.y, size.width, size.height));
}

void Control::keep_picture_under(const math::Point2<int>& at, const math::Dimensions2<int>& size) {
  if (!widget_->mWidgetManager) return;
  // The manager is given absolute coordinates: with the origin at (100, 50), a box at (10, 5)
  // becomes (110, 55).
  const Kite::Point origin = widget_->GetAbsPos();
  widget_->mWidgetManager->KeepPictureUnder(widget_.get(),
                                            Kite::Rect(origin.mX + at.x, origin.mY + at.y, size.width, size.height));
}

void Control::forget_picture_under() {
  if (widget_->mWidgetManager) widget_->mWidgetManager->ForgetPictureUnder(widget_.get());
}

math::Point2<int> Control::position() const { return math::Point2<int>(widget_->mX, widget_->mY); }

math::Point2<int> Control::absolute_position() const {
  const Kite::Point p = widget_->GetAbsPos();
  return math::Point2<int>(p.mX, p.mY);
}

math::Dimensions2<int> Control::size() const { return math::Dimensions2<int>(widget_->mWidth, widget_->mHeight); }

bool Control::contains(const math::Point2<int>& point) const {
  const math::Point2<int> a = absolute_position();
  // At x 10 with width 20 the columns 10 to 29 are inside and 30 is not, so controls side by side
  // do not share a point; an empty box contains nothing.
  return a.x <= point.x && point.x < a.x + widget_->mWidth && a.y <= point.y && point.y < a.y + widget_->mHeight;
}

void Control::set_position(const math::Point2<int>& position) {
  if (position == this->position()) return;
  math::Point2<int> adjusted = position;
  adjust_position(adjusted);
  // The hook may have put the position back to the current one; then there is no move to report.
  if (adjusted == this->position()) return;
  widget_->Move(adjusted.x, adjusted.y);
  on_moved();
}

void Control::set_size(const math::Dimensions2<int>& size) {
  // Clamped before adjust_size sees it: (-5, 20) becomes (0, 20).
  math::Dimensions2<int> d(size.width < 0 ? 0 : size.width, size.height < 0 ? 0 : size.height);
  if (d == this->size()) return;
  adjust_size(d);
  if (d == this->size()) return;
  widget_->Resize(widget_->mX, widget_->mY, d.width, d.height);
  on_resized();
}

void Control::draw_to(Kite::Graphics* g, int x, int y) {
  if (!widget_->mVisible) return;
  Kite::ModalFlags flags;
  // Outside a widget manager there are no modal flags to ask for, so drawing and clipping are
  // turned on by hand.
  if (widget_->mWidgetManager) {
    widget_->mWidgetManager->GetModalFlags(&flags);
  } else {
    flags.mOverFlags = flags.mUnderFlags = Kite::WIDGETFLAGS_DRAW | Kite::WIDGETFLAGS_CLIP;
  }
  // The control's own flag changes could switch drawing off, so DRAW is forced on for this call
  // and the saved set is put back at the end.
  const Kite::FlagsMod saved_mod = widget_->mWidgetFlagsMod;
  widget_->mWidgetFlagsMod.mAddFlags |= Kite::WIDGETFLAGS_DRAW;
  widget_->mWidgetFlagsMod.mRemoveFlags &= ~Kite::WIDGETFLAGS_DRAW;
  const float saved_x = g->mTransX;
  const float saved_y = g->mTransY;
  const bool saved_fast = g->GetFastStretching();
  // A clipping widget narrows the context's clip; the caller's clip comes back afterwards.
  const Kite::Rect saved_clip = g->mClipRect;
  // Set, not added: (x, y) replaces the caller's translation for this call.
  g->mTransX = static_cast<float>(x);
  g->mTransY = static_cast<float>(y);
  widget_->DrawAll(&flags, g);
  g->mTransX = saved_x;
  g->mTransY = saved_y;
  g->SetFastStretching(saved_fast);
  g->mClipRect = saved_clip;
  widget_->mWidgetFlagsMod = saved_mod;
}

Kite::Widget& Control::widget() { return *widget_; }
const Kite::Widget& Control::widget() const { return *widget_; }

// The cast fails for a widget of another class and for null, and both give null.
Control* Control::from_widget(Kite::Widget* widget) {
  const auto* impl = dynamic_cast<Control_Impl_*>(widget);
  return impl ? &impl->owner() : nullptr;
}

}  // namespace kite
}  // namespace dravo
