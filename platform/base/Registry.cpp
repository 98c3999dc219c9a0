#include "platform/base/Registry.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/base/AtomicFile.h"
#include "platform/base/KeepAside.h"
#include "platform/base/LastError.h"
#include "platform/base/LeftUnread.h"
#include "platform/base/Paths.h"
#include "platform/base/RegistryText.h"

namespace w32 {
struct HKEY__ {
  std::vector<std::string> path;
  REGSAM access;
};
}  // namespace w32

namespace plat {
namespace {

using w32::DWORD;
using w32::HKEY;
using w32::LONG;

struct Store {
  std::mutex lock;
  bool loaded = false;
  bool in_memory = false;
  std::string file;  // empty: the default location
  RegistryKeys keys;
  std::set<HKEY> handles;
};

// Keys may still be closed while the process exits, so the store is never destroyed.
Store& TheStore() {
  static Store* store = new Store;
  return *store;
}

std::string FileOf(const Store& s) { return s.file.empty() ? ConfigHome() + "vindels/registry.txt" : s.file; }

LONG Save(const Store& s);

// The registry starts empty. What never reads as a file goes aside: a folder would fail every
// save, a FIFO be replaced by the next. A file kept from us for now stays as it is, and no save
// of the run replaces it: this run's changes live in memory alone.
void NoFileRead(const std::string& path, int error) {
  switch (WhatWasNotRead(path)) {
    case Unread::kNothing:
      return;  // no file yet
    case Unread::kNoFile:
      std::fprintf(stderr, "registry: %s is no file that can be read; it is %s\n", path.c_str(),
                   KeepAside(path).Describe().c_str());
      return;
    case Unread::kPassing:
      std::fprintf(stderr, "registry: %s; this run keeps its changes in memory\n", LeaveUnread(path, error).c_str());
      return;
  }
}

void Load(Store& s) {
  if (s.loaded) return;
  s.loaded = true;
  s.keys.clear();
  s.keys[""];
  if (s.in_memory) return;
  const std::string path = FileOf(s);
  ForgetLeftUnread(path);
  std::string text;
  if (!ReadWholeFile(path, text)) {
    NoFileRead(path, errno);
    return;
  }
  int bad_line = 0;
  if (!ParseRegistryText(text, &s.keys, &bad_line)) {
    // The damaged file goes aside untouched; what did parse stays in use and is written back
    // at once, so the next start neither loses it nor keeps the same damage aside again.
    const KeptAside kept = KeepAside(path);
    std::fprintf(stderr, "registry: %s: line %d cannot be read; the file is %s\n", path.c_str(), bad_line,
                 kept.Describe().c_str());
    if (kept) Save(s);
  }
}

// Writes the whole registry; the Win32 error code of a failure, or ERROR_SUCCESS.
LONG Save(const Store& s) {
  if (s.in_memory) return w32::ERROR_SUCCESS;
  const std::string path = FileOf(s);
  if (IsLeftUnread(path)) return w32::ERROR_SUCCESS;
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirectories(path.substr(0, slash))) {
    return static_cast<LONG>(ErrnoToWin32(errno));
  }
  if (WriteFileAtomically(path, FormatRegistryText(s.keys))) return w32::ERROR_SUCCESS;
  return static_cast<LONG>(ErrnoToWin32(errno));
}

std::vector<std::string> SplitSubKey(const char* sub_key) {
  std::vector<std::string> parts;
  if (!sub_key) return parts;
  std::string part;
  for (const char* p = sub_key;; ++p) {
    if (*p == '\\' || *p == '\0') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
      if (*p == '\0') break;
    } else {
      part += *p;
    }
  }
  return parts;
}

bool IsPredefined(HKEY key) { return (reinterpret_cast<uintptr_t>(key) & 0xFFFFFFF0u) == 0x80000000u; }

// The path of a key handle, or false for a handle that is neither open nor HKEY_CURRENT_USER.
bool PathOf(const Store& s, HKEY key, std::vector<std::string>* path, w32::REGSAM* access) {
  if (key == w32::HKEY_CURRENT_USER) {
    path->clear();
    *access = w32::KEY_ALL_ACCESS;
    return true;
  }
  if (s.handles.count(key) == 0) return false;
  *path = key->path;
  *access = key->access;
  return true;
}

RegistryValue* FindValue(RegistryKey* key, const char* name) {
  const std::string id = RegistryKeyId({name ? name : ""});
  for (RegistryValue& value : key->values) {
    if (RegistryKeyId({value.name}) == id) return &value;
  }
  return nullptr;
}

// The path of a key handle for an operation that needs the given access.
LONG Resolve(const Store& s, HKEY key, w32::REGSAM needed, std::vector<std::string>* path) {
  w32::REGSAM access;
  if (!PathOf(s, key, path, &access)) return w32::ERROR_INVALID_HANDLE;
  return (access & needed) == needed ? w32::ERROR_SUCCESS : w32::ERROR_ACCESS_DENIED;
}

// Stores a change, or puts the keys back as they were before it when that fails.
LONG Commit(Store& s, RegistryKeys before) {
  const LONG saved = Save(s);
  if (saved != w32::ERROR_SUCCESS) s.keys = std::move(before);
  return saved;
}

// The store, locked and loaded for the length of one call.
struct LockedStore {
  LockedStore() : s(TheStore()), lock(s.lock) { Load(s); }
  Store& s;
  std::lock_guard<std::mutex> lock;
};

HKEY NewHandle(Store& s, std::vector<std::string> path, w32::REGSAM access) {
  HKEY handle = new w32::HKEY__{std::move(path), access};
  s.handles.insert(handle);
  return handle;
}

}  // namespace

void SetRegistryFile(const std::string& path) {
  Store& s = TheStore();
  std::lock_guard<std::mutex> lock(s.lock);
  s.file = path;
  s.in_memory = false;
  s.loaded = false;
}

std::string RegistryFile() {
  Store& s = TheStore();
  std::lock_guard<std::mutex> lock(s.lock);
  return s.in_memory ? std::string() : FileOf(s);
}

void UseMemoryRegistry() {
  Store& s = TheStore();
  std::lock_guard<std::mutex> lock(s.lock);
  s.in_memory = true;
  s.loaded = false;
}

}  // namespace plat

namespace w32 {

using plat::RegistryKey;
using plat::RegistryKeyId;
using plat::RegistryValue;

LONG RegOpenKeyExA(HKEY key, const char* sub_key, DWORD, REGSAM access, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  plat::LockedStore locked;
  plat::Store& s = locked.s;
  std::vector<std::string> path;
  if (plat::Resolve(s, key, 0, &path) != ERROR_SUCCESS) {
    return plat::IsPredefined(key) ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_HANDLE;
  }
  for (std::string& part : plat::SplitSubKey(sub_key)) path.push_back(std::move(part));
  if (s.keys.count(RegistryKeyId(path)) == 0) return ERROR_FILE_NOT_FOUND;
  *result = plat::NewHandle(s, std::move(path), access);
  return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY key, const char* sub_key, DWORD, char*, DWORD, REGSAM access, SECURITY_ATTRIBUTES*,
                     HKEY* result, DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  plat::LockedStore locked;
  plat::Store& s = locked.s;
  std::vector<std::string> path;
  if (plat::Resolve(s, key, 0, &path) != ERROR_SUCCESS) {
    return plat::IsPredefined(key) ? ERROR_ACCESS_DENIED : ERROR_INVALID_HANDLE;
  }
  plat::RegistryKeys before = s.keys;
  bool created = false;
  for (std::string& part : plat::SplitSubKey(sub_key)) {
    path.push_back(std::move(part));
    RegistryKey& k = s.keys[RegistryKeyId(path)];
    if (k.path.empty()) {
      k.path = path;
      created = true;
    }
  }
  if (created) {
    const LONG saved = plat::Commit(s, std::move(before));
    if (saved != ERROR_SUCCESS) return saved;
  }
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = plat::NewHandle(s, std::move(path), access);
  return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, const char* value_name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  if (data && !size) return ERROR_INVALID_PARAMETER;
  plat::LockedStore locked;
  plat::Store& s = locked.s;
  std::vector<std::string> path;
  if (const LONG result = plat::Resolve(s, key, KEY_QUERY_VALUE, &path); result != ERROR_SUCCESS) return result;
  auto found = s.keys.find(RegistryKeyId(path));
  if (found == s.keys.end()) return ERROR_FILE_NOT_FOUND;
  const RegistryValue* value = plat::FindValue(&found->second, value_name);
  if (!value) return ERROR_FILE_NOT_FOUND;
  if (type) *type = value->type;
  const DWORD needed = static_cast<DWORD>(value->data.size());
  if (!size) return ERROR_SUCCESS;
  if (data && *size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  if (data && needed > 0) std::memcpy(data, value->data.data(), needed);
  *size = needed;
  return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, const char* value_name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  if (!data && size > 0) return ERROR_INVALID_PARAMETER;
  plat::LockedStore locked;
  plat::Store& s = locked.s;
  std::vector<std::string> path;
  if (const LONG result = plat::Resolve(s, key, KEY_SET_VALUE, &path); result != ERROR_SUCCESS) return result;
  plat::RegistryKeys before = s.keys;
  RegistryKey& k = s.keys[RegistryKeyId(path)];
  if (k.path.empty()) k.path = path;  // the key went away under an open handle
  RegistryValue value{value_name ? value_name : "", type,
                      std::string(reinterpret_cast<const char*>(data), data ? size : 0)};
  if (RegistryValue* existing = plat::FindValue(&k, value_name)) {
    *existing = std::move(value);
  } else {
    k.values.push_back(std::move(value));
  }
  return plat::Commit(s, std::move(before));
}

LONG RegDeleteValueA(HKEY key, const char* value_name) {
  plat::LockedStore locked;
  plat::Store& s = locked.s;
  std::vector<std::string> path;
  if (const LONG result = plat::Resolve(s, key, KEY_SET_VALUE, &path); result != ERROR_SUCCESS) return result;
  auto found = s.keys.find(RegistryKeyId(path));
  if (found == s.keys.end()) return ERROR_FILE_NOT_FOUND;
  const RegistryValue* value = plat::FindValue(&found->second, value_name);
  if (!value) return ERROR_FILE_NOT_FOUND;
  plat::RegistryKeys before = s.keys;
  auto& values = found->second.values;
  values.erase(values.begin() + (value - values.data()));
  return plat::Commit(s, std::move(before));
}

LONG RegCloseKey(HKEY key) {
  if (plat::IsPredefined(key)) return ERROR_SUCCESS;
  plat::Store& s = plat::TheStore();
  std::lock_guard<std::mutex> lock(s.lock);
  if (s.handles.erase(key) == 0) return ERROR_INVALID_HANDLE;
  delete key;
  return ERROR_SUCCESS;
}

}  // namespace w32
