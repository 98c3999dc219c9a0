#pragma once
// Pieces flying from the board to a panel (covers to the removal progress, vindels to the
// gathered-vindels panel) at 800 pixels a second, shrinking to the panel's piece size, each
// leaving a trail of small stars ("root/gather_effect/t0" to "t3") that follow the skin's
// "root/gathered_vindels_control/star_path" from where they were born and live as long as
// their animations.
//
// A controller of the level's list and a visualizer of the flying layer; the level keeps it and
// clears it at its end.
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <list>

#include "dravo/kite/PositionsPath.h"
#include "dravo/kite/PositionsPathController.h"
#include "dravo/math/Dimensions2.h"
#include "dravo/math/Point2.h"
#include "game/rules/LevelView.h"
#include "game/view/ControlHandle.h"
#include "game/view/FlyVindelsEffectLayer.h"

namespace Kite {
class Image;
}  // namespace Kite

namespace dravo {
namespace kite {
class AnimationSpot;
}  // namespace kite

namespace vindels {

class CellSkin;

class GatherEffectController : public FlyingPieces, public FlyVindelsVisualizer {
 public:
  // The layer is the redraw target; the skin (borrowed, outliving this one; may be null) gives
  // the pictures of the pieces the rules name.
  GatherEffectController(const ControlHandle& layer, const CellSkin* skin);

  // The image (borrowed from the skin) from start to target (its top left); arrived runs once
  // at the update after it got there. A piece without a way to go is there at its first update
  // and lands at the second.
  void fly_piece(Kite::Image* image, const math::Point2<int>& start, const math::Point2<int>& target,
                 const math::Dimensions2<int>& final_size, boost::function<void()> arrived);
  // FlyingPieces: the skin's picture of the cover, or of the healthy vindel of the kind.
  void fly_piece(const PiecePicture& picture, ScreenPoint from, ScreenPoint to, ScreenSize final_size,
                 boost::function<void()> arrived) override;
  // Drops every piece (no callbacks) and every star.
  void clear() override;

  // The stars, then the pieces.
  void update(float dt) override;
  // The stars, then the pieces over them.
  void draw(Kite::Graphics* g) override;

  size_t piece_count() const { return pieces_.size(); }
  size_t star_count() const { return stars_.size(); }

 private:
  struct Piece {
    boost::function<void()> arrived;
    Kite::Image* image;
    math::Point2<float> position;
    math::Point2<int> start;
    math::Point2<float> delta;
    float rate;
    float progress;
    math::Dimensions2<int> final_size;
  };
  struct Star {
    boost::shared_ptr<kite::AnimationSpot> spot;
    boost::shared_ptr<kite::PositionsPath> path;
    boost::shared_ptr<kite::PositionsPathController> controller;
  };

  void move_stars(float dt);
  void move_pieces(float dt);
  void spawn_star(const math::Point2<int>& point);

  ControlHandle layer_;
  const CellSkin* skin_;
  std::list<Piece> pieces_;
  std::list<Star> stars_;
  kite::PositionsPath star_path_;
};

}  // namespace vindels
}  // namespace dravo
