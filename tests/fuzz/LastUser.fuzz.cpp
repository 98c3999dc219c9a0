// The last player's name ("last_logged_user.dat") on arbitrary bytes: the name read is the
// name that, set again, reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "PlayersFolder.h"
#include "game/frontend/UserList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using dravo::vindels::UserList;
  kite_fuzz::silence_log();
  UserList users(kite_fuzz::fresh_profiles_with("last_logged_user.dat",
                                                std::string(reinterpret_cast<const char*>(data), size)));
  const std::string name = users.last_user_name();
  users.set_last_user(name);
  if (users.last_user_name() != name) std::abort();
  return 0;
}
