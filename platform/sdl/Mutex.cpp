#include "platform/sdl/Mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "platform/base/LastError.h"
#include "platform/base/Paths.h"
#include "platform/sdl/KernelObject.h"

namespace plat {
namespace {

class MutexObject final : public KernelObject {
 public:
  explicit MutexObject(int fd) : fd_(fd) {}
  ~MutexObject() override { LetGo(); }
  // Closing lets the lock go; once, whoever comes first.
  void LetGo() {
    const int fd = fd_.exchange(-1);
    if (fd >= 0) close(fd);
  }

 private:
  std::atomic<int> fd_;
};

// Empty when there is no private folder to hold it.
std::string LockFileName(const std::string& name) {
  const std::string folder = InstanceFolder();
  if (folder.empty()) return std::string();
  std::string safe;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    safe += (std::isalnum(u) || c == '-' || c == '_' || c == '.') ? c : '_';
  }
  if (safe.size() > 200) safe.resize(200);
  return folder + "mutex-" + safe + ".lock";
}

}  // namespace

void LetMutexGo(w32::HANDLE mutex) {
  if (!mutex || mutex == w32::INVALID_HANDLE_VALUE) return;
  if (auto* object = dynamic_cast<MutexObject*>(static_cast<KernelObject*>(mutex))) object->LetGo();
}

}  // namespace plat

namespace w32 {

HANDLE CreateMutexA(SECURITY_ATTRIBUTES*, BOOL, const char* name) {
  if (!name || !*name) {
    SetLastError(ERROR_SUCCESS);
    return new plat::MutexObject(-1);
  }
  const std::string file = plat::LockFileName(name);
  if (file.empty()) {
    // A lock file anywhere else could be taken or planted by another user: without a private
    // folder there is no single-instance rule (the application says so in its log).
    SetLastError(ERROR_SUCCESS);
    return new plat::MutexObject(-1);
  }
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    plat::SetLastErrorFromErrno();
    return nullptr;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    // Held by another instance (or another handle of this one): the name exists.
    SetLastError(ERROR_ALREADY_EXISTS);
    return new plat::MutexObject(-1);
  }
  SetLastError(ERROR_SUCCESS);
  return new plat::MutexObject(fd);
}

BOOL ReleaseMutex(HANDLE mutex) { return mutex ? TRUE : FALSE; }

BOOL CloseHandle(HANDLE handle) {
  if (!handle || handle == INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete static_cast<plat::KernelObject*>(handle);
  return TRUE;
}

}  // namespace w32
