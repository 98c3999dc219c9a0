#pragma once
// The play screen's side of a level's presentation, beside what the rules ask of it
// (LevelView): the board control's move question and selection, the vindels in flight of a
// shoot level drawn under the screen's decor, and what the screen's effect layers draw. A level
// view made for the play screen implements both.
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <vector>

#include "game/rules/BoardPresentation.h"
#include "game/rules/Position.h"

namespace Kite {
class Graphics;
}  // namespace Kite

namespace dravo {
namespace vindels {

class FloatStringForSubmitController;
class FlyVindelsEffectLayer;

class PlayLevelView {
 public:
  // Answers whether a move may be made now.
  using MoveQuestion = boost::function<bool(const PositionList&)>;

  virtual ~PlayLevelView() = default;
  // Asked before a move of the board control that moves an ill vindel; empty: never asked.
  virtual void set_before_move(MoveQuestion ask) = 0;
  // The board's selection follows the cursor, or stops.
  virtual void enable_selection(bool enable) = 0;
  // The shoot level's vindels in flight; nothing for other levels.
  virtual void draw_shots(Kite::Graphics& g) = 0;
  // The layer the level's flying pictures are drawn on (borrowed; null: none), set before the
  // level attaches its visualizers.
  virtual void set_fly_layer(FlyVindelsEffectLayer* layer) = 0;
  // The board's floating strings, which the screen's layer draws; empty while the level's
  // controls are detached.
  virtual boost::shared_ptr<FloatStringForSubmitController> float_strings() = 0;
  // The screen boxes of the shown panels that tell the level's goal and its progress, which a
  // balloon keeps clear of.
  virtual std::vector<ScreenBox> goal_boxes() = 0;
};

}  // namespace vindels
}  // namespace dravo
