#pragma once
// The framework's list widget skinned from a skin key "K": font "K/font" (required: Skin::font
// throws without it), position and size of K, background image "K/background" (else the
// colours of "K/background" and "K/border"), and the colours of "K/text", "K/hilite",
// "K/select" and "K/select_text". A scroll bar ("K/scrollbar") appears at its right edge while
// the lines do not fit and goes when they fit again. A single click selects a line and calls
// the click function, a double click calls the double-click function; other click counts do
// nothing. It adds itself to the container it is given and leaves it when destroyed, so the
// container must outlive it.
//
//   ListBox users(screen.control().widget(), "root/select_user/list_box");
//   users.add_line("Ann");
//   users.set_on_click([&](int line) { select(line); });
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <string>

#include "framework/app/ListWidget.h"

namespace Kite {
class Image;
class WidgetContainer;
}  // namespace Kite

namespace dravo {
namespace kite {

class ScrollBar;

class ListBox : public Kite::ListWidget {
 public:
  ListBox(Kite::WidgetContainer& container, const std::string& key);
  ~ListBox() override;

  virtual void on_click(int index);
  virtual void on_double_click(int index);
  virtual void on_highlight_changed(int old_index, int new_index);
  // A new bar for "K/scrollbar".
  virtual boost::shared_ptr<ScrollBar> create_scroll_bar();

  void add_line(const std::string& text);
  // Keeps the selection on a line: past the end it moves to the last line, -1 when none is left.
  void remove_line(int index);
  // The selection stays as it was.
  void remove_all();
  int selected_index() const { return mSelectIdx; }
  void set_selected_index(int index) { SetSelection(index); }
  std::string line_text(int index) { return GetLineText(index); }
  const std::string& skin_path() const { return key_; }
  void set_on_click(const boost::function<void(int)>& on_click) { on_click_ = on_click; }
  void set_on_double_click(const boost::function<void(int)>& on_double_click) { on_double_click_ = on_double_click; }
  // None while the lines fit.
  ScrollBar* scroll_bar() const { return scroll_bar_.get(); }
  Kite::Image* background() const { return background_; }
  int32_t id() const { return mId; }
  static ListBox* find(int32_t id);

  void Draw(Kite::Graphics* g) override;
  void MouseLeave() override;

 private:
  void apply_skin_(const std::string& key);
  void update_scroll_bar_();

  std::string key_;
  Kite::Image* background_ = nullptr;  // borrowed from the skin
  boost::function<void(int)> on_double_click_;
  boost::function<void(int)> on_click_;
  Kite::WidgetContainer& container_;
  boost::shared_ptr<ScrollBar> scroll_bar_;
};

}  // namespace kite
}  // namespace dravo
