#pragma once
// The bouquet buyers' tutorial, on the first level of "polyana_06". Modes:
//   0 waiting for every buyer that can come (the game runs on; when the panel goes first, the
//     screen pops and records nothing);
//   1 the game stands still, the shade fades in with the panel left bright, then the balloon
//     "bouquets_buers_order" shows below (710, 360);
//   2 a click on a buyer clicks that buyer and explains its order ("bouquets_buers_comb", both
//     identifiers recorded at once); any other click, Enter or Escape closes the balloon;
//   3 a click anywhere, Enter or Escape closes the balloon;
// A balloon stands clear of what it explains (the panel, then the buyer and its order).
//   4 the shade fades out, "bouquets_buers_order" is recorded and the screen pops;  5 done.
// In any mode, once the level has ended the balloon and the shade go, the game runs on and the
// screen pops at once, recording nothing.
//
// Ownership: the context, its game and the level with its bouquets panel are borrowed and
// outlive the screen.
#include <cstdint>
#include <memory>
#include <vector>

#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/math/Point2.h"
#include "framework/graphics/MemoryImage.h"
#include "game/frontend/TutorialScreenParts.h"
#include "game/rules/BoardPresentation.h"

namespace dravo {
namespace vindels {

class GameContext;
class Level;
class TutorialBalloon;

class TutorialBouquetsScreen : public kite::BasicScreen {
 public:
  static constexpr int32_t kDone = 5;

  // The shade keeps the panel's place ("root/bouquets/roll" at (611, 0)) bright; the board's
  // selection is reset.
  explicit TutorialBouquetsScreen(GameContext& context);
  // The balloon goes; a game still standing still for it runs again.
  ~TutorialBouquetsScreen() override;

  // The base update, then the mode's step; a mode outside 0..5 throws
  // std::runtime_error("Unknown mode in tutorial bouquets screen").
  void update() override;
  void draw(Kite::Graphics* g) override;
  void on_enter_key() override { dismissed_ = true; }
  void on_escape_key() override { dismissed_ = true; }

  int32_t mode() const { return mode_; }
  float shade_alpha() const { return fade_.alpha(); }
  TutorialBalloon* balloon() const { return balloon_.get(); }

 private:
  void wait_for_buyers();
  void fade_in();
  void on_click_at_order(const math::Point2<int>& at);
  // False when no buyer stands there.
  bool explain_buyer(const math::Point2<int>& at);
  void close_order_balloon();
  void close_balloon();
  void finish(bool record);
  void show_balloon(const char* text_key, ScreenPoint anchor, const std::vector<ScreenBox>& clear_of);
  void mark_shown(const char* identifier);

  GameContext& context_;
  float dt_;
  Level* level_;
  std::unique_ptr<TutorialBalloon> balloon_;
  std::unique_ptr<kite::Control> click_handler_;
  Kite::MemoryImage shade_;
  ShadeFade fade_;
  int32_t mode_ = 0;
  bool clicked_ = false;
  bool dismissed_ = false;
  math::Point2<int> click_at_;
};

}  // namespace vindels
}  // namespace dravo
