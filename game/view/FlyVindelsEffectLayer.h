#pragma once
// The transparent layer over the play screen on which pictures fly over the board: formed combs
// to their buyers, gathered pieces to their panel, the gold effect. The play screen makes one
// when it shows a level and hands it to the level, which registers its visualizers.
//
// The layer and the visualizers hold each other weakly: a visualizer the level has dropped is
// drawn no more, and a visualizer's redraw requests do nothing once the layer has gone.
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <vector>

#include "dravo/kite/gui/Control.h"
#include "game/view/ControlHandle.h"

namespace dravo {
namespace vindels {

// What the layer draws.
class FlyVindelsVisualizer {
 public:
  virtual ~FlyVindelsVisualizer() = default;
  virtual void draw(Kite::Graphics* g) = 0;
};

class FlyVindelsEffectLayer : public kite::Control {
 public:
  // Unnamed, under the parent (borrowed) at (0, 0) with the parent's size.
  explicit FlyVindelsEffectLayer(kite::Control* parent);

  // Drawn after the ones added before; there is no removal.
  void add_visualizer(const boost::shared_ptr<FlyVindelsVisualizer>& visualizer);
  // No visualizer was ever added.
  bool is_empty() const { return visualizers_.empty(); }
  // For the visualizers' redraw requests.
  ControlHandle redraw_link() const { return anchor_.handle(); }

  // Each visualizer still alive, in the order of registration.
  void draw(Kite::Graphics* g) override;

 private:
  std::vector<boost::weak_ptr<FlyVindelsVisualizer>> visualizers_;
  ControlAnchor anchor_{*this};
};

}  // namespace vindels
}  // namespace dravo
