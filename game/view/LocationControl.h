#pragma once
// A location on the adventure map: its picture, always drawn so that a player sees where to
// go; it is lit while the cursor is over it (or while the navigator's point of the location
// is hovered), with the location's name as its
// tooltip; a press calls the click function. The control is named by the picture's skin path
// ("root/global_map/locations/" + map id), which gives its position, and takes the picture's
// size; the picture must exist.
//
//   LocationControl spot(&layer, "old_mill", "root/global_map/locations/old_mill",
//                        [&] { map.start_location("old_mill"); });
#include <boost/function.hpp>
#include <string>

#include "game/view/MapSpotControl.h"

namespace Kite {
class Image;
}

namespace dravo {
namespace vindels {

class LocationControl : public MapSpotControl {
 public:
  // The parent is borrowed; throws as the skin does when the picture is missing.
  LocationControl(kite::Control* parent, const std::string& id, const std::string& image_path,
                  boost::function<void()> on_click);

  const std::string& id() const { return id_; }
  bool is_shown() const { return shown_; }
  // Then asks for a redraw.
  void set_shown(bool shown);

  // The picture at (0, 0), lit or not.
  void draw(Kite::Graphics* g) override;

 protected:
  // Entering and leaving show and hide the picture.
  void on_enter() override { set_shown(true); }
  void on_leave() override { set_shown(false); }
  void on_press() override;

 private:
  boost::function<void()> on_click_;
  Kite::Image* image_;  // the skin's
  std::string id_;
  bool shown_ = false;
};

}  // namespace vindels
}  // namespace dravo
