#pragma once
// The fairy beside the board of a fairy level, held by six binds, one per fairy cell: a
// standing animation ("root/fairy/stand/" + type), a flight ("root/fairy/fly/" + type) played
// once each time a fairy cell leaves the board (not restarted while it plays), and the six
// bind pictures ("root/fairy/bind_1" to "_6"), each gone once its fairy cell was removed. It
// listens to the game's events while its level lets it.
//
// The fairy cells are fixed: (2, 3), (5, 3), (5, 5), (4, 7), (3, 7), (2, 5) hold binds 0 to 5.
// Its record in the saved game: int32 0, the cell count and per cell (row, then column order)
// column, row and bind index as int32, the bind count and a byte per bind (1 shown, 0
// released). A bind index outside 0..5 or a count beyond the bytes left fails the stream and
// leaves the fairy as it was. Throws the skin's error when a bind picture is missing.
//
//   FairyControl fairy("root/fairy", "red", &screen.control());
//   game.events().add_listener(&fairy);
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dravo/kite/gui/AnimationSpot.h"
#include "dravo/kite/gui/Control.h"
#include "dravo/kite/gui/ImageSpot.h"
#include "game/rules/GameEvents.h"
#include "game/rules/LevelView.h"
#include "game/rules/Position.h"

namespace dravo {
namespace vindels {

class FairyControl : public kite::Control, public FairyFigure, public GameEventsListener {
 public:
  static constexpr int32_t kBinds = 6;

  // `home`, borrowed, is the control attach() puts it under (the play screen's).
  FairyControl(const std::string& key, const std::string& fairy_type, kite::Control* home = nullptr);
  ~FairyControl() override;

  // Plays the flight on, or the stand; the stand starts again when a flight has just ended.
  void update_animation(float dt) override;
  // The control's place right after construction.
  ScreenPoint anchor() const override { return {anchor_.x, anchor_.y}; }
  void show(bool visible) override { set_visible(visible); }
  void attach(bool attached) override;
  void move_to(ScreenPoint point) override { set_position(math::Point2<int>(point.x, point.y)); }
  GameEventsListener& listener() override { return *this; }
  void write(io::OStream& out) const override;
  void read(io::IStream& in) override;

  // A removed fairy cell starts the flight and releases its bind.
  void on_cell_removed(BoardController& source, const Position& p) override;

  bool is_bound(int32_t index) const;
  const kite::AnimationSpot& stand() const { return stand_; }
  const kite::AnimationSpot& fly() const { return fly_; }

  void draw(Kite::Graphics* g) override;

 private:
  kite::AnimationSpot stand_;
  kite::AnimationSpot fly_;
  std::vector<std::unique_ptr<kite::ImageSpot>> binds_;
  std::map<Position, int32_t> cells_;
  math::Point2<int> anchor_;
  kite::Control* home_;
};

}  // namespace vindels
}  // namespace dravo
