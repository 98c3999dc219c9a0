#pragma once
// Whether a control belongs to the screen on top of its screen system: the first screen root
// control found walking up from the control decides; false when there is none.
namespace dravo {
namespace kite {

class Control;

bool is_on_top_screen(const Control& control);

}  // namespace kite
}  // namespace dravo
