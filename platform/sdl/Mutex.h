#pragma once
// Named mutexes keep one instance of the program per set of player files: the name is a lock
// file in the instance folder of the user's data home (plat::InstanceFolder), held while the
// handle is open. A second CreateMutexA of a name that is held answers a handle with the last
// error ERROR_ALREADY_EXISTS; a copy with another data home takes a lock of its own. Without a
// private runtime folder every name answers a new handle: no instance is kept out.
#include "platform/base/Win32Types.h"

namespace w32 {

struct SECURITY_ATTRIBUTES;

HANDLE CreateMutexA(SECURITY_ATTRIBUTES* attributes, BOOL initial_owner, const char* name);
BOOL ReleaseMutex(HANDLE mutex);
BOOL CloseHandle(HANDLE handle);

}  // namespace w32

namespace plat {

// Lets the mutex's name go at once, as ending the process would, with system calls only (a crash
// handler may call it): another instance may take the name from then on. The handle stays valid
// for CloseHandle; any other kind of handle is left alone.
void LetMutexGo(w32::HANDLE mutex);

}  // namespace plat
