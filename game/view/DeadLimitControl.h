#pragma once
// The dead-limit panel of the play screen: the spider picture "<key>/spider" with the number of
// vindels that may still die before the level is lost (limit - count, in the font
// "<key>/font"), and a hint with the three counts over its tooltip area "<key>/tooltip_area".
//
// Live properties of the key: "position" and "dimensions" of the panel, "tooltip_pos" and
// "tooltip_dim" of the tooltip area, "numbers_pos" (x is the number's centre) and
// "numbers_color". The count never rises above the limit; it is only moved by add_dead and
// remove_dead. Throws the skin's error when the spider or the font is missing.
//
//   DeadLimitControl gauge("root/dead_limit_control", level.dead_limit(), level.dead_count());
//   screen.control().add_child(gauge);
#include <cstdint>
#include <memory>
#include <string>

#include "dravo/kite/gui/Control.h"
#include "dravo/kite/gui/StringSpot.h"
#include "game/rules/LevelView.h"

namespace Kite {
class Image;
}

namespace dravo {
namespace kite {
class PropertyControlHolder;
}  // namespace kite

namespace vindels {

class DeadLimitControl : public kite::Control, public DeadLimitGauge {
 public:
  // A count above the limit starts at the limit.
  DeadLimitControl(const std::string& key, int32_t limit, int32_t count);
  ~DeadLimitControl() override;

  // One more, never above the limit; the number and the hint are refreshed either way.
  void add_dead() override;
  // One fewer (no lower bound).
  void remove_dead() override;
  bool is_full() const override { return count_ == limit_; }

  int32_t limit() const { return limit_; }
  int32_t count() const { return count_; }
  const kite::StringSpot& number() const { return number_; }
  kite::Control& tooltip_area() { return tooltip_area_; }

  void draw(Kite::Graphics* g) override;

 private:
  void refresh_();

  kite::Control tooltip_area_;
  Kite::Image* spider_;
  kite::StringSpot number_;
  int32_t limit_;
  int32_t count_;
  std::unique_ptr<kite::PropertyControlHolder> holder_;
};

}  // namespace vindels
}  // namespace dravo
