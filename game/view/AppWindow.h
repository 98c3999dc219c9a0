#pragma once
// The application window's size (800 by 600), which balloons keep inside and panels slide out
// of: the running application's, or the skin's screen size when there is none (tests).
#include "dravo/math/Dimensions2.h"

namespace dravo {
namespace vindels {

math::Dimensions2<int> app_window_size();

}  // namespace vindels
}  // namespace dravo
