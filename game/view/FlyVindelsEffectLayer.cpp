/*
 * Passes each draw of one full-size control on to the registered visualizers; entries whose
 * visualizer has gone are skipped but stay in the list, so is_empty() does not turn true again.
 */
#include "game/view/FlyVindelsEffectLayer.h"

namespace dravo {
namespace vindels {

FlyVindelsEffectLayer::FlyVindelsEffectLayer(kite::Control* parent) : kite::Control(parent, std::string()) {
  set_position(math::Point2<int>(0, 0));
  if (parent) set_size(parent->size());
}

void FlyVindelsEffectLayer::add_visualizer(const boost::shared_ptr<FlyVindelsVisualizer>& visualizer) {
  visualizers_.push_back(visualizer);
}

void FlyVindelsEffectLayer::draw(Kite::Graphics* g) {
  for (const auto& weak : visualizers_) {
    if (const boost::shared_ptr<FlyVindelsVisualizer> visualizer = weak.lock()) visualizer->draw(g);
  }
}

}  // namespace vindels
}  // namespace dravo
