// A player's profile ("user.dat") on arbitrary bytes: what it took is saved, read back and
// saved the same again; a damaged profile is kept aside, never read twice.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "PlayersFolder.h"
#include "game/frontend/UserList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using dravo::vindels::UserList;
  kite_fuzz::silence_log();
  kite_fuzz::players_folder().empty();
  UserList users(kite_fuzz::profiles());
  const std::string folder = users.create_user("a")->folder;
  kite_test::WriteFile(folder + "/user.dat", std::string(reinterpret_cast<const char*>(data), size));
  users.save_user_data(*users.load_user("a"));
  const std::string written = kite_test::ReadFileBytes(folder + "/user.dat");
  users.save_user_data(*users.load_user("a"));
  if (kite_test::ReadFileBytes(folder + "/user.dat") != written) std::abort();
  return 0;
}
