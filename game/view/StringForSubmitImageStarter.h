#pragma once
// Shows a grade word over every submitted chain whose length has a word in the text file: from
// the centre of its middle cell (in row, then column order) in a random direction, with the
// word's sound. A listener of the game's events, registered by the board controller.
#include "game/rules/GameEvents.h"

namespace dravo {
namespace vindels {

class FloatStringForSubmitController;
class SoundPlayer;
class SubmitStringsFont;

class StringForSubmitImageStarter : public GameEventsListener {
 public:
  // All borrowed; they outlive the listener.
  StringForSubmitImageStarter(const SubmitStringsFont& font, FloatStringForSubmitController& strings,
                              SoundPlayer& sounds);

  void on_chain_submitted(BoardController& source, const PositionSet& cells) override;

 private:
  const SubmitStringsFont& font_;
  FloatStringForSubmitController& strings_;
  SoundPlayer& sounds_;
};

}  // namespace vindels
}  // namespace dravo
