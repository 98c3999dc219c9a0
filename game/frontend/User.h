#pragma once
// A player's profile and its file "user.dat": the name, the numbered folder (which also holds
// the player's saved games), the tutorials and hints already shown and the modes unlocked.
//
// "user.dat" is an object stream: int32 0 (version), strings name and folder, one flag byte,
// then the shown identifiers and the enabled modes, each an int32 count and the strings in
// ascending byte order.
#include <cstdint>
#include <set>
#include <string>

namespace dravo {
namespace io {
class IStream;
class OStream;
}  // namespace io

namespace vindels {

struct User {
  std::string name;
  std::string folder;
  // 1 for every new user; stored, used by nothing.
  uint8_t flag = 1;
  // Tutorial identifiers and hint keys (bonus_hint_key) already shown to the player.
  std::set<std::string> shown;
  // The modes unlocked for the player; only "survival" is used.
  std::set<std::string> enabled_modes;

  bool tutorial_shown(const std::string& identifier) const { return shown.count(identifier) != 0; }
};

void write_user(io::OStream& out, const User& user);
// False when the stream failed; the user then holds what was read before the failure.
bool read_user(io::IStream& in, User& user);

}  // namespace vindels
}  // namespace dravo
