/*
 * Hands the board controller its view objects, built around one cell skin. The submit display has
 * to be made first: the floating points and the grade words are made for a display that the caller
 * passes back in, and strings_of turns it into its concrete type. The results go out as the rules'
 * interfaces, so the caller need not know the view classes.
 */
#include "game/view/LevelBoardPresentation.h"

#include <boost/make_shared.hpp>
#include <stdexcept>

#include "game/rules/GameEvents.h"
#include "game/view/BoardControl.h"
#include "game/view/BoardView.h"
#include "game/view/CellSkin.h"
#include "game/view/DefferedAddFloatPoints.h"
#include "game/view/FloatStringForSubmitController.h"
#include "game/view/StringForSubmitImageStarter.h"

namespace dravo {
namespace vindels {
namespace {

// An empty pointer casts to null too, so it throws just as a display of another type does.
FloatStringForSubmitController& strings_of(const boost::shared_ptr<SubmitDisplay>& display) {
  auto* strings = dynamic_cast<FloatStringForSubmitController*>(display.get());
  if (!strings) throw std::invalid_argument("not the board's float strings");
  return *strings;
}

}  // namespace

LevelBoardPresentation::LevelBoardPresentation(std::unique_ptr<CellSkin> skin, SoundPlayer& sounds)
    : skin_(std::move(skin)), sounds_(sounds) {}

LevelBoardPresentation::~LevelBoardPresentation() = default;

const CellGeometry& LevelBoardPresentation::geometry() const { return *skin_; }

std::unique_ptr<BoardViewPort> LevelBoardPresentation::make_board_view(Board& board) {
  return std::make_unique<BoardView>(board, *skin_);
}

boost::shared_ptr<SubmitDisplay> LevelBoardPresentation::make_submit_display() {
  // Kept here as well as returned. A further call replaces the member, while earlier holders keep
  // the display they have.
  float_strings_ = boost::make_shared<FloatStringForSubmitController>(*skin_);
  return float_strings_;
}

boost::shared_ptr<FloatPointsDisplay> LevelBoardPresentation::make_float_points(
    const boost::shared_ptr<SubmitDisplay>& display) {
  return boost::make_shared<DefferedAddFloatPoints>(strings_of(display), points_font_);
}

std::unique_ptr<GameEventsListener> LevelBoardPresentation::make_grade_word_starter(
    const boost::shared_ptr<SubmitDisplay>& display) {
  return std::make_unique<StringForSubmitImageStarter>(words_font_, strings_of(display), sounds_);
}

const Selection* LevelBoardPresentation::selection() const {
  // The selection belongs to the control, so without a control the caller gets null and must allow
  // for it.
  return board_control_ ? &board_control_->selection() : nullptr;
}

Kite::Image* LevelBoardPresentation::cell_image(int32_t kind, int32_t state) { return skin_->cell_image(kind, state); }

float LevelBoardPresentation::comb_image_scale() { return skin_->comb_image_scale(); }

}  // namespace vindels
}  // namespace dravo
