#include "platform/base/LeftUnread.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "platform/base/FileNames.h"

namespace plat {
namespace {

struct Marks {
  std::mutex lock;
  std::set<std::string> files;
};

// Asked by savers while the process exits: never destroyed.
Marks& TheMarks() {
  static Marks* marks = new Marks;
  return *marks;
}

// The name as found on the disk, made absolute and rid of "." and ".." by its text alone: a
// relative name means another file once the working folder changes, and a look at the disk
// could answer otherwise when the reader and the saver may search other folders.
std::string Key(const std::string& path) {
  std::string name = ResolveFileName(path);
  if (name.empty() || name[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) name = std::string(cwd) + "/" + name;
  }
  std::vector<std::string> parts;
  for (size_t start = 0; start <= name.size();) {
    size_t slash = name.find('/', start);
    if (slash == std::string::npos) slash = name.size();
    const std::string part = name.substr(start, slash - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = slash + 1;
  }
  std::string key;
  for (const std::string& part : parts) key += "/" + part;
  return key;
}

}  // namespace

Unread WhatWasNotRead(const std::string& path) {
  struct stat status;
  if (stat(ResolveFileName(path).c_str(), &status) == 0) {
    return S_ISREG(status.st_mode) ? Unread::kPassing : Unread::kNoFile;
  }
  if (errno == ENOENT || errno == ENOTDIR) return Unread::kNothing;
  if (errno == ELOOP) return Unread::kNoFile;
  // A folder on the way that may not be searched, no memory: the file may well be there.
  return Unread::kPassing;
}

std::string LeaveUnread(const std::string& path, int error) {
  Marks& marks = TheMarks();
  const std::string key = Key(path);
  {
    const std::lock_guard<std::mutex> hold(marks.lock);
    marks.files.insert(key);
  }
  return path + " cannot be read now (" + (error ? std::strerror(error) : "a read failed") +
         "); it is left as it is, for a later start to read";
}

bool IsLeftUnread(const std::string& path) {
  Marks& marks = TheMarks();
  const std::string key = Key(path);
  const std::lock_guard<std::mutex> hold(marks.lock);
  return marks.files.count(key) != 0;
}

void ForgetLeftUnread(const std::string& path) {
  Marks& marks = TheMarks();
  const std::string key = Key(path);
  const std::lock_guard<std::mutex> hold(marks.lock);
  marks.files.erase(key);
}

}  // namespace plat
