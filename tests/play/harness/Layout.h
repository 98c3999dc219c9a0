#pragma once
// What the layout checks read of the screen on top, taken from the live widget tree as the game
// holds it: every visible control and framework widget of the top screen (and the balloons above
// it) with its box on the 800 x 600 picture and how it takes the mouse, every text drawn for
// them with the box of its ink, and the picture as drawn. What the screens under a dialog show
// is kept apart (they take no presses while the dialog stands), with the places where the
// screens put a text on a plate, and on the play screen the boxes of the board's cells.
//
//   TextMarks marks;  // installed for the whole run
//   const Layout layout = take_layout(app, marks, "puzzle");
//   for (const LayoutItem& item : layout.items) ...
#include <cstdint>
#include <string>
#include <vector>

#include "TextMarks.h"
#include "framework/graphics/Rect.h"

namespace Kite {
class Widget;
}  // namespace Kite

namespace dravo {
namespace kite {
class Control;
}  // namespace kite
namespace vindels {
class App;
class Level;
}  // namespace vindels
}  // namespace dravo

namespace play {

constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 600;
// A text's pixel of at least this cover is ink.
constexpr uint32_t kInkAlpha = 128;

// How an item takes the mouse.
enum class Takes {
  nothing,
  // The screen's root: every event nothing deeper took; or a control over the whole screen
  // that does the same (a tutorial's shade).
  root,
  // A button of the GUI layer: a press over it is its own.
  button,
  // Another control that asks for presses: whether it answers one is found by pressing it.
  presses,
  // A field of cells (the board, the find-pairs spots): a press there acts on what lies under
  // the pointer, never answered as taken.
  field,
  // A framework widget that takes the mouse itself (list, edit box, slider, scroll bar).
  widget,
};

struct LayoutItem {
  std::string name;  // the skin path, or the nearest named ancestor's and the class
  Kite::Rect box;    // on the picture
  Kite::Widget* widget = nullptr;
  dravo::kite::Control* control = nullptr;  // null for a framework widget
  int parent = -1;                          // the item index of the parent; -1 for a top one
  Takes takes = Takes::nothing;
  // A disabled control takes nothing now, but still looks as what it is.
  bool enabled = true;
  // A level's goal picture, which nothing may cover.
  bool goal = false;
  // A balloon or a part of one: it lies over the board by design.
  bool overlay = false;
};

struct LayoutText {
  DrawnText drawn;
  int item = -1;   // the item whose drawing put the text there
  Kite::Rect ink;  // the box of the text's ink on the picture
};

// A place where a screen shows a text on a plate of its own (the map navigator's row of places,
// the main menu's player line): with no text in it, no plate may show there.
struct TextPlace {
  std::string name;
  Kite::Rect box;  // on the picture
};

struct Layout {
  std::vector<LayoutItem> items;  // in drawing order
  std::vector<LayoutText> texts;
  std::vector<uint32_t> picture;  // 0xAARRGGBB, kPictureWidth x kPictureHeight
  // The screens under the one on top, as far as they show (items' parents index this list).
  std::vector<LayoutItem> under;
  std::vector<LayoutText> under_texts;
  std::vector<TextPlace> places;
  // The board's cells on the picture (play screen only; see add_board).
  std::vector<Kite::Rect> cells;

  // The item of the widget (a Kite::WidgetContainer); -1 when it is not one of them.
  int find(const void* widget) const;
  // The item of the control, compared as a pointer only (it may be gone); -1 for none.
  int find_control(const dravo::kite::Control* control) const;
  // Whether item `a` is `b` or lies under it.
  bool within(int a, int b) const;
};

// The top screen as it stands, drawn once into a picture of its own (the screens below it
// included, as the player sees them).
// The level's kind names its goal pictures ("" off the play screen).
Layout take_layout(dravo::vindels::App& app, TextMarks& marks, const std::string& level_kind);
// The play screen's board into the layout: its cells' boxes, from the board view's geometry;
// the buyers' offers, which stand beside the board, no longer count as balloons over it.
void add_board(Layout& layout, dravo::vindels::Level& level);

// The text drawn alone at the origin: its coverage (alpha) and colours, `pad` pixels around the
// font's box on every side, baseline at pad + ascent.
struct TextPicture {
  int width = 0, height = 0, pad = 0, ascent = 0;
  std::vector<uint32_t> pixels;
};
TextPicture draw_text_alone(const DrawnText& text, TextMarks& marks, const Kite::Color& color);

// The class of a control, without its namespaces ("StringButton").
std::string control_class(const dravo::kite::Control& control);
// The layout as text: one line an item (indented by its depth: name, box, how it takes the
// mouse), then one a text (its item, ink box, text).
std::string describe(const Layout& layout);

// The screen's name in the checks: its skin path without "root/" (its class without one), and
// for the play screen the kind of its level ("game/puzzle").
std::string screen_name(dravo::vindels::App& app, const std::string& level_kind);

}  // namespace play
