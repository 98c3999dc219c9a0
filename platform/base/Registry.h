#pragma once
// The registry of the current user, kept in one text file under the config home (or only in
// memory, for tests). Keys and value names compare without regard to ASCII case, as the
// system's do. Every change rewrites the file whole through a temporary file, so a crash
// leaves the old file or the new one; a change that cannot be stored is undone and reported.
// A damaged file, or a folder or FIFO in its place, is kept aside (KeepAside.h); a file that
// cannot be read for now stays as it is, and the run's changes live in memory alone
// (LeftUnread.h).
// Only HKEY_CURRENT_USER exists; the other roots have no keys and take none.
#include <string>

#include "platform/base/LastError.h"
#include "platform/base/Win32Types.h"

namespace w32 {

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u));
inline const HKEY HKEY_USERS = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000003u));

using REGSAM = DWORD;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

struct SECURITY_ATTRIBUTES;

// Results are Win32 error codes (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ERROR_MORE_DATA, ...).
LONG RegOpenKeyExA(HKEY key, const char* sub_key, DWORD options, REGSAM access, HKEY* result);
LONG RegCreateKeyExA(HKEY key, const char* sub_key, DWORD reserved, char* class_name, DWORD options, REGSAM access,
                     SECURITY_ATTRIBUTES* security, HKEY* result, DWORD* disposition);
// With data null only the size is answered; a buffer too small gives ERROR_MORE_DATA and the size.
LONG RegQueryValueExA(HKEY key, const char* value_name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegSetValueExA(HKEY key, const char* value_name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValueA(HKEY key, const char* value_name);
LONG RegCloseKey(HKEY key);

}  // namespace w32

namespace plat {

// The file behind HKEY_CURRENT_USER: by default ConfigHome() + "vindels/registry.txt". Setting
// a path (empty for the default) switches the store to that file, read on next use.
void SetRegistryFile(const std::string& path);
std::string RegistryFile();
// Drops the file: the registry starts empty and lives in memory only (tests).
void UseMemoryRegistry();

}  // namespace plat
