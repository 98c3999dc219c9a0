#pragma once
// A one-balloon tutorial: the window darkened by a shade the level's request prepared (the
// part the tutorial talks about stays bright) and a balloon with the text pointing at the
// anchor, closed by a press of a mouse button anywhere, Enter or Escape (the press goes no
// further: the board makes no move of it). The game stands still while the screen exists. Modes: 0 the shade fades in, then the balloon shows; 1 waiting for the click;
// 2 the shade fades out, then the identifier is recorded as shown and the screen pops; 3 done.
// Once the level it was made over has ended it closes at once, unrecorded, and the game runs on.
//
// Without mirror flags the balloon turns to the side with room: it opens to the anchor's right
// when it would reach the window's left edge, below it when it would reach the top. With
// either flag the flags alone decide. The balloon then stands inside the window, clear of the
// boxes it talks about (keep_clear_of): where it would cover one, it moves beside it.
//
// Ownership: the context and its game are borrowed and outlive the screen; the shade is
// shared with the maker.
//
//   auto screen = std::make_unique<TutorialSimpleScreen>(context, shade, text, anchor, "ill_vindel",
//                                                        false, false);
//   screens.request_push_modal_screen(*screen);
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dravo/kite/gui/BasicScreen.h"
#include "game/frontend/TutorialScreenParts.h"
#include "game/rules/BoardPresentation.h"

namespace Kite {
class MemoryImage;
}  // namespace Kite

namespace dravo {
namespace vindels {

class BalloonDismisser;
class GameContext;
class Level;
class TutorialBalloon;

class TutorialSimpleScreen : public kite::BasicScreen {
 public:
  static constexpr int32_t kDone = 3;

  // Resets the board's selection and sets the game's in-tutorial flag.
  TutorialSimpleScreen(GameContext& context, boost::shared_ptr<Kite::MemoryImage> shade, const std::string& text,
                       ScreenPoint anchor, const std::string& identifier, bool mirror_left_right,
                       bool mirror_top_bottom);
  // Clears the in-tutorial flag; the balloon goes.
  ~TutorialSimpleScreen() override;

  // On the screen: what the balloon explains, which it must not cover.
  void keep_clear_of(std::vector<ScreenBox> boxes) { clear_of_ = std::move(boxes); }

  // The base update, then the mode's step; a mode outside 0..3 throws
  // std::runtime_error("Unknown mode in tutorial ill vindel").
  void update() override;
  // The shade at its opacity.
  void draw(Kite::Graphics* g) override;

  int32_t mode() const { return mode_; }
  float shade_alpha() const { return fade_.alpha(); }
  // Null while none shows.
  TutorialBalloon* balloon() const { return balloon_.get(); }

 private:
  void show_balloon();
  void give_up();

  GameContext& context_;
  float dt_;
  Level* level_;
  std::unique_ptr<TutorialBalloon> balloon_;
  std::unique_ptr<BalloonDismisser> dismisser_;
  std::vector<ScreenBox> clear_of_;
  std::string text_;
  ScreenPoint anchor_;
  bool mirror_left_right_;
  bool mirror_top_bottom_;
  std::string identifier_;
  boost::shared_ptr<Kite::MemoryImage> shade_;
  ShadeFade fade_;
  int32_t mode_ = 0;
  bool close_ = false;
};

}  // namespace vindels
}  // namespace dravo
