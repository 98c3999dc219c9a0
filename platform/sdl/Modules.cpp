/*
 * Answers the Win32 module calls from a table of modules built into the program; no library file
 * is opened. Start-up code registers entry points, LoadLibraryA finds the record by its normalised
 * name and counts the load, and GetProcAddress looks functions up in it. A handle is the address
 * of its record, so records are emptied but never deleted, and one lock guards them all.
 */
#include "platform/sdl/Modules.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/base/LastError.h"

namespace plat {
namespace {

struct Module {
  std::string name;
  // Matched exactly, case included, unlike module names.
  std::map<std::string, void*> entry_points;
  int loads = 0;
};

struct Table {
  std::mutex lock;
  // Held by pointer so that a record keeps its address, and its handle stays valid, when the map
  // grows.
  std::map<std::string, std::unique_ptr<Module>> modules;  // by lower-case file name
  // Stands for the program itself; it has no entry points, and its load count stays at 1.
  Module program{"", {}, 1};
};

Table& TheTable() {
  static Table* table = new Table;  // never destroyed: modules may be freed during exit
  return *table;
}

// "C:\x\Bass.DLL" and ".\bass" both become "bass.dll".
std::string Key(std::string name) {
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  // The suffix is added only to a name with no dot at all, so "bass.plugin" stays as it is.
  if (name.find('.') == std::string::npos) name += ".dll";
  return name;
}

}  // namespace

void RegisterBuiltinModule(const std::string& name, const std::map<std::string, void*>& entry_points) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.lock);
  // Registering a name again reuses its record: handles already given out see the new entry
  // points, and the load count is kept.
  auto& slot = t.modules[Key(name)];
  if (!slot) slot = std::make_unique<Module>();
  slot->name = Key(name);
  slot->entry_points = entry_points;
}

void UnregisterBuiltinModule(const std::string& name) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.lock);
  // The record stays while handles to it may exist; it only stops being found.
  auto it = t.modules.find(Key(name));
  if (it == t.modules.end()) return;
  it->second->loads = 0;
  it->second->entry_points.clear();
  // The empty name makes LoadLibraryA fail, and the zero count does the same for GetModuleHandleA.
  it->second->name.clear();
}

}  // namespace plat

namespace w32 {

HMODULE LoadLibraryA(const char* name) {
  if (!name) return nullptr;
  plat::Table& t = plat::TheTable();
  std::lock_guard<std::mutex> lock(t.lock);
  auto it = t.modules.find(plat::Key(name));
  if (it == t.modules.end() || it->second->name.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  ++it->second->loads;
  return reinterpret_cast<HMODULE>(it->second.get());
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
  if (!module || !name) return nullptr;
  plat::Table& t = plat::TheTable();
  std::lock_guard<std::mutex> lock(t.lock);
  // The handle is used as a pointer unchecked, so it must come from LoadLibraryA or
  // GetModuleHandleA.
  const auto* m = reinterpret_cast<const plat::Module*>(module);
  auto it = m->entry_points.find(name);
  if (it == m->entry_points.end()) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(it->second);
}

BOOL FreeLibrary(HMODULE module) {
  if (!module) return FALSE;
  plat::Table& t = plat::TheTable();
  std::lock_guard<std::mutex> lock(t.lock);
  auto* m = reinterpret_cast<plat::Module*>(module);
  // At zero the module is only hidden from GetModuleHandleA; its record and entry points remain
  // for the next load.
  if (m->loads > 0 && m != &t.program) --m->loads;
  return TRUE;
}

HMODULE GetModuleHandleA(const char* name) {
  plat::Table& t = plat::TheTable();
  std::lock_guard<std::mutex> lock(t.lock);
  if (!name) return reinterpret_cast<HMODULE>(&t.program);
  auto it = t.modules.find(plat::Key(name));
  // Registered but not loaded counts as not found, and a successful lookup adds no load.
  if (it == t.modules.end() || it->second->loads == 0) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HMODULE>(it->second.get());
}

}  // namespace w32
