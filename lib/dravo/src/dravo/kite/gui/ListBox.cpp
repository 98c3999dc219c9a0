/*
 * Connects the framework's list widget to callbacks, a skin and a scroll bar made on demand. The
 * framework reports clicks by widget id to one listener shared by all boxes, which looks the box
 * up in a registry and calls its virtual handlers. Adding or removing lines goes through this
 * class's own methods, because they recheck whether the bar is needed.
 */
#include "dravo/kite/gui/ListBox.h"

#include "dravo/kite/gui/ScrollBar.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/SkinnedWidgets.h"
#include "dravo/kite/gui/WidgetRegistry.h"
#include "framework/app/WidgetContainer.h"
#include "framework/graphics/Graphics.h"

namespace dravo {
namespace kite {
namespace impl {

class LBListener : public Kite::ListListener {
 public:
  void ListLineClicked(int id, int line, int clickCount) override {
    ListBox* box = ListBox::find(id);
    // An id that is no longer registered, or not yet, is ignored.
    if (!box) return;
    if (clickCount == 1) box->on_click(line);
    if (clickCount == 2) box->on_double_click(line);
  }
  void ListHighlightChanged(int id, int oldIndex, int newIndex) override {
    if (ListBox* box = ListBox::find(id)) box->on_highlight_changed(oldIndex, newIndex);
  }
};

}  // namespace impl

namespace {

struct ListBoxes {
  WidgetRegistry<ListBox> registry;
  impl::LBListener listener;
};

// Built at first use, so the registry and listener exist before the first box passes the listener
// to its base class.
ListBoxes& list_boxes() {
  static ListBoxes boxes;
  return boxes;
}

// These numbers are the colour indexes handed to SetColor, so they must keep matching the list
// widget's own order.
enum ListColor { kBackground = 0, kOutline = 1, kText = 2, kHighlight = 3, kSelection = 4, kSelectedText = 5 };

}  // namespace

ListBox::ListBox(Kite::WidgetContainer& container, const std::string& key)
    : Kite::ListWidget(list_boxes().registry.take_id(), nullptr, &list_boxes().listener),
      key_(key),
      container_(container) {
  // The skin first: an unknown font throws before the box is registered anywhere.
  apply_skin_(key);
  // Entered last, so events reach the box only once its skin is applied.
  list_boxes().registry.enter(mId, this);
}

// Leaves the registry first, so that find no longer returns a box being taken apart. The bar is
// released while the list it was attached to still exists.
ListBox::~ListBox() {
  list_boxes().registry.leave(mId);
  container_.RemoveWidget(this);
  scroll_bar_.reset();
  on_click_.clear();
  on_double_click_.clear();
}

ListBox* ListBox::find(int32_t id) { return list_boxes().registry.find(id); }

void ListBox::apply_skin_(const std::string& key) {
  const Skin* skin = Skin::instance();
  if (skin) {
    mFont = skin->font(key + "/font");
    place_from_skin(*this, *skin, key);
    background_ = skin->find_image(key + "/background");
    // Both stay transparent over a background image, since Draw paints the image before the base
    // class paints the list; only without an image do the skin's colours replace them.
    SetColor(kBackground, Kite::Color(0, 0, 0, 0));
    SetColor(kOutline, Kite::Color(0, 0, 0, 0));
    if (!background_) {
      skin_color(*this, *skin, key + "/background", kBackground);
      skin_color(*this, *skin, key + "/border", kOutline);
    }
    skin_color(*this, *skin, key + "/text", kText);
    skin_color(*this, *skin, key + "/hilite", kHighlight);
    skin_color(*this, *skin, key + "/select", kSelection);
    skin_color(*this, *skin, key + "/select_text", kSelectedText);
  }
  // Reached without a skin too, so the box joins the container either way and the destructor can
  // remove it.
  container_.AddWidget(this);
}

void ListBox::on_click(int index) {
  SetDirty();
  SetSelection(index);
  if (on_click_) on_click_(index);
}

void ListBox::on_double_click(int index) {
  if (on_double_click_) on_double_click_(index);
}

void ListBox::on_highlight_changed(int old_index, int new_index) { SetDirty(); }

boost::shared_ptr<ScrollBar> ListBox::create_scroll_bar() {
  return boost::shared_ptr<ScrollBar>(new ScrollBar(key_ + "/scrollbar"));
}

void ListBox::add_line(const std::string& text) {
  AddLine(text, false);
  update_scroll_bar_();
}

void ListBox::remove_line(int index) {
  RemoveLine(index);
  update_scroll_bar_();
  const int count = GetLineCount();
  // With three lines and the last selected, index 2, removing one leaves a count of 2 and the
  // selection moves to 1.
  if (count == 0) {
    mSelectIdx = -1;
  } else if (mSelectIdx >= count) {
    mSelectIdx = count - 1;
  }
}

void ListBox::remove_all() {
  RemoveAll();
  update_scroll_bar_();
}

void ListBox::update_scroll_bar_() {
  if (GetTotalHeight() > mHeight) {
    // An existing bar is kept, so adding more lines does not build and attach a new one each time.
    if (scroll_bar_) return;
    scroll_bar_ = create_scroll_bar();
    scroll_bar_->attach_list(this);
  } else {
    scroll_bar_.reset();
  }
}

void ListBox::Draw(Kite::Graphics* g) {
  if (background_) g->DrawImage(background_, 0, 0);
  Kite::ListWidget::Draw(g);
}

void ListBox::MouseLeave() {
  Kite::ListWidget::MouseLeave();
  SetDirty();
}

}  // namespace kite
}  // namespace dravo
