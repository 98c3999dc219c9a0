#pragma once
// What a location's spot on the adventure map and its point on the map navigator share: the
// hand cursor, a tooltip with the location's name ("root/locations/tooltips/@" + key, framed
// by "root/tooltips/tooltip"), and the cursor's comings and goings. The cursor entering the
// spot and leaving it are told once each; a move inside it and a press on it are reported
// handled, so the map under it does not see them. Events another control has handled pass by,
// and so do those outside the parent: what of the spot lies beyond it is not shown.
#include <string>

#include "dravo/kite/gui/Control.h"

namespace dravo {
namespace vindels {

class MapSpotControl : public kite::Control {
 public:
  static constexpr char kTooltipFrame[] = "root/tooltips/tooltip";
  static constexpr char kTooltipTexts[] = "root/locations/tooltips/@";

  bool is_hovering() const { return hovering_; }

  // A new text tooltip with the location's name.
  boost::shared_ptr<kite::Control> tooltip() const override;
  // Every mouse event.
  kite::EventResult wants(kite::events::Event& event) override;
  kite::EventResult handle(kite::events::Event& event) override;

 protected:
  // With the hand cursor; `key` names the tooltip's text.
  MapSpotControl(kite::Control* parent, const std::string& name, std::string key);

  virtual void on_enter() = 0;
  virtual void on_leave() = 0;
  virtual void on_press() = 0;

 private:
  std::string key_;
  bool hovering_ = false;
};

}  // namespace vindels
}  // namespace dravo
