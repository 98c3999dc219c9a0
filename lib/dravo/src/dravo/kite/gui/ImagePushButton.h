#pragma once
// A button drawn from four skin images, "<key>/normal", "/active", "/selected" and "/disabled"
// (any may be missing), stretched to the control's size.
#include <string>

#include "dravo/kite/gui/StateImagesButton.h"

namespace dravo {
namespace kite {

class ImagePushButton : public StateImagesButton {
 public:
  ImagePushButton(Control* parent, const std::string& key);
};

}  // namespace kite
}  // namespace dravo
