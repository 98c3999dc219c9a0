#pragma once
// Loadable modules are a table of built-in modules: a module the program treats as optional
// and that is not built in is simply absent. Names match without regard to case and folder
// (".\bass.dll" finds "bass.dll").
#include <map>
#include <string>

#include "platform/base/Win32Types.h"

namespace w32 {

using FARPROC = intptr_t (*)();

constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;

HMODULE LoadLibraryA(const char* name);
FARPROC GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);
// Null names the program itself; others find only a loaded module.
HMODULE GetModuleHandleA(const char* name);

}  // namespace w32

namespace plat {

// Adds (or replaces) a built-in module with its entry points. Called explicitly at start-up.
void RegisterBuiltinModule(const std::string& name, const std::map<std::string, void*>& entry_points);
void UnregisterBuiltinModule(const std::string& name);

template <typename F>
F ProcAs(w32::FARPROC proc) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(proc));
}

}  // namespace plat
