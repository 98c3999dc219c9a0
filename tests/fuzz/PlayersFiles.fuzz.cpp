// The players' files on arbitrary bytes: the same input as the user list, a profile and the
// last player's name. Whatever a reader took is written out, read back and written out the
// same again; a damaged file is kept aside, never read twice.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzInputFile.h"
#include "dravo/LogRule.h"
#include "game/frontend/UserList.h"
#include "support/FileFixtures.h"

namespace {

using dravo::vindels::User;
using dravo::vindels::UserList;

// "profiles" in a folder of the run's own, in memory where it can be (every save syncs its
// file), emptied before each check: what one input left never meets the next. The seeds'
// folders name no such folder: their entries are skipped, as stored paths from another place
// are; the profile and the list written by `check_profile` have entries that count.
const kite_fuzz::ScratchFolder& folder() {
  static const kite_fuzz::ScratchFolder profiles("profiles");
  return profiles;
}

const std::string& profiles() { return folder().path(); }

std::string fresh_folder_with(const std::string& file, const std::string& bytes) {
  folder().empty();
  kite_test::WriteFile(profiles() + "/" + file, bytes);
  return profiles();
}

void check_list(const std::string& data) {
  UserList first(fresh_folder_with("users.id", data));
  first.save();
  const std::string written = kite_test::ReadFileBytes(profiles() + "/users.id");
  UserList again(profiles());
  again.save();
  if (kite_test::ReadFileBytes(profiles() + "/users.id") != written) std::abort();
  for (const UserList::Entry& entry : again.entries()) {
    if (entry.folder.compare(0, profiles().size() + 1, profiles() + "/") != 0) std::abort();
  }
}

void check_profile(const std::string& data) {
  folder().empty();
  UserList users(profiles());
  const std::string folder = users.create_user("a")->folder;
  kite_test::WriteFile(folder + "/user.dat", data);
  users.save_user_data(*users.load_user("a"));
  const std::string written = kite_test::ReadFileBytes(folder + "/user.dat");
  users.save_user_data(*users.load_user("a"));
  if (kite_test::ReadFileBytes(folder + "/user.dat") != written) std::abort();
}

void check_last_user(const std::string& data) {
  UserList users(fresh_folder_with("last_logged_user.dat", data));
  const std::string name = users.last_user_name();
  users.set_last_user(name);
  if (users.last_user_name() != name) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Nothing is logged: a log file beside the program would grow with every input.
  static const bool quiet = [] {
    dravo::limit_log_levels(dravo::log_all_kinds, -2147483647);
    return true;
  }();
  (void)quiet;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  check_list(bytes);
  check_profile(bytes);
  check_last_user(bytes);
  return 0;
}
