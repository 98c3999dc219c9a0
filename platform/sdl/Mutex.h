#pragma once
// Named mutexes keep one instance of the program per user: the name is a lock file in the
// user's runtime folder, held while the handle is open. A second CreateMutexA of a name that
// is held answers a handle with the last error ERROR_ALREADY_EXISTS. Without a private runtime
// folder (plat::RuntimeFolder) every name answers a new handle: no instance is kept out.
#include "platform/base/Win32Types.h"

namespace w32 {

struct SECURITY_ATTRIBUTES;

HANDLE CreateMutexA(SECURITY_ATTRIBUTES* attributes, BOOL initial_owner, const char* name);
BOOL ReleaseMutex(HANDLE mutex);
BOOL CloseHandle(HANDLE handle);

}  // namespace w32
