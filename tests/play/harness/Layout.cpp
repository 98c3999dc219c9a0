/*
 * Turns the live widget tree of a running game into flat lists of boxes, names and mouse roles,
 * with the texts drawn for them and one picture of the whole. take_layout drives it: Walk goes
 * down the tree depth first, later passes correct roles and number names, and then everything is
 * drawn once with the marks watching, so that a text can be matched to the item that drew it.
 * Parents are kept as indexes into the same list, so a list must not be reordered or thinned once
 * it is walked. Each matched text is drawn again by itself to measure its ink.
 */
#include "Layout.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <typeinfo>

#include "dravo/kite/gui/BasicButton.h"
#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/ListBox.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/Tooltip.h"
#include "framework/app/ButtonWidget.h"
#include "framework/app/EditWidget.h"
#include "framework/app/ListWidget.h"
#include "framework/app/ScrollbarWidget.h"
#include "framework/app/Slider.h"
#include "framework/app/TextAreaWidget.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/frontend/App.h"
#include "game/view/BoardControl.h"
#include "game/view/FindPairsControl.h"
#include "game/view/GatheredVindelsControl.h"
#include "game/view/PuzzleSampleControl.h"
#include "game/view/RemoveSpecCellsProgressControl.h"

namespace play {

using dravo::kite::Control;

namespace {

// The class of an object, without its namespaces ("StringButton", "BouquetsControl::Buyer").
template <class T>
std::string class_name(const T& object) {
  // The demangled name comes from malloc and is freed here; if demangling fails, the mangled name
  // stands in. Each listed prefix is erased wherever it occurs, so
  // "dravo::vindels::BouquetsControl::Buyer" becomes "BouquetsControl::Buyer" and keeps its outer
  // class.
  const char* mangled = typeid(object).name();
  int status = 0;
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && plain ? plain : mangled;
  std::free(plain);
  // The namespaces end at the last "::" before a capital-led class part.
  for (const char* space : {"dravo::vindels::", "dravo::kite::", "Kite::", "(anonymous namespace)::"})
    for (size_t at; (at = name.find(space)) != std::string::npos;) name.erase(at, std::string(space).size());
  return name;
}

// Asked only of widgets without a Control, where the class is the one sign that they take the
// mouse. A kind missing from this list counts as taking nothing, and no press is aimed at it.
bool is_framework_input(const Kite::Widget& w) {
  return dynamic_cast<const Kite::ButtonWidget*>(&w) || dynamic_cast<const Kite::EditWidget*>(&w) ||
         dynamic_cast<const Kite::ListWidget*>(&w) || dynamic_cast<const Kite::ScrollbarWidget*>(&w) ||
         dynamic_cast<const Kite::Slider*>(&w) || dynamic_cast<const Kite::TextAreaWidget*>(&w);
}

// The first match wins, so the order matters: roots, buttons and fields are known by their class,
// and only what is left is asked whether it wants a press.
Takes takes_of(Kite::Widget& widget, Control* control, dravo::kite::ScreenSystem& screens) {
  if (!control) return is_framework_input(widget) ? Takes::widget : Takes::nothing;
  if (dynamic_cast<dravo::kite::ScreenControl*>(control)) return Takes::root;
  if (dynamic_cast<dravo::kite::BasicButton*>(control)) return Takes::button;
  if (dynamic_cast<dravo::vindels::BoardControl*>(control) || dynamic_cast<dravo::vindels::FindPairsControl*>(control))
    return Takes::field;
  dravo::kite::SelectPressEvent press(screens.input());
  return control->wants(press) ? Takes::presses : Takes::nothing;
}

// The sample and the gathered vindels are goals whatever the level's kind; the progress column is
// one for "clear_web" but not for "puzzle".
bool is_goal(const Control* control, const std::string& level_kind) {
  if (dynamic_cast<const dravo::vindels::PuzzleSampleControl*>(control) ||
      dynamic_cast<const dravo::vindels::GatheredVindelsControl*>(control))
    return true;
  // The progress column is the goal of the levels that clear cells; elsewhere it only fills.
  const bool clears = level_kind == "clear_web" || level_kind == "clear_weed" || level_kind == "fairy";
  return clears && dynamic_cast<const dravo::vindels::RemoveSpecCellsProgressControl*>(control);
}

class Walk {
 public:
  // The layout and the screen system are held by reference and must outlive the walk. The level's
  // kind is copied, because a caller may pass a literal whose temporary string ends with the
  // constructor call.
  Walk(Layout& layout, dravo::kite::ScreenSystem& screens, const std::string& level_kind)
      : layout_(layout), screens_(screens), level_kind_(level_kind) {}

  // Adds the widget, then its children in their drawing order. An invisible widget ends the
  // branch: its children are left out even if they are marked visible themselves.
  void add(Kite::Widget& widget, int parent, const std::string& named_above) {
    if (!widget.mVisible) return;
    Control* control = Control::from_widget(&widget);
    LayoutItem item;
    item.widget = &widget;
    item.control = control;
    item.parent = parent;
    const Kite::Point at = widget.GetAbsPos();
    item.box = Kite::Rect(at.mX, at.mY, widget.mWidth, widget.mHeight);
    item.takes = takes_of(widget, control, screens_);
    item.enabled = control ? control->is_enabled() : !widget.mDisabled;
    item.goal = control && is_goal(control, level_kind_);
    // A part of a balloon inherits the mark from its parent, whose item is already complete
    // because parents are added first.
    item.overlay = (parent >= 0 && layout_.items[static_cast<size_t>(parent)].overlay) ||
                   dynamic_cast<dravo::kite::Tooltip*>(control);
    item.name = own_name(widget, control);
    // Without a name of its own an item extends the name above it, and its children extend that in
    // turn: an unnamed BoardControl under "root/game" becomes "root/game/BoardControl".
    if (item.name.empty()) {
      const std::string own = control ? class_name(*control) : class_name(widget);
      item.name = named_above.empty() ? own : named_above + "/" + own;
    }
    const std::string named = item.name;
    layout_.items.push_back(item);
    // Children get the index and not a pointer, since the list may move its items in memory as it
    // grows.
    const int index = static_cast<int>(layout_.items.size()) - 1;
    for (Kite::Widget* child : widget.mWidgets) add(*child, index, named);
  }

 private:
  static std::string own_name(Kite::Widget& widget, Control* control) {
    if (control) return control->name();
    if (auto* list = dynamic_cast<dravo::kite::ListBox*>(&widget)) return list->skin_path();
    return std::string();
  }

  Layout& layout_;
  dravo::kite::ScreenSystem& screens_;
  std::string level_kind_;
};

// A control that takes presses with no box of its own, or over the whole screen, stands for the
// screen (a screen's input handler, a tutorial's shade): like the screen's root, it takes what
// nothing above it took, and nothing of it looks pressable.
void find_catchers(std::vector<LayoutItem>& items) {
  // The screen's box is taken from the first item, so nothing is changed unless that item is the
  // root.
  if (items.empty() || items.front().takes != Takes::root) return;
  const Kite::Rect screen = items.front().box;
  for (LayoutItem& item : items) {
    const Kite::Rect& b = item.box;
    const bool boxless = b.mWidth <= 0 || b.mHeight <= 0;
    const bool whole = b.mX <= screen.mX && b.mY <= screen.mY && b.mX + b.mWidth >= screen.mX + screen.mWidth &&
                       b.mY + b.mHeight >= screen.mY + screen.mHeight;
    // Only controls that merely ask for presses are turned into roots; a button or a field keeps
    // its role at any size. On an 800 x 600 screen a control at -10,-10 of 820 x 620 counts as
    // whole, one of 800 x 599 does not.
    if (item.takes == Takes::presses && (boxless || whole)) item.takes = Takes::root;
  }
}

// The places where a screen's control puts a text on a plate of its own, as the skin lays them
// out under the control's name.
struct PlaceKey {
  const char* control;
  const char* place;
};
const PlaceKey kTextPlaces[] = {
    {"root/global_map/map_navigator", "/locations"},
    {"root/main_menu", "/logoff_plate"},
};

// Needs a live Skin instance. The skin gives each place relative to its control, so the corner of
// the item's box is added to put it on the picture.
void find_places(const std::vector<LayoutItem>& items, std::vector<TextPlace>& out) {
  const dravo::kite::Skin& skin = *dravo::kite::Skin::instance();
  for (const LayoutItem& item : items) {
    if (!item.control) continue;
    for (const PlaceKey& key : kTextPlaces) {
      const std::string path = std::string(key.control) + key.place;
      // The control's own name is compared, not the item's, which may already carry a "#1" from
      // number_namesakes. A place the skin gives no dimensions is passed over.
      if (item.control->name() != key.control || !skin.has_attribute(path, "dimensions")) continue;
      const auto at = skin.position(path);
      const auto size = skin.dimensions(path);
      out.push_back({path, Kite::Rect(item.box.mX + at.x, item.box.mY + at.y, size.width, size.height)});
    }
  }
}

// Items of one name are told apart by their place in the drawing order ("...#2").
void number_namesakes(std::vector<LayoutItem>& items) {
  // Names are counted before any is changed, so the first of several gets a number too: two items
  // "a" become "a#1" and "a#2", while a single "a" stays as it is.
  std::map<std::string, int> count, seen;
  for (const LayoutItem& item : items) ++count[item.name];
  for (LayoutItem& item : items)
    if (count[item.name] > 1) item.name += "#" + std::to_string(++seen[item.name]);
}

// The box of the text's ink on the picture (a faint glow around it is no ink); empty when it has
// none.
Kite::Rect ink_of(const DrawnText& text, TextMarks& marks) {
  // White at full cover makes the alpha depend on the glyphs alone, not on the colour the game
  // drew them in.
  const TextPicture alone = draw_text_alone(text, marks, Kite::Color(255, 255, 255));
  int left = alone.width, top = alone.height, right = -1, bottom = -1;
  for (int y = 0; y < alone.height; ++y)
    for (int x = 0; x < alone.width; ++x)
      if ((alone.pixels[static_cast<size_t>(y) * alone.width + x] >> 24) >= kInkAlpha) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  // No pixel reached the ink threshold, as with an empty text or one of spaces.
  if (right < 0) return Kite::Rect();
  // These map a pixel of the lone picture back to the game's: the padding is taken off, then the
  // scale applied, with text.y as the baseline. With x 100, pad 8 and scale 1.5, column 10 lands
  // at 103.
  const auto px = [&](int x) { return text.x + (x - alone.pad) * text.scale_x; };
  const auto py = [&](int y) { return text.y + (y - alone.pad - alone.ascent) * text.scale_y; };
  const int x0 = static_cast<int>(px(left)), y0 = static_cast<int>(py(top));
  // The far edge is the end of the last ink pixel, rounded up so that a scaled text loses no part
  // of it. In the example above a last column of 19 gives 118, so the box is 15 wide.
  const int x1 = static_cast<int>(px(right + 1) + 0.999), y1 = static_cast<int>(py(bottom + 1) + 0.999);
  return Kite::Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

// Both sides must be pointers to the WidgetContainer base: once a pointer is void, the language no
// longer adjusts it between an object and its bases.
int Layout::find(const void* widget) const {
  for (size_t i = 0; i < items.size(); ++i)
    if (static_cast<const Kite::WidgetContainer*>(items[i].widget) == widget) return static_cast<int>(i);
  return -1;
}

// The test for null keeps a null argument from matching the first framework widget, whose control
// is null too.
int Layout::find_control(const Control* control) const {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].control && items[i].control == control) return static_cast<int>(i);
  return -1;
}

// Climbs the parents from `a`, so an item lies within itself; a negative index on either side
// gives false.
bool Layout::within(int a, int b) const {
  for (int at = a; at >= 0; at = items[static_cast<size_t>(at)].parent)
    if (at == b) return true;
  return false;
}

TextPicture draw_text_alone(const DrawnText& text, TextMarks& marks, const Kite::Color& color) {
  TextPicture out;
  Kite::Font& font = *text.font;
  out.ascent = font.GetAscent();
  // The padding leaves room for glyphs and glows that reach past the font's box: a font 30 high
  // gets 15 pixels on each side, a tiny one still gets 4.
  out.pad = std::max(4, font.GetHeight() / 2);
  out.width = std::max(1, font.StringWidth(text.text) + 2 * out.pad);
  out.height = std::max(1, font.GetHeight() + 2 * out.pad);
  Kite::MemoryImage picture;
  // The marks are paused for this drawing, since take_layout calls here while it goes through the
  // texts it took. Every way out must lift the pause again.
  marks.pause(true);
  picture.Create(out.width, out.height);
  picture.Clear();
  {
    // The Graphics lives in a block of its own, so it is finished before the pixels are read.
    Kite::Graphics g(&picture);
    font.DrawString(&g, out.pad, out.pad + out.ascent, text.text, color, Kite::Rect(0, 0, out.width, out.height));
  }
  const uint32_t* pixels = picture.GetPixels();
  out.pixels.assign(pixels, pixels + static_cast<size_t>(out.width) * out.height);
  marks.pause(false);
  return out;
}

// Without a BasicScreen on top the result is wholly empty, its picture too, so a caller can't
// count on 800 x 600 pixels.
Layout take_layout(dravo::vindels::App& app, TextMarks& marks, const std::string& level_kind) {
  Layout layout;
  Kite::WidgetManager& widgets = *app.mWidgetManager;
  const auto& stack = app.screens().stack();
  auto* top = stack.empty() ? nullptr : dynamic_cast<dravo::kite::BasicScreen*>(stack.back());
  if (!top) return layout;
  // The top screen's root, and whatever lies above it (balloons, the screen's own dimmer); what
  // shows of the screens under it, apart.
  Kite::Widget* root = &top->control().widget();
  // Under dialogs: from the screen the lowest of them stands on.
  Kite::Widget* base = root;
  // Goes down the stack while the screens are modal. For map, game, dialog, dialog, the base moves
  // to the lower dialog and then to the game, where it stops because the game is not modal.
  for (size_t at = stack.size(); at-- > 1 && stack[at]->is_modal();)
    if (auto* screen = dynamic_cast<dravo::kite::BasicScreen*>(stack[at - 1])) base = &screen->control().widget();
  Layout below;
  Walk walk(layout, app.screens(), level_kind), walk_below(below, app.screens(), "");
  bool above = false, shown_below = false;
  for (Kite::Widget* widget : widgets.mWidgets) {
    // Both flags stay set once their widget is met, so the manager's order sorts the widgets:
    // before the base they are dropped, from the base to the root they go below, from the root on
    // they belong to the top. With no dialog, nothing goes below.
    above = above || widget == root;
    shown_below = shown_below || widget == base;
    if (above) {
      walk.add(*widget, -1, "");
    } else if (shown_below) {
      walk_below.add(*widget, -1, "");
    }
  }
  // Catchers are looked for on the top screen only. Numbering waits until both walks are done, or
  // the numbers would get into the names of children.
  find_catchers(layout.items);
  number_namesakes(layout.items);
  number_namesakes(below.items);
  layout.under = std::move(below.items);
  find_places(layout.items, layout.places);
  find_places(layout.under, layout.places);

  Kite::MemoryImage picture;
  picture.Create(kPictureWidth, kPictureHeight);
  picture.Clear();
  // Watching has to start before the widgets are drawn, as the texts are gathered during that
  // drawing.
  marks.watch(&picture);
  {
    Kite::Graphics g(&picture);
    widgets.DrawWidgetsTo(&g);
  }
  // Layout::find searches `items`, so the lower list goes back into `below` while the texts are
  // matched, and returns to the layout afterwards.
  below.items = std::move(layout.under);
  for (const DrawnText& drawn : marks.take()) {
    const int item = layout.find(drawn.widget);
    // The top screen is searched first; a text whose widget is in neither list is dropped.
    const int under = item < 0 ? below.find(drawn.widget) : -1;
    if (item >= 0) layout.texts.push_back(LayoutText{drawn, item, ink_of(drawn, marks)});
    if (under >= 0) layout.under_texts.push_back(LayoutText{drawn, under, ink_of(drawn, marks)});
  }
  layout.under = std::move(below.items);
  const uint32_t* pixels = picture.GetPixels();
  layout.picture.assign(pixels, pixels + static_cast<size_t>(kPictureWidth) * kPictureHeight);
  return layout;
}

std::string control_class(const Control& control) { return class_name(control); }

std::string describe(const Layout& layout) {
  // Indexed by the value of Takes, so the words must keep the order of that enum.
  static const char* const kTakes[] = {"", "root", "button", "presses", "field", "widget"};
  std::string out;
  for (size_t i = 0; i < layout.items.size(); ++i) {
    const LayoutItem& item = layout.items[i];
    int depth = 0;
    for (int at = item.parent; at >= 0; at = layout.items[static_cast<size_t>(at)].parent) ++depth;
    const Kite::Rect& b = item.box;
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + item.name + "  " + std::to_string(b.mX) + "," +
           std::to_string(b.mY) + " " + std::to_string(b.mWidth) + "x" + std::to_string(b.mHeight) + " " +
           kTakes[static_cast<int>(item.takes)] + (item.enabled ? "" : " disabled") + (item.goal ? " goal" : "") +
           (item.overlay ? " overlay" : "") + "\n";
  }
  for (const LayoutText& t : layout.texts) {
    const Kite::Rect& b = t.ink;
    out += "text " + layout.items[static_cast<size_t>(t.item)].name + "  " + std::to_string(b.mX) + "," +
           std::to_string(b.mY) + " " + std::to_string(b.mWidth) + "x" + std::to_string(b.mHeight) + " \"" +
           t.drawn.text + "\"\n";
  }
  return out;
}

// "root/game" on a puzzle level gives "game/puzzle"; other screens ignore the kind. With no
// BasicScreen on top the name is "none".
std::string screen_name(dravo::vindels::App& app, const std::string& level_kind) {
  const auto& stack = app.screens().stack();
  auto* top = stack.empty() ? nullptr : dynamic_cast<dravo::kite::BasicScreen*>(stack.back());
  std::string name = !top ? std::string("none") : top->name().empty() ? class_name(*top) : top->name();
  if (name.compare(0, 5, "root/") == 0) name.erase(0, 5);
  if (name == "game" && !level_kind.empty()) name += "/" + level_kind;
  return name;
}

}  // namespace play
