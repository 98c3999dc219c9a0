#pragma once
// The level's one route for floating pictures: points, grade words, bonus words, the x2
// picture, the butterfly's prize, buyers' payments, and the effects of the local bonuses. It
// is the board's submit display, a controller of the level's list that lives as long as the
// board controller and never finishes by itself.
//
// add_float_string makes a two-stage chain: the picture grows out of the start while it flies
// a short way (to the end, or 100 pixels up tilted by up to 45 degrees either side), leaving a
// fading trail of copies, then drifts 100 pixels up while it fades out. The play screen's
// FloatStringsControl draws it; without that control (or once it has gone) nothing asks for a
// redraw.
//
//   auto strings = boost::make_shared<FloatStringForSubmitController>(skin);
//   add_controller(level.controllers(), strings);
//   strings->add_float_string(points_font.make_image(5), {120, 300}, nullptr);
#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <list>
#include <string>

#include "dravo/math/Point2.h"
#include "game/rules/BoardPresentation.h"
#include "game/view/BonusTextImages.h"
#include "game/view/ControlHandle.h"
#include "game/view/Controller2.h"

namespace Kite {
class Graphics;
class Image;
}  // namespace Kite

namespace dravo {
namespace vindels {

class MoveImageController2;

class FloatStringForSubmitController : public SubmitDisplay,
                                       public boost::enable_shared_from_this<FloatStringForSubmitController> {
 public:
  // The geometry (borrowed; it outlives the level's controllers) keeps the lightning inside
  // the board.
  explicit FloatStringForSubmitController(const CellGeometry& geometry);
  ~FloatStringForSubmitController() override;

  // The control that draws this one and is asked to redraw; a later call replaces it.
  void set_drawing_control(const ControlHandle& control) { drawing_control_ = control; }

  // A picture rising from the start to the end (screen points); with no end, 100 pixels away
  // in a random direction within 45 degrees of straight up (one crt::rand draw).
  void add_float_string(const boost::shared_ptr<Kite::Image>& image, const math::Point2<int>& start,
                        const math::Point2<int>* end);
  // A ready-made chain, appended.
  void add_effect(const boost::shared_ptr<Controller2>& effect);

  // SubmitDisplay.
  bool is_idle() const override { return effect_chain_empty(chains_); }
  void add_bonus_text(const std::string& bonus_name, ScreenPoint point) override;
  void add_prize_text(const PrizeText& prize, ScreenPoint point) override;
  void add_x2_picture(ScreenPoint centre) override;
  void add_lightning_effect(ScreenPoint cell_centre) override;
  void add_particles(const std::string& image_key, const std::string& psi_file, ScreenPoint point) override;
  // add_float_string with the seam's points.
  void add_float_image(const boost::shared_ptr<Kite::Image>& image, ScreenPoint start, const ScreenPoint* end) override;
  // Takes the icon over from the BoardView's cell view; nothing for other views or no icon.
  void fly_bonus_icon(BoardViewPort& view, const Position& p, ScreenPoint target,
                      boost::function<void()> arrived) override;

  // Redraw request, new trails, fading trails, then the chains.
  void update(float dt) override;
  // The trails, then the chains over them.
  void draw(Kite::Graphics* g);

  // A copy a first stage left behind, fading.
  struct Trail {
    boost::shared_ptr<Kite::Image> image;
    float alpha;
    float fade_rate;  // alpha a second
    math::Point2<float> position;
  };
  const EffectChainList& chains() const { return chains_; }
  const std::list<Trail>& trails() const { return trails_; }

 private:
  void add_trails();
  void fade_trails(float dt);

  const CellGeometry& geometry_;
  ControlHandle drawing_control_;
  EffectChainList chains_;
  std::list<boost::shared_ptr<MoveImageController2>> trail_sources_;
  std::list<Trail> trails_;
  BonusTextImages texts_;
};

}  // namespace vindels
}  // namespace dravo
