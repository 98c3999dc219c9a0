#pragma once
// The players' profiles: the list file "users.id", the last player "last_logged_user.dat" and
// each player's "user.dat" in a numbered folder of the profiles folder.
//
// "users.id": int32 the next folder number, int32 the entry count, then per entry the strings
// name, folder and user file. The folder is written as its decimal number, relative to the
// profiles folder, and the file as that + "/user.dat", so that a moved home keeps its players.
// An entry counts only when its folder is a decimal number (or, in lists written before, the
// profiles folder + "/" + a decimal number; an absolute one of a "profiles" folder elsewhere
// stands for the folder of its number here, when that exists); its file is always its folder
// + "/user.dat". Other entries are skipped and logged, so that no stored path steers a deletion
// or a saved game outside the profiles folder. The next number always exceeds every number in
// use and only grows, so a folder number is never reused. "last_logged_user.dat": one string.
//
// Savers log and swallow their failures; a file that exists but cannot be read is kept aside
// (PlayerFiles.h) before anything rewrites it, or, when it cannot be read for now (its mode, no
// descriptor left, a failing disk), left as it is and saved over by nothing in this run. A list
// that is missing, damaged or unread is made whole again from the numbered folders, each named
// by its "user.dat".
//
//   UserList users;                               // reads "users.id"
//   boost::shared_ptr<User> ann = users.create_user("Ann");
//   users.set_last_user("Ann");
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "game/frontend/User.h"

namespace dravo {
namespace vindels {

class UserList {
 public:
  struct Entry {
    std::string name;
    std::string folder;
    std::string file;  // folder + "/user.dat"
  };

  // Reads the list of the folder (the players' profiles folder by default).
  explicit UserList(std::string profiles = std::string());

  // The names of the entries, in name order.
  const std::set<std::string>& users_by_name() const { return names_; }
  const std::vector<Entry>& entries() const { return entries_; }
  int32_t next_user_number() const { return next_number_; }
  const std::string& folder() const { return profiles_; }

  // A new user in the next numbered folder (made now); the list file is rewritten. The user's
  // own file is written the first time the profile is saved.
  boost::shared_ptr<User> create_user(const std::string& name);
  // The first entry of the name read from its file; empty when no entry has the name. A
  // missing or unreadable file gives a fresh profile of the entry's name in the same folder
  // (its saved games stay; an unreadable file is kept aside, or left unread and not saved over).
  // Name and folder always come from the entry.
  boost::shared_ptr<User> load_user(const std::string& name);
  // Removes the first entry of the name and its folder with everything in it; the last entry
  // takes its place. The list file is rewritten whether the name was found or not.
  void delete_user(const std::string& name);
  // Writes the profile to the file of the first entry with its name; nothing without one.
  void save_user_data(const User& user);

  void save();
  void load();
  // Read again from "last_logged_user.dat" at every call ("" when unreadable).
  std::string last_user_name();
  // Writes the name; a file there that cannot be read is kept aside first, and one that cannot
  // be read for now is not written over.
  void set_last_user(const std::string& name);

 private:
  const Entry* find_(const std::string& name) const;
  // The number of the profile folder an entry names, else -1.
  int64_t folder_number_(const std::string& folder) const;
  std::string folder_of_(int32_t number) const;
  // Appends an entry for each numbered folder that no entry names and whose profile can be
  // read; raises the next free number past every numbered folder. True when one was added.
  bool add_unlisted_folders_(int64_t& next_free);
  void rebuild_names_();

  std::string profiles_;
  std::string users_file_;
  std::string last_user_file_;
  std::vector<Entry> entries_;
  std::set<std::string> names_;
  int32_t next_number_ = 0;
  std::string last_user_;
};

}  // namespace vindels
}  // namespace dravo
