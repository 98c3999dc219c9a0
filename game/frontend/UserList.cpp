#include "game/frontend/UserList.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <limits>

#include "dravo/LogChannels.h"
#include "dravo/Path.h"
#include "dravo/StreamLog.h"
#include "dravo/stream.h"
#include "game/frontend/Paths.h"
#include "game/frontend/PlayerFiles.h"

namespace dravo {
namespace vindels {
namespace {

const char kUserFile[] = "/user.dat";
// An entry holds three strings, each at least its int32 length.
constexpr int32_t kMinEntryBytes = 3 * 4;
// Enough digits for every int32 number.
constexpr size_t kMaxNumberDigits = 10;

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
  const std::string prefix = profiles_ + "/";
  if (folder.compare(0, prefix.size(), prefix) != 0) return -1;
  const std::string digits = folder.substr(prefix.size());
  if (digits.empty() || digits.size() > kMaxNumberDigits) return -1;
  // One spelling per number, so that two entries never share a folder under two names.
  if (digits.size() > 1 && digits[0] == '0') return -1;
  int64_t number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number <= std::numeric_limits<int32_t>::max() ? number : -1;
}

void UserList::rebuild_names_() {
  names_.clear();
  for (const Entry& entry : entries_) names_.insert(entry.name);
}

boost::shared_ptr<User> UserList::create_user(const std::string& name) {
  auto user = boost::make_shared<User>();
  user->name = name;
  user->folder = profiles_ + "/" + std::to_string(next_number_);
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
  } else if (user->name != entry->name || user->folder != entry->folder) {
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
    for (const Entry& entry : entries_) {
      out.write_string(entry.name);
      out.write_string(entry.folder);
      out.write_string(entry.file);
    }
  });
}

void UserList::load() {
  int32_t next = 0;
  std::vector<Entry> read;
  (void)read_player_file(users_file_, "user list", [&](io::IStream& in) {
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
    entry.file = entry.folder + kUserFile;
    entries_.push_back(std::move(entry));
  }
  next_number_ = static_cast<int32_t>(std::min<int64_t>(next_free, std::numeric_limits<int32_t>::max()));
  rebuild_names_();
}

std::string UserList::last_user_name() {
  std::string name;
  const ReadOutcome outcome =
      read_player_file(last_user_file_, "last user", [&](io::IStream& in) { return in.read_string(name); });
  last_user_ = outcome == ReadOutcome::kRead ? name : std::string();
  return last_user_;
}

void UserList::set_last_user(const std::string& name) {
  last_user_ = name;
  (void)write_player_file(last_user_file_, "last user", [&](io::OStream& out) { out.write_string(last_user_); });
}

}  // namespace vindels
}  // namespace dravo
