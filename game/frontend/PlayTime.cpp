#include "game/frontend/PlayTime.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace dravo {
namespace vindels {
namespace {

// Single-precision factors, multiplied in double: the parts land where the stored times of
// the game expect them (3600 seconds are a whole hour, 3599.5 not yet).
constexpr float kPerHour = 1.0f / 3600.0f;
constexpr float kPerMinute = 1.0f / 60.0f;
constexpr double kMaxHours = std::numeric_limits<int32_t>::max();

std::string two_digits(int64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(value));
  return text;
}

}  // namespace

std::string format_play_time(float seconds) {
  // A damaged save's NaN or a negative time counts as none.
  const double t = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
  const double hours = std::trunc(std::fmin(t * double{kPerHour}, kMaxHours));
  const double rest = std::fmax(t - 3600.0 * hours, 0.0);
  const double minutes = std::fmin(std::trunc(rest * double{kPerMinute}), 59.0);
  const double secs = std::fmin(std::trunc(rest - 60.0 * minutes), 59.0);
  std::string text;
  if (hours > 0) text = two_digits(static_cast<int64_t>(hours)) + ":";
  return text + two_digits(static_cast<int64_t>(minutes)) + ":" + two_digits(static_cast<int64_t>(secs));
}

}  // namespace vindels
}  // namespace dravo
