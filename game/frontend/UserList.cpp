#include "game/frontend/UserList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <boost/make_shared.hpp>
#include <limits>

#include "dravo/LogChannels.h"
#include "dravo/Path.h"
#include "dravo/StreamLog.h"
#include "dravo/stream.h"
#include "game/frontend/Paths.h"
#include "game/frontend/PlayerFiles.h"
#include "platform/base/FolderEntries.h"

namespace dravo {
namespace vindels {
namespace {

const char kUserFile[] = "/user.dat";
// An entry holds three strings, each at least its int32 length.
constexpr int32_t kMinEntryBytes = 3 * 4;
// Enough digits for every int32 number.
constexpr size_t kMaxNumberDigits = 10;

// The number a folder name spells, or -1: decimal digits only, one spelling per number (no
// leading zero), so that two entries never share a folder under two names.
int64_t folder_name_number(const std::string& digits) {
  if (digits.empty() || digits.size() > kMaxNumberDigits) return -1;
  if (digits.size() > 1 && digits[0] == '0') return -1;
  int64_t number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number <= std::numeric_limits<int32_t>::max() ? number : -1;
}

std::string last_part(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool is_folder(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The numbered folders in the profiles folder, by number.
std::vector<int32_t> numbered_folders(const std::string& profiles) {
  std::vector<int32_t> numbers;
  const int dir = open(profiles.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return numbers;
  plat::ForEachEntryName(dir, [&](const char* name) {
    const int64_t number = folder_name_number(name);
    if (number >= 0 && is_folder(profiles + "/" + name)) numbers.push_back(static_cast<int32_t>(number));
    return true;
  });
  close(dir);
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

}  // namespace

UserList::UserList(std::string profiles) : profiles_(profiles.empty() ? profiles_folder() : std::move(profiles)) {
  users_file_ = profiles_ + "/users.id";
  last_user_file_ = profiles_ + "/last_logged_user.dat";
  load();
}

const UserList::Entry* UserList::find_(const std::string& name) const {
  for (const Entry& entry : entries_) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

int64_t UserList::folder_number_(const std::string& folder) const {
  // Written since lists store the folder relative to the profiles folder.
  if (folder.empty() || folder[0] != '/') return folder_name_number(folder);
  // Older lists hold absolute paths: those in this profiles folder count as they are. One of a
  // profiles folder elsewhere (the home was moved or restored from a backup) is taken for the
  // folder of the same number here, when that is there.
  const std::string prefix = profiles_ + "/";
  if (folder.compare(0, prefix.size(), prefix) == 0) return folder_name_number(folder.substr(prefix.size()));
  const int64_t number = folder_name_number(last_part(folder));
  const std::string parent = folder.substr(0, folder.rfind('/'));
  if (number < 0 || last_part(parent) != last_part(profiles_)) return -1;
  if (!is_folder(prefix + std::to_string(number))) return -1;
  io::log_line(warning_channel(), "user list: \"", folder, "\" is taken for ", prefix, number);
  return number;
}

std::string UserList::folder_of_(int32_t number) const { return profiles_ + "/" + std::to_string(number); }

bool UserList::add_unlisted_folders_(int64_t& next_free) {
  std::set<std::string> listed;
  for (const Entry& entry : entries_) listed.insert(entry.folder);
  bool added = false;
  for (const int32_t number : numbered_folders(profiles_)) {
    if (number >= next_free) next_free = static_cast<int64_t>(number) + 1;
    const std::string folder = folder_of_(number);
    if (listed.count(folder) != 0) continue;
    User user;
    if (read_player_file(folder + kUserFile, "profile", [&](io::IStream& in) { return read_user(in, user); }) !=
        ReadOutcome::kRead) {
      io::log_line(warning_channel(), "user list: ", folder, " has no readable profile to name it; not listed");
      continue;
    }
    io::log_line(warning_channel(), "user list: \"", user.name, "\" in ", folder, " listed again");
    entries_.push_back(Entry{user.name, folder, folder + kUserFile});
    added = true;
  }
  return added;
}

void UserList::rebuild_names_() {
  names_.clear();
  for (const Entry& entry : entries_) names_.insert(entry.name);
}

boost::shared_ptr<User> UserList::create_user(const std::string& name) {
  auto user = boost::make_shared<User>();
  user->name = name;
  user->folder = folder_of_(next_number_);
  create_directories(user->folder + kUserFile);
  entries_.push_back(Entry{name, user->folder, user->folder + kUserFile});
  // The last number stays taken rather than wrapping onto folder 0.
  if (next_number_ < std::numeric_limits<int32_t>::max()) ++next_number_;
  names_.insert(name);
  save();
  return user;
}

boost::shared_ptr<User> UserList::load_user(const std::string& name) {
  const Entry* entry = find_(name);
  if (!entry) return {};
  auto user = boost::make_shared<User>();
  const ReadOutcome outcome =
      read_player_file(entry->file, "profile", [&](io::IStream& in) { return read_user(in, *user); });
  if (outcome != ReadOutcome::kRead) {
    io::log_line(warning_channel(), "profile of \"", name, "\": a fresh one in ", entry->folder);
    user = boost::make_shared<User>();
  } else if (user->name != entry->name || last_part(user->folder) != last_part(entry->folder)) {
    // The folder a profile names is where it was written: a moved home changes all but its number.
    io::log_line(warning_channel(), "profile \"", entry->file, "\" names \"", user->name, "\" in ", user->folder,
                 "; the list's name and folder are used");
  }
  user->name = entry->name;
  user->folder = entry->folder;
  return user;
}

void UserList::delete_user(const std::string& name) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].name != name) continue;
    remove_directory_tree(entries_[i].folder.c_str());
    if (i + 1 != entries_.size()) entries_[i] = entries_.back();
    entries_.pop_back();
    rebuild_names_();
    break;
  }
  save();
}

void UserList::save_user_data(const User& user) {
  const Entry* entry = find_(user.name);
  if (!entry) return;
  (void)write_player_file(entry->file, "profile", [&](io::OStream& out) { write_user(out, user); });
}

void UserList::save() {
  (void)write_player_file(users_file_, "user list", [&](io::OStream& out) {
    out.write_int32(next_number_);
    out.write_int32(static_cast<int32_t>(entries_.size()));
    // Relative to the profiles folder, so that the list survives the home being moved.
    for (const Entry& entry : entries_) {
      const std::string folder = entry.folder.substr(profiles_.size() + 1);
      out.write_string(entry.name);
      out.write_string(folder);
      out.write_string(folder + kUserFile);
    }
  });
}

void UserList::load() {
  int32_t next = 0;
  std::vector<Entry> read;
  const ReadOutcome outcome = read_player_file(users_file_, "user list", [&](io::IStream& in) {
    int32_t count = 0;
    if (!in.read_int32(next) || !in.read_int32(count) || !in.check_count(count, kMinEntryBytes)) return false;
    read.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      Entry entry;
      if (!in.read_string(entry.name) || !in.read_string(entry.folder) || !in.read_string(entry.file)) return false;
      read.push_back(std::move(entry));
    }
    return true;
  });
  // What was read before a failure stays, as the list always kept it.
  entries_.clear();
  int64_t next_free = next < 0 ? 0 : next;
  for (Entry& entry : read) {
    const int64_t number = folder_number_(entry.folder);
    if (number < 0) {
      io::log_line(warning_channel(), "user list: \"", entry.name, "\" in \"", entry.folder,
                   "\" is not in a numbered folder of ", profiles_, "; skipped");
      continue;
    }
    if (number >= next_free) next_free = number + 1;
    entry.folder = folder_of_(static_cast<int32_t>(number));
    entry.file = entry.folder + kUserFile;
    entries_.push_back(std::move(entry));
  }
  // Without a whole list the players are still in their folders: each one that the list did
  // not name is listed again under the name in its profile, and the list is written anew.
  const bool rebuilt = outcome != ReadOutcome::kRead && add_unlisted_folders_(next_free);
  next_number_ = static_cast<int32_t>(std::min<int64_t>(next_free, std::numeric_limits<int32_t>::max()));
  rebuild_names_();
  if (rebuilt) save();
}

std::string UserList::last_user_name() {
  std::string name;
  const ReadOutcome outcome =
      read_player_file(last_user_file_, "last user", [&](io::IStream& in) { return in.read_string(name); });
  last_user_ = outcome == ReadOutcome::kRead ? name : std::string();
  return last_user_;
}

void UserList::set_last_user(const std::string& name) {
  // Read first, as every store is before it is rewritten: a damaged file goes aside, not under.
  (void)last_user_name();
  last_user_ = name;
  (void)write_player_file(last_user_file_, "last user", [&](io::OStream& out) { out.write_string(last_user_); });
}

}  // namespace vindels
}  // namespace dravo
