#pragma once
// The play time of a game as the end screens show it: "MM:SS" under an hour, "HH:MM:SS" from
// one hour on, each part at least two digits (hours of 100 or more keep all their digits).
// Parts are truncated, never rounded: 59.9 seconds read "00:59".
//
//   format_play_time(3725.0f) == "01:02:05"
#include <string>

namespace dravo {
namespace vindels {

// A negative or non-finite time reads "00:00"; hours beyond 32 bits read as 2147483647.
std::string format_play_time(float seconds);

}  // namespace vindels
}  // namespace dravo
