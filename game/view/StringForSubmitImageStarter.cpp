/*
 * Reacts to a submitted chain by floating a word up from the board and playing a sound. The number
 * of cells decides the word, the sound and the cell the word starts from.
 */
#include "game/view/StringForSubmitImageStarter.h"

#include "framework/graphics/MemoryImage.h"
#include "game/rules/BoardController.h"
#include "game/view/FloatStringForSubmitController.h"
#include "game/view/SubmitStringsFont.h"

namespace dravo {
namespace vindels {

StringForSubmitImageStarter::StringForSubmitImageStarter(const SubmitStringsFont& font,
                                                         FloatStringForSubmitController& strings, SoundPlayer& sounds)
    : font_(font), strings_(strings), sounds_(sounds) {}

void StringForSubmitImageStarter::on_chain_submitted(BoardController& source, const PositionSet& cells) {
  // An empty set has no middle cell to dereference below.
  if (cells.empty()) return;
  // Half of this is the middle's index: 5 cells give index 2, the third cell, and 6 give index 3,
  // the fourth.
  const int32_t count = static_cast<int32_t>(cells.size());
  const boost::shared_ptr<Kite::MemoryImage> word = font_.make_image(count);
  // A length without a word gets no sound either.
  if (!word) return;
  // A position set is already in row, then column order.
  const Position middle = *std::next(cells.begin(), count / 2);
  const ScreenPoint centre = source.view_centre(middle);
  strings_.add_float_string(word, math::Point2<int>(centre.x, centre.y), nullptr);
  sounds_.play_sound(sound_name("/board/") + grade_word(count));
}

}  // namespace vindels
}  // namespace dravo
