#pragma once
// A shot vindel of the shoot level flying into its slot of the gathered-vindels panel: a short
// drop (longer the more it had shrunk), a swing to the left, an S-shaped approach when the slot
// is far, trailing particles that shrink and fade with it; it grows back to full size by half
// way, then shrinks to the slot's size, and bursts on arrival. It has finished when the burst
// is over.
//
// The level keeps it in its list and its shot-cells visualizer draws it.
#include <boost/shared_ptr.hpp>

#include "dravo/kite/ParticleInfo.h"
#include "dravo/kite/ParticleSystem.h"
#include "dravo/kite/PositionsPath.h"
#include "dravo/kite/PositionsPathController.h"
#include "game/rules/Cell.h"
#include "game/rules/LevelView.h"
#include "game/view/ControlHandle.h"

namespace Kite {
class Image;
}  // namespace Kite

namespace dravo {
namespace vindels {

class CellView;

// The trail's description at a scale and an alpha: speeds and sizes (fields 9, 10, 17 and 18
// of the file) times the scale, the start and end alphas (fields 26 and 30) times the alpha.
kite::ParticleInfo scaled_trail_info(const kite::ParticleInfo& info, float scale, float alpha);

class GatherShootedVindelController : public ShotFlight {
 public:
  // The view and the shot's cell are kept alive while the flight runs; the redraw control may
  // go first. The target is the slot's point (screen), the size the slot's piece size.
  GatherShootedVindelController(const boost::shared_ptr<CellView>& view, const boost::shared_ptr<Cell>& cell,
                                const ControlHandle& redraw, ScreenPoint target, ScreenSize target_size);

  bool path_finished() const override { return controller_.is_finished(); }
  void update(float dt) override;
  // The particles, then the vindel while it flies.
  void draw(Kite::Graphics& g) override;

  const kite::PositionsPath& path() const { return path_; }
  float speed() const { return controller_.speed(); }
  bool is_flying() const { return flying_; }
  const boost::shared_ptr<Cell>& cell() const { return cell_; }

 private:
  void build_path(ScreenPoint target, ScreenSize target_size);
  void set_look(float progress);
  void add_trail();

  boost::shared_ptr<CellView> view_;
  boost::shared_ptr<Cell> cell_;
  ControlHandle redraw_;
  ScreenPoint target_;
  float start_scale_;
  float start_alpha_;
  float final_scale_ = 1.0f;
  bool flying_ = true;
  kite::PositionsPath path_;
  kite::PositionsPathController controller_;
  kite::ParticleSystem particles_;
  kite::ParticleInfo trail_info_;
  kite::ParticleInfo arrival_info_;
  Kite::Image* trail_image_;
  Kite::Image* arrival_image_;
};

}  // namespace vindels
}  // namespace dravo
