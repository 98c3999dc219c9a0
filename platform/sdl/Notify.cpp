// Registered messages broadcast to other instances travel as datagrams between the instances'
// sockets in a folder that only this user can enter, one folder for each data home: a notice
// reaches only the copies that share the sender's player files. A receiver takes a notice only
// from its own user and only for a message it registered itself.
#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/Paths.h"
#include "platform/sdl/WindowState.h"

namespace plat {
namespace detail {
namespace {

constexpr uint32_t kMagic = 0x4B4E5446;  // "KNTF"
constexpr size_t kMaxName = 255;

struct Notice {
  uint32_t magic;
  uint32_t name_length;
  uint64_t wparam;
  int64_t lparam;
  char name[kMaxName];
};

int g_socket = -1;
std::string g_path;
pid_t g_owner = 0;  // the process that made the socket: a forked child has one of its own

// A socket's address: its path, or, where the path is too long for an address, the same file
// reached through the open folder ("/proc/self/fd/N/name"), which fits whatever the folder's
// length. So the sockets always lie in the instance folder, never in a shared one such as /tmp,
// where nothing would take the folder away again.
bool FillAddress(const std::string& folder, int folder_fd, const std::string& name, sockaddr_un* addr) {
  std::string path = folder + name;
  if (path.size() >= sizeof addr->sun_path) {
    if (folder_fd < 0) return false;
    path = "/proc/self/fd/" + std::to_string(folder_fd) + "/" + name;
    if (path.size() >= sizeof addr->sun_path) return false;
  }
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

int OpenFolder(const std::string& folder) { return open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); }

}  // namespace

std::string NotifyFolder() {
  const std::string instance = InstanceFolder();
  if (instance.empty()) return std::string();
  const std::string folder = instance + "notify/";
  return MakePrivateFolder(folder) ? folder : std::string();
}

void OpenNotifyEndpoint() {
  if (g_socket >= 0 && g_owner == getpid()) return;
  if (g_socket >= 0) {  // the parent's, inherited through fork: it stays the parent's
    close(g_socket);
    g_socket = -1;
    g_path.clear();
  }
  const std::string folder = NotifyFolder();
  if (folder.empty()) return;
  const std::string name = std::to_string(getpid()) + ".sock";
  const int folder_fd = OpenFolder(folder);
  sockaddr_un addr;
  const bool addressed = FillAddress(folder, folder_fd, name, &addr);
  const int fd = addressed ? socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0) : -1;
  if (fd < 0) {
    if (folder_fd >= 0) close(folder_fd);
    return;
  }
  const std::string path = folder + name;
  unlink(path.c_str());
  const int on = 1;
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                     setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) == 0;
  if (folder_fd >= 0) close(folder_fd);
  if (!bound) {
    close(fd);
    return;
  }
  chmod(path.c_str(), 0600);
  g_socket = fd;
  g_path = path;
  g_owner = getpid();
  // Every way out of the program that runs exit handlers takes the socket away with it.
  static const bool registered = std::atexit(CloseNotifyEndpoint) == 0;
  (void)registered;
}

void CloseNotifyEndpoint() {
  if (g_socket < 0) return;
  close(g_socket);
  if (g_owner == getpid()) unlink(g_path.c_str());
  g_socket = -1;
  g_path.clear();
}

void SendNotify(const std::string& name, w32::WPARAM wparam, w32::LPARAM lparam) {
  if (name.size() > kMaxName) return;
  const std::string folder = NotifyFolder();
  if (folder.empty()) return;
  Notice notice{};
  notice.magic = kMagic;
  notice.name_length = static_cast<uint32_t>(name.size());
  notice.wparam = wparam;
  notice.lparam = lparam;
  std::memcpy(notice.name, name.data(), name.size());
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  const std::string own = std::to_string(getpid()) + ".sock";
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string file = entry->d_name;
      if (file.size() < 6 || file.compare(file.size() - 5, 5, ".sock") != 0 || file == own) continue;
      sockaddr_un addr;
      if (!FillAddress(folder, dirfd(dir), file, &addr)) continue;
      const ssize_t sent =
          sendto(fd, &notice, sizeof notice, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
      if (sent < 0 && errno == ECONNREFUSED) unlink((folder + file).c_str());  // its instance is gone
    }
    closedir(dir);
  }
  close(fd);
}

int NotifySocket() { return g_socket; }

void PollNotify() {
  if (g_socket < 0) return;
  for (;;) {
    Notice notice{};
    iovec io{&notice, sizeof notice};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    msghdr header{};
    header.msg_iov = &io;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    const ssize_t n = recvmsg(g_socket, &header, MSG_DONTWAIT);
    if (n < 0) return;
    bool same_user = false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
      if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS) {
        ucred cred;
        std::memcpy(&cred, CMSG_DATA(c), sizeof cred);
        same_user = cred.uid == getuid();
      }
    }
    if (!same_user || n != static_cast<ssize_t>(sizeof notice) || notice.magic != kMagic || notice.name_length == 0 ||
        notice.name_length > kMaxName)
      continue;
    const std::string name(notice.name, notice.name_length);
    w32::UINT id = 0;
    {
      State& s = TheState();
      std::lock_guard<std::recursive_mutex> lock(s.lock);
      for (size_t i = 0; i < s.registered.size(); ++i)
        if (s.registered[i] == name) id = static_cast<w32::UINT>(0xC000 + i);
    }
    if (id) PostToTopLevel(id, static_cast<w32::WPARAM>(notice.wparam), static_cast<w32::LPARAM>(notice.lparam));
  }
}

}  // namespace detail
}  // namespace plat
