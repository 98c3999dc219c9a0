#pragma once
// The player's bonuses on the play screen: a column of buttons over the back picture
// "<key>/back", one per bonus of the stock in name order, each with its picture (or its
// disabled picture at count 0), its count in black centred on the lower right quarter of its
// target rectangle (where the pictures hold the count's badge) and two red lines at the height
// of its progress. A click on a target arms a bonus that works on a selection on the board
// control, or applies one that works without at once when the board is at rest; once the bonus
// has acted, one unit leaves the stock and the buttons are built again. At the end of a won
// level the panel slides out to the right.
//
// Live properties: "position" and "dimensions" of the key; of each button "<key>/b" + i, and of
// its target rectangle (screen coordinates) "<key>/b" + i + "/target". The stock and the board
// control are borrowed and outlive the panel; the callbacks the panel leaves with the board
// control and the level's controllers hold it weakly, so a panel deleted before they run is
// never reached. Throws the skin's error when the back picture, a bonus picture, its disabled
// picture or the count font "root/bonuses/select/font" is missing.
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

#include "dravo/kite/gui/Control.h"
#include "game/rules/LevelView.h"

namespace dravo {
namespace vindels {

class BoardControl;
class BonusStock;

class SelectBonusControl : public kite::Control, public SelectBonusPanel {
 public:
  // A child of the parent (borrowed), named by the key.
  SelectBonusControl(kite::Control* parent, const std::string& key, BonusStock& stock, BoardControl& board);
  ~SelectBonusControl() override;

  // The buttons stop taking input and their targets travel with the panel.
  void close() override;
  // While closing, dt x 100 pixels to the right; gone once it started a step at or past the
  // application's right edge.
  void slide_out(float dt) override;
  bool is_gone() const override;
  // The centre of the first button's target rectangle for that bonus; false when none.
  bool bonus_button_position(const std::string& name, ScreenPoint& out) const override;

  // Mouse moves: leaving the panel puts the normal cursor back. Never handled.
  kite::EventResult wants(kite::events::Event& event) override;
  kite::EventResult handle(kite::events::Event& event) override;
  void draw(Kite::Graphics* g) override;

  size_t button_count() const;
  // The button of index i (stock order); null past the end.
  kite::Control* button(size_t i) const;

 private:
  struct Impl;
  class Button;

  void rebuild_();
  void use_bonus_(size_t index);

  boost::shared_ptr<Impl> impl_;
};

// A controller that calls its function at its first update and finishes.
class ActionController : public Controller {
 public:
  explicit ActionController(boost::function<void()> action) : action_(std::move(action)) {}
  void update(float dt) override;

 private:
  boost::function<void()> action_;
};

}  // namespace vindels
}  // namespace dravo
