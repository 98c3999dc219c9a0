#pragma once
// The GUI layer's screen stack: pushes put a screen's widgets (dimmer, root control, push
// effect) into the widget manager and pops take them out; window messages become the GUI
// layer's events, offered to the controls of the widget tree (children before parents, the
// top-most first); a mouse that rests on a control shows its tooltip. When a modal screen goes
// up, the controls see the resting cursor again, so the ones under it lose the mouse.
//
// The widget manager and the resource manager are borrowed and must outlive the system. Events
// that arrive after a control requested a push or pop reach no control until the commands ran.
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <vector>

#include "dravo/kite/gui/Events.h"
#include "dravo/screens/ScreenSystem.h"

namespace Kite {
class ResourceManager;
class Widget;
class WidgetManager;
}  // namespace Kite

namespace dravo {
namespace kite {

class Control;

class ScreenSystem : public screens::ScreenSystem {
 public:
  ScreenSystem(Kite::WidgetManager* widgets, Kite::ResourceManager* resources);
  ~ScreenSystem() override;

  // One queued window message: keys, characters, mouse moves, buttons, wheel, hover.
  void on_window_message(uint32_t message, uintptr_t wparam, intptr_t lparam);
  // Offers the event to every visible, enabled control that wants it; the first that handled
  // it becomes its handler. Dropped while screen commands are queued.
  void dispatch_event(events::Event& event);

  Kite::WidgetManager* widget_manager() const { return widgets_; }
  Kite::ResourceManager* resource_manager() const { return resources_; }
  // Selects the application's cursor unless it is the current one.
  void set_cursor(int cursor_id);
  void switch_screen_mode(bool windowed, bool is_3d);
  bool is_3d_supported() const;

  int32_t modal_count() const { return modal_count_; }
  const Input& input() const { return input_; }
  const boost::shared_ptr<Control>& current_tooltip() const { return tooltip_; }
  // The tooltip shown goes; the next rest of the mouse may show one again.
  void hide_tooltip() { hide_tooltip_(); }

 protected:
  void on_push(screens::Screen& screen) override;
  void on_push_modal(screens::Screen& screen) override;
  void on_pop() override;
  // After a modal push, every control sees the cursor again where it rests.
  void on_update() override;

 private:
  void push_(screens::Screen& screen, bool modal);
  void collect_(Kite::Widget* widget, events::Event& event, std::vector<Control*>& collected);
  void hover_(int x, int y);
  void hide_tooltip_();
  bool inside_tooltip_(int x, int y) const;
  math::Point2<int> to_app_(int x, int y) const;

  Kite::WidgetManager* widgets_;
  Kite::ResourceManager* resources_;
  Input input_;
  boost::shared_ptr<Control> tooltip_;
  int32_t modal_count_ = 0;
  // A modal screen went up since the controls last saw the cursor: a button under it still
  // shows the mouse over it until they see it again.
  bool cursor_unseen_ = false;
};

}  // namespace kite
}  // namespace dravo
