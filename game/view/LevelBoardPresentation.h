#pragma once
// The presentation of one level's board, as the board controller asks for it: the level's cell
// skin and its geometry, the board view of cell views, the board animations, the floating
// strings with their points and grade words, and the selection of the board control while one
// exists. The level's view owns it; it outlives the board controller and everything the
// controller made of it.
//
//   LevelBoardPresentation board(std::make_unique<CellSkin>(...), level.game().sounds());
//   // the level's view answers board_presentation() with it
#include <boost/shared_ptr.hpp>
#include <memory>

#include "game/rules/BoardPresentation.h"
#include "game/view/BoardAnimations.h"
#include "game/view/FloatPointsFont.h"
#include "game/view/SubmitStringsFont.h"

namespace dravo {
namespace vindels {

class BoardControl;
class CellSkin;
class FloatStringForSubmitController;

class LevelBoardPresentation : public BoardPresentation {
 public:
  // The skin is owned; the sounds are borrowed and outlive the presentation. Throws the
  // skin's error when the floating points' or grade words' font is missing.
  LevelBoardPresentation(std::unique_ptr<CellSkin> skin, SoundPlayer& sounds);
  ~LevelBoardPresentation() override;

  const CellGeometry& geometry() const override;
  // A BoardView of the board over the skin.
  std::unique_ptr<BoardViewPort> make_board_view(Board& board) override;
  CellAnimations& animations() override { return animations_; }
  // A new FloatStringForSubmitController; the last one made is the board's float strings.
  boost::shared_ptr<SubmitDisplay> make_submit_display() override;
  // Floating points into the display, which must be one this presentation made.
  boost::shared_ptr<FloatPointsDisplay> make_float_points(const boost::shared_ptr<SubmitDisplay>& display) override;
  std::unique_ptr<GameEventsListener> make_grade_word_starter(const boost::shared_ptr<SubmitDisplay>& display) override;
  const Selection* selection() const override;
  Kite::Image* cell_image(int32_t kind, int32_t state) override;
  float comb_image_scale() override;

  // The board control whose selection the rules read; null when it goes.
  void set_board_control(const BoardControl* control) { board_control_ = control; }
  const CellSkin& skin() const { return *skin_; }
  BoardAnimations& board_animations() { return animations_; }
  // The float strings of the board controller now attached; empty before the first.
  const boost::shared_ptr<FloatStringForSubmitController>& float_strings() const { return float_strings_; }

 private:
  std::unique_ptr<CellSkin> skin_;
  SoundPlayer& sounds_;
  BoardAnimations animations_;
  FloatPointsFont points_font_;
  SubmitStringsFont words_font_;
  boost::shared_ptr<FloatStringForSubmitController> float_strings_;
  const BoardControl* board_control_ = nullptr;
};

}  // namespace vindels
}  // namespace dravo
