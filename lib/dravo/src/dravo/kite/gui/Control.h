#pragma once
// The base of every control of the GUI layer and the game: a handle that owns one framework
// widget (Control_Impl_), which draws it in the widget tree and forwards the framework's mouse
// callbacks to the virtual operations below. The GUI layer's own input path (events offered by
// the screen system, children before parents) reaches controls through `wants` and `handle`.
//
// A control owns its widget but not its children: each child belongs to its own owner, and a
// child that is destroyed leaves its parent. A control named by a skin path takes the skin's
// "position" and "dimensions" of that path.
//
//   Control panel(&screen.control(), "root/main_menu/panel");
//   panel.set_visible(false);
#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "dravo/kite/gui/Events.h"
#include "dravo/math/Dimensions2.h"
#include "dravo/math/Point2.h"

namespace Kite {
class Graphics;
class Widget;
}  // namespace Kite

namespace dravo {
namespace kite {

class Control_Impl_;

class Control {
 public:
  Control();
  explicit Control(const std::string& name);
  // Attached under the parent (borrowed; it must outlive this control or let it go first).
  Control(Control* parent, const std::string& name);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // The control shown as this one's tooltip; empty when none.
  virtual boost::shared_ptr<Control> tooltip() const { return tooltip_; }
  virtual EventResult wants(events::Event& event) { return false; }
  virtual EventResult handle(events::Event& event) { return false; }
  // The graphics is translated to the control's origin.
  virtual void draw(Kite::Graphics* g) {}
  virtual void on_child_added() {}
  // May change a new position or size before it is applied.
  virtual void adjust_position(math::Point2<int>& position) {}
  virtual void on_moved() {}
  virtual void adjust_size(math::Dimensions2<int>& size) {}
  virtual void on_resized() {}
  // The framework's mouse callbacks, positions relative to the control.
  virtual void on_mouse_move(int x, int y) {}
  virtual void on_mouse_enter() {}
  virtual void on_mouse_leave() {}
  virtual void on_select_press(int x, int y) {}
  virtual void on_select_release(int x, int y) {}
  virtual void on_open(int x, int y) {}
  virtual void on_context_press(int x, int y) {}
  virtual void on_context_release(int x, int y) {}
  virtual void on_context_open(int x, int y) {}

  // Moves the child here from its previous parent; its widget is drawn above the earlier ones.
  void add_child(Control& child);
  void detach();
  Control* parent() const { return parent_; }

  void set_visible(bool visible);
  void hide() { set_visible(false); }
  bool is_visible() const;
  void set_enabled(bool enabled);
  bool is_enabled() const;
  void set_hand_cursor(bool on);
  void request_redraw();
  // For a control that paints past its own box: the area (relative to the control, inside its
  // box or not) is drawn again.
  void request_redraw(const math::Point2<int>& at, const math::Dimensions2<int>& size);
  // While only this control's own drawing changes in the box at `at` (this control's
  // coordinates), what lies under it there is kept and put back instead of drawn again
  // (Kite::WidgetManager::KeepPictureUnder); for a screen's root control. Forgotten by
  // forget_picture_under and when the control leaves the window.
  void keep_picture_under(const math::Point2<int>& at, const math::Dimensions2<int>& size);
  void forget_picture_under();
  const std::string& name() const { return name_; }

  // Relative to the parent.
  math::Point2<int> position() const;
  // In application coordinates.
  math::Point2<int> absolute_position() const;
  math::Dimensions2<int> size() const;
  // The point (application coordinates) lies inside; right and bottom edges outside.
  bool contains(const math::Point2<int>& point) const;
  // Nothing happens when the position (after adjust_position) is the current one.
  void set_position(const math::Point2<int>& position);
  // Negative components become 0; nothing happens when the size (after adjust_size) is the
  // current one.
  void set_size(const math::Dimensions2<int>& size);
  // Draws the control and its children into g at (x, y), whatever the widget flags say; nothing
  // when the control is hidden.
  void draw_to(Kite::Graphics* g, int x, int y);

  void set_tooltip(const boost::shared_ptr<Control>& tooltip) { tooltip_ = tooltip; }

  Kite::Widget& widget();
  const Kite::Widget& widget() const;
  // The control that owns the widget; null for a widget of no control.
  static Control* from_widget(Kite::Widget* widget);

 private:
  std::unique_ptr<Control_Impl_> widget_;
  std::string name_;
  Control* parent_ = nullptr;
  boost::shared_ptr<Control> tooltip_;
};

// Controls whose drawing never takes input.
class BasicStatic : public Control {
 public:
  using Control::Control;
};

}  // namespace kite
}  // namespace dravo
