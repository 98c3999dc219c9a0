#pragma once
// The sparkles over the covered cells of a clear-web or clear-weed level: once started, every
// `period` seconds with no sparkle playing, a short animation plays centred on each cell that
// still carries the cover (one of "<key>" + 0 to 3 per cell, drawn by crt::rand), with the
// sound "/board/highlight_cells". A press of either mouse button on the board area drops the
// sparkles at once and restarts the wait, and goes on to the board below. The countdown does
// not move while sparkles play, so the next pass comes a period after the last one ended.
//
// HighlightWebControl looks for web (the animations "root/web_highlight/t" + digit),
// HighlightWeedControl for weed ("root/weed_highlight/t" + digit). The control lies over the
// board area of the play screen. The level is borrowed and outlives it; its board controller
// must be attached while the control updates.
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <list>
#include <string>

#include "dravo/kite/gui/Control.h"
#include "game/rules/LevelView.h"

namespace dravo {
namespace kite {
class AnimationSpot;
}  // namespace kite

namespace vindels {

class BoardLevel;

class HighlightCoverControl : public kite::Control, public CoverHighlight {
 public:
  // Nothing until started.
  void start(float period) override;
  bool is_running() const override { return active_; }
  bool is_active() const { return active_; }
  void update(float dt) override;

  // Either button pressed; the press is never handled here.
  kite::EventResult wants(kite::events::Event& event) override;
  kite::EventResult handle(kite::events::Event& event) override;
  void draw(Kite::Graphics* g) override;

  size_t sparkles() const { return highlights_.size(); }
  const std::list<boost::shared_ptr<kite::AnimationSpot>>& highlights() const { return highlights_; }

 protected:
  // A child of the parent (borrowed) over the board area.
  HighlightCoverControl(kite::Control* parent, BoardLevel& level, int32_t cover, const char* animation_key);
  ~HighlightCoverControl() override;

 private:
  void highlight_pass_();

  BoardLevel& level_;
  int32_t cover_;
  const char* animation_key_;
  bool active_ = false;
  float period_ = 1.0f;
  float countdown_ = 0.0f;
  std::list<boost::shared_ptr<kite::AnimationSpot>> highlights_;
};

class HighlightWebControl : public HighlightCoverControl {
 public:
  HighlightWebControl(kite::Control* parent, BoardLevel& level);
};

class HighlightWeedControl : public HighlightCoverControl {
 public:
  HighlightWeedControl(kite::Control* parent, BoardLevel& level);
};

}  // namespace vindels
}  // namespace dravo
