/*
 * Stores a player's profile as a flat run of fields with no names or tags, so write_user and
 * read_user must keep the same order and types.
 */
#include "game/frontend/User.h"

#include "dravo/StreamContainers.h"
#include "dravo/stream.h"

namespace dravo {
namespace vindels {

void write_user(io::OStream& out, const User& user) {
  out.write_int32(0);
  out.write_string(user.name);
  out.write_string(user.folder);
  io::write_byte(out, user.flag);
  io::write_string_set(out, user.shown);
  io::write_string_set(out, user.enabled_modes);
}

bool read_user(io::IStream& in, User& user) {
  int32_t version = 0;
  in.read_int32(version);
  in.read_string(user.name);
  in.read_string(user.folder);
  io::read_byte(in, user.flag);
  // A failure here leaves both sets as the caller passed them.
  if (!in.readable()) return false;
  io::read_string_set(in, user.shown);
  if (!in.readable()) return false;
  io::read_string_set(in, user.enabled_modes);
  return in.readable();
}

}  // namespace vindels
}  // namespace dravo
