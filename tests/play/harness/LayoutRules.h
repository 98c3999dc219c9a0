#pragma once
// The rules a screen's layout is held to, over what take_layout found and what the presses
// found (see LayoutProbe.h). Each fault names its rule and the controls it is about; a line of
// the known-faults file is "<screen> | <rule> | <names>".
//
//   outside-picture     a visible control's box reaches past the 800 x 600 picture
//   pressables-overlap  two pressable boxes overlap or touch (no pixel between them)
//   text-outside-box    a text's ink reaches past the box of the control that draws it, or is cut
//   goal-covered        another control draws over a level's goal picture
//   covers-board        a control drawn after the board (an offer, a panel, a counter) hides part
//                       of a board's cell; only balloons the player closes may stand over it
//   (Neither counts an effect passing over the whole picture: flying vindels, floating points.)
//   left-screen-under-dialog  under a dialog, the screen below still shows a picture of a
//                       screen the player has left (the finished level fading out)
//   empty-plate         a place where a screen shows a text on a plate (the map navigator's row
//                       of places, the main menu's player line) shows its plate with no text
//   contrast            under some cell of a text's glyphs the text reads below 4.5:1 (an
//                       outlined text may read against its own dark edge instead)
//   click-misses        a press at a corner or the centre of a pressable box does not reach it
//   answers-outside     a press outside every pressable box is taken by a pressable control
#include <string>
#include <vector>

#include "Layout.h"

namespace play {

struct Fault {
  std::string rule;
  std::string names;
  std::string detail;  // for the message only: values and points
};

// Faults of the boxes and texts; `pressable` has one flag per item.
std::vector<Fault> layout_faults(const Layout& layout, const std::vector<bool>& pressable, TextMarks& marks);
// Faults of the texts' contrast, measured on the picture as drawn.
std::vector<Fault> contrast_faults(const Layout& layout, TextMarks& marks);

// The WCAG contrast ratio of two colours (1 to 21).
double contrast_ratio(const Kite::Color& a, const Kite::Color& b);
// The text as a fault names it: digits stand as "#", so a score or a clock names one text; a long
// text is named by its first 40 characters and "...".
std::string text_key(const std::string& text);

}  // namespace play
