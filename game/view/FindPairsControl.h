#pragma once
// The find-pairs board: draws the level's spots at the skin's positions (the pair decoration
// "root/find_pairs/pair_decor" under closed spots and over open ones, at the live
// "decor_offset" of "root/find_pairs"), turns left presses on a spot into clicks of the pairs
// rules, plays the turning animation of each spot the rules open or close and reports its end,
// and scores each spot of a matched pair with (streak + 1) x 50 points floating from its centre.
//
// It sets the rules' open, close and submit handlers and clears them when it goes: the rules
// belong to the level, which outlives it. With the cheats check answering true, the spots'
// layout tool works: presses with Alt held, moves and releases go to the drag manager, selected
// spots are outlined in red and the rubber band in black. Events are never handled here.
//
// A child of the board control over its whole area; the level and the parent are borrowed.
// Throws the skin's error when the pair decoration is missing.
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <vector>

#include "dravo/kite/gui/Control.h"
#include "dravo/math/Vector2.h"
#include "game/rules/FindPairsSpot.h"
#include "game/rules/LevelView.h"

namespace Kite {
class Image;
}

namespace dravo {
namespace kite {
class AnimationSpot;
class KitePropertyHolder;
}  // namespace kite

namespace vindels {

class FindPairsLevel;
class FloatPointsFont;

class FindPairsControl : public kite::Control, public FindPairsBoard {
 public:
  // Whether the developer aids are on ("debug/@cheats_enable"); none: never.
  using CheatsCheck = boost::function<bool()>;
  static constexpr int32_t kPairPoints = 50;
  static constexpr int32_t kAltKey = 18;

  FindPairsControl(FindPairsLevel& level, kite::Control* parent, const CheatsCheck& cheats = CheatsCheck());
  ~FindPairsControl() override;

  // The pairs rules' step, then the turning spots; a turn that ends is reported to the rules.
  void update(float dt) override;

  // Every cursor and keyboard event.
  kite::EventResult wants(kite::events::Event& event) override;
  kite::EventResult handle(kite::events::Event& event) override;
  void draw(Kite::Graphics* g) override;

  // The turning animation of the spot at (column, row); null when it does not turn.
  kite::AnimationSpot* turning(int32_t column, int32_t row) const;
  int32_t last_hit_column() const { return hit_column_; }
  int32_t last_hit_row() const { return hit_row_; }

 private:
  // The spot's index on the grid, preferring the last hit; -1 when it is not on the grid.
  int32_t index_of_(const FindPairsSpotPtr& spot) const;
  void on_open_(const FindPairsSpotPtr& spot);
  void on_close_(const FindPairsSpotPtr& spot);
  void on_submit_(const FindPairsSpotPtr& spot);
  // Starts the spot's turn at its place; forward opens, backward closes.
  void turn_(const FindPairsSpotPtr& spot, bool backward);
  void press_(const math::Point2<int>& point);
  bool cheats_() const { return cheats_check_ && cheats_check_(); }

  FindPairsLevel& level_;
  CheatsCheck cheats_check_;
  std::vector<boost::shared_ptr<kite::AnimationSpot>> turning_;
  int32_t hit_column_ = -1;
  int32_t hit_row_ = -1;
  bool alt_ = false;
  Kite::Image* decor_;
  math::Vector2<int> decor_offset_;
  std::unique_ptr<FloatPointsFont> points_font_;
  std::unique_ptr<kite::KitePropertyHolder> holder_;
};

}  // namespace vindels
}  // namespace dravo
