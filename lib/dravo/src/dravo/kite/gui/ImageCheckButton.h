#pragma once
// A check button drawn from eight skin images: "<key>/normal", "/active", "/selected",
// "/disabled" and the same with "checked-" before the name. Every release of a pressed button
// flips it (also a release away from it; only one over it clicks) and reports the new value to
// the change function. A disabled button shows the unchecked "/disabled" image either way.
#include <boost/function.hpp>
#include <string>

#include "dravo/kite/gui/BasicButton.h"

namespace Kite {
class Image;
}

namespace dravo {
namespace kite {

class ImageCheckButton : public BasicButton {
 public:
  ImageCheckButton(Control* parent, const std::string& key);

  bool is_checked() const { return checked_; }
  // Nothing when unchanged; otherwise the look follows and the change function hears it.
  void set_checked(bool checked);
  void set_on_change(const boost::function<void(bool)>& on_change) { on_change_ = on_change; }
  // The image of the current state: disabled, else pressed, else mouse over, else normal.
  Kite::Image* state_image() const;
  Kite::Image* image() const { return current_; }

  void on_selected() override;
  void on_deselected() override;
  void on_activated() override;
  void on_deactivated() override;
  void draw(Kite::Graphics* g) override;

 private:
  enum State { kNormal, kActive, kSelected, kDisabled, kStateCount };
  void show_state_();

  Kite::Image* images_[2][kStateCount] = {};  // [checked][state]
  Kite::Image* current_ = nullptr;
  bool checked_ = false;
  boost::function<void(bool)> on_change_;
};

}  // namespace kite
}  // namespace dravo
