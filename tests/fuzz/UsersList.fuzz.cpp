// The user list ("users.id") on arbitrary bytes: what it took is written out, read back and
// written out the same again, and every entry it keeps lies in its own folder. The seeds'
// folders name no such folder: their entries are skipped, as stored paths from another place
// are.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "PlayersFolder.h"
#include "game/frontend/UserList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using dravo::vindels::UserList;
  using kite_fuzz::profiles;
  kite_fuzz::silence_log();
  UserList first(kite_fuzz::fresh_profiles_with("users.id", std::string(reinterpret_cast<const char*>(data), size)));
  first.save();
  const std::string written = kite_test::ReadFileBytes(profiles() + "/users.id");
  UserList again(profiles());
  again.save();
  if (kite_test::ReadFileBytes(profiles() + "/users.id") != written) std::abort();
  for (const UserList::Entry& entry : again.entries()) {
    if (entry.folder.compare(0, profiles().size() + 1, profiles() + "/") != 0) std::abort();
  }
  return 0;
}
