#pragma once
// The framework's slider skinned from a skin key "K": track image "K/track" (optional), thumb
// image "K/thumb" (required: Skin::image throws without it), position and size of K. Values
// are whole percentages, truncated. It adds itself to the container it is given and leaves it
// when destroyed, so the container must outlive it.
//
//   Slidebar music(screen.control().widget(), "root/options/music_volume");
//   music.set_value(50);
//   music.set_on_change([](int percent) { set_music_volume(percent); });
#include <boost/function.hpp>
#include <string>

#include "framework/app/Slider.h"

namespace Kite {
class WidgetContainer;
}

namespace dravo {
namespace kite {

class Slidebar : public Kite::Slider {
 public:
  Slidebar(Kite::WidgetContainer& container, const std::string& key);
  ~Slidebar() override;

  void set_value(int percent) { SetValue(percent * 0.01); }
  // The value x 100, truncated.
  int value() const { return static_cast<int>(mVal * 100); }
  void set_on_change(const boost::function<void(int)>& on_change) { on_change_ = on_change; }
  void changed(double value);
  int32_t id() const { return mId; }
  static Slidebar* find(int32_t id);

  void Draw(Kite::Graphics* g) override { Kite::Slider::Draw(g); }

 private:
  std::string key_;
  boost::function<void(int)> on_change_;
  Kite::WidgetContainer& container_;
};

}  // namespace kite
}  // namespace dravo
