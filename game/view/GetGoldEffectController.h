#pragma once
// The gold effect a level makes with its bouquets panel. Nothing in the game starts a gold
// flight (buyers pay points), so it stays idle: the panel only asks, before it closes, whether
// a flight is under way. It runs in the level's list and draws on the flying layer like the
// other flying effects.
#include "game/rules/LevelView.h"
#include "game/view/ControlHandle.h"
#include "game/view/FlyVindelsEffectLayer.h"

namespace dravo {
namespace vindels {

class GetGoldEffectController : public GoldEffect, public FlyVindelsVisualizer {
 public:
  // The redraw target; the level gives the flying layer.
  void set_layer(const ControlHandle& layer) { layer_ = layer; }
  const ControlHandle& layer() const { return layer_; }
  bool has_flights() const override { return false; }
  // Never finishes.
  void update(float dt) override {}
  void draw(Kite::Graphics* g) override {}

 private:
  ControlHandle layer_;
};

}  // namespace vindels
}  // namespace dravo
