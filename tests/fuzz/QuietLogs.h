#pragma once
// A target that includes this logs nothing: every log channel is off from the start, so no log
// file beside the program grows with the inputs.
#include "dravo/LogRule.h"

namespace kite_fuzz {

inline const bool kLogsOff = [] {
  dravo::limit_log_levels(dravo::log_all_kinds, -2147483647);
  return true;
}();

}  // namespace kite_fuzz
