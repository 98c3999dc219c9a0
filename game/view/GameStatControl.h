#pragma once
// The score panel of the play screen: the game's points as a number centred on the skin
// position of "<key>/points_text", and over the area "<key>/points_tooltip_area" a hint that
// repeats them. It watches the points: a change asks for its redraw, and the text and the
// hint are rebuilt at the draw only when they differ from what it shows (so 0 shows at the
// first draw).
//
// Live properties of the key: "position", "dimensions", "points_font" (a font id; none when
// empty or unknown), "points_color" and "back_image" (an image id drawn under the number, so
// the plate goes with the number; none when empty or unknown). The statistics are borrowed
// and must outlive it.
#include <cstdint>
#include <memory>
#include <string>

#include "dravo/kite/gui/Control.h"
#include "dravo/kite/gui/StringSpot.h"
#include "game/rules/LevelView.h"

namespace Kite {
class Image;
}  // namespace Kite

namespace dravo {
namespace kite {
class PropertyControlHolder;
}  // namespace kite

namespace vindels {

class GameStat;

class GameStatControl : public kite::Control, public LevelControl {
 public:
  GameStatControl(const std::string& key, GameStat& stat);
  ~GameStatControl() override;

  // Refreshes first when the points changed.
  void draw(Kite::Graphics* g) override;

  const kite::StringSpot& text() const { return text_; }
  kite::Control& tooltip_area() { return tooltip_area_; }

 private:
  void refresh_();

  std::string key_;
  GameStat& stat_;
  kite::StringSpot text_;
  kite::Control tooltip_area_;
  Kite::Image* back_ = nullptr;
  int32_t shown_points_ = -1;
  bool stale_ = true;
  std::unique_ptr<kite::PropertyControlHolder> holder_;
};

}  // namespace vindels
}  // namespace dravo
