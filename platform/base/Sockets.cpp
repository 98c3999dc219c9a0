/*
 * Carries WinSock-style calls over to POSIX descriptors, translating constants, address structures
 * and error codes on the way. A failing system call goes through Fail, which turns errno into the
 * WSA code that WSAGetLastError hands back on the same thread. A connect still in progress marks
 * its descriptor in a process-wide set; select reads that mark to tell a failed connect from a
 * broken connection and removes it on success, and closesocket removes it too. Inside this
 * namespace a plain name means the WinSock type or constant, and a leading :: means the system's.
 */
#include "platform/base/Sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace w32 {
namespace {

// As in WinSock, the last error belongs to the thread. A successful call leaves the old code in
// place, so it means something only right after a failure.
thread_local int tLastError = 0;

// Sockets whose non-blocking connect has not finished: only for them does select report an
// error (the connect failed), as WinSock does. Made on first use, so sockets work during static
// initialisation, and never destroyed, so they work during exit.
struct ConnectingSockets {
  std::mutex lock;
  std::set<int> sockets;
};
ConnectingSockets& Connecting() {
  static ConnectingSockets* connecting = new ConnectingSockets;
  return *connecting;
}

// EAGAIN and EINPROGRESS share one answer because WinSock callers expect WSAEWOULDBLOCK both from
// an idle non-blocking socket and from a connect just begun. Codes not listed come out as
// WSAEINVAL.
int ErrnoToWsa(int err) {
  switch (err) {
    case EINTR:
      return WSAEINTR;
    case EBADF:
      return WSAEBADF;
    case EINVAL:
      return WSAEINVAL;
    case EMFILE:
    case ENFILE:
      return WSAEMFILE;
    case EAGAIN:
    case EINPROGRESS:
      return WSAEWOULDBLOCK;
    case EALREADY:
      return WSAEINPROGRESS;
    case ENOTSOCK:
      return WSAENOTSOCK;
    case EAFNOSUPPORT:
      return WSAEAFNOSUPPORT;
    case EADDRNOTAVAIL:
      return WSAEADDRNOTAVAIL;
    case ENETUNREACH:
      return WSAENETUNREACH;
    case ECONNABORTED:
      return WSAECONNABORTED;
    case EPIPE:
    case ECONNRESET:
      return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM:
      return WSAENOBUFS;
    case ENOTCONN:
      return WSAENOTCONN;
    case ETIMEDOUT:
      return WSAETIMEDOUT;
    case ECONNREFUSED:
      return WSAECONNREFUSED;
    case EHOSTUNREACH:
      return WSAEHOSTUNREACH;
    default:
      return WSAEINVAL;
  }
}

int Fail() {
  tLastError = ErrnoToWsa(errno);
  return SOCKET_ERROR;
}

// Values past INT32_MAX, INVALID_SOCKET among them, become -1 instead of being cut down to the
// number of some open descriptor.
int Fd(SOCKET s) { return s > static_cast<SOCKET>(INT32_MAX) ? -1 : static_cast<int>(s); }

bool IsConnecting(int fd) {
  ConnectingSockets& c = Connecting();
  std::lock_guard<std::mutex> lock(c.lock);
  return c.sockets.count(fd) != 0;
}

void SetConnecting(int fd, bool connecting) {
  ConnectingSockets& c = Connecting();
  std::lock_guard<std::mutex> lock(c.lock);
  if (connecting)
    c.sockets.insert(fd);
  else
    c.sockets.erase(fd);
}

// Works on its own copy, without the root dot and in lower case: "Test.INVALID." becomes
// "test.invalid" and matches, while "notinvalid" lacks the dot and goes on to the resolver.
bool IsReservedInvalidName(std::string name) {
  if (!name.empty() && name.back() == '.') name.pop_back();
  for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  static const std::string kSuffix = ".invalid";
  return name == "invalid" ||
         (name.size() > kSuffix.size() && name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0);
}

// Backing store for one hostent: the pointers in entry lead into the other members, so the
// structure must stay where it is while the result is in use.
struct HostEntry {
  static constexpr int kMaxAddresses = 8;
  hostent entry{};
  std::string name;
  uint32_t addresses[kMaxAddresses] = {};
  char* addressList[kMaxAddresses + 1] = {};
  char* aliases[1] = {nullptr};
};

thread_local HostEntry tHost;

}  // namespace

void FdSetAdd(SOCKET s, fd_set* set) {
  if (FdSetHas(s, set)) return;
  if (set->fd_count < kFdSetSize) set->fd_array[set->fd_count++] = s;
}

bool FdSetHas(SOCKET s, const fd_set* set) {
  for (UINT i = 0; i < set->fd_count; ++i)
    if (set->fd_array[i] == s) return true;
  return false;
}

int WSAStartup(WORD version, WSADATA* data) {
  if (data) {
    std::memset(data, 0, sizeof(*data));
    data->wVersion = version;
    data->wHighVersion = MAKEWORD(2, 2);
    std::strcpy(data->szDescription, "POSIX sockets");
    std::strcpy(data->szSystemStatus, "Running");
  }
  return 0;
}

int WSACleanup() { return 0; }
int WSAGetLastError() { return tLastError; }
void WSASetLastError(int code) { tLastError = code; }

SOCKET socket(int af, int type, int protocol) {
  if (af != AF_INET || type != SOCK_STREAM) {
    tLastError = WSAEAFNOSUPPORT;
    return INVALID_SOCKET;
  }
  // SOCK_CLOEXEC keeps the descriptor from being inherited by programs that the process starts.
  const int fd = ::socket(PF_INET, ::SOCK_STREAM | SOCK_CLOEXEC, protocol);
  if (fd < 0) {
    Fail();
    return INVALID_SOCKET;
  }
  return static_cast<SOCKET>(fd);
}

int closesocket(SOCKET s) {
  const int fd = Fd(s);
  // The mark goes before the close: once closed, the same number may be handed to a socket another
  // thread opens, and erasing late could remove that socket's mark.
  SetConnecting(fd, false);
  return ::close(fd) == 0 ? 0 : Fail();
}

int ioctlsocket(SOCKET s, long command, unsigned long* argument) {
  if (command != FIONBIO || !argument) {
    tLastError = WSAEINVAL;
    return SOCKET_ERROR;
  }
  const int fd = Fd(s);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return Fail();
  const int wanted = *argument ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  return ::fcntl(fd, F_SETFL, wanted) == 0 ? 0 : Fail();
}

uint32_t inet_addr(const char* text) {
  struct ::in_addr address {};
  if (!text || ::inet_aton(text, &address) == 0) return INADDR_NONE;
  return address.s_addr;
}

// Swaps the two bytes: port 80, 0x0050, becomes 0x5000, which a little-endian machine stores as 00
// 50.
uint16_t PortToNetwork(uint16_t port) { return static_cast<uint16_t>((port >> 8) | (port << 8)); }

hostent* gethostbyname(const char* name) {
  if (!name || IsReservedInvalidName(name)) {
    tLastError = WSAHOST_NOT_FOUND;
    return nullptr;
  }
  struct addrinfo hints {};
  hints.ai_family = PF_INET;
  // Naming one socket type keeps getaddrinfo from listing the same address once for each type.
  hints.ai_socktype = ::SOCK_STREAM;
  struct addrinfo* found = nullptr;
  if (::getaddrinfo(name, nullptr, &hints, &found) != 0 || !found) {
    tLastError = WSAHOST_NOT_FOUND;
    return nullptr;
  }
  HostEntry& h = tHost;
  h.name = name;
  int count = 0;
  for (const addrinfo* a = found; a && count < HostEntry::kMaxAddresses; a = a->ai_next) {
    if (a->ai_family != PF_INET || a->ai_addrlen < sizeof(struct ::sockaddr_in)) continue;
    h.addresses[count] = reinterpret_cast<const struct ::sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
    h.addressList[count] = reinterpret_cast<char*>(&h.addresses[count]);
    ++count;
  }
  ::freeaddrinfo(found);
  if (count == 0) {
    tLastError = WSAHOST_NOT_FOUND;
    return nullptr;
  }
  // There is one slot more than kMaxAddresses, so the terminator fits even after eight addresses.
  // It also cuts off pointers left by an earlier, longer answer.
  h.addressList[count] = nullptr;
  h.entry.h_name = &h.name[0];
  h.entry.h_aliases = h.aliases;
  h.entry.h_addrtype = AF_INET;
  h.entry.h_length = 4;
  h.entry.h_addr_list = h.addressList;
  return &h.entry;
}

int connect(SOCKET s, const sockaddr* address, int length) {
  if (!address || length < static_cast<int>(sizeof(sockaddr_in)) || address->sa_family != AF_INET) {
    tLastError = WSAEAFNOSUPPORT;
    return SOCKET_ERROR;
  }
  // Copied rather than cast, since a plain sockaddr may be less strictly aligned than sockaddr_in.
  sockaddr_in in;
  std::memcpy(&in, address, sizeof(in));
  struct ::sockaddr_in native {};
  native.sin_family = PF_INET;
  native.sin_port = in.sin_port;
  native.sin_addr.s_addr = in.sin_addr.s_addr;
  const int fd = Fd(s);
  if (::connect(fd, reinterpret_cast<const struct ::sockaddr*>(&native), sizeof(native)) == 0) return 0;
  if (errno == EINPROGRESS) SetConnecting(fd, true);
  return Fail();
}

int send(SOCKET s, const char* data, int length, int flags) {
  // With MSG_NOSIGNAL a closed peer gives EPIPE, which the caller sees as WSAECONNRESET. A
  // negative length sends as zero.
  const ssize_t sent = ::send(Fd(s), data, static_cast<size_t>(length < 0 ? 0 : length), flags | MSG_NOSIGNAL);
  return sent < 0 ? Fail() : static_cast<int>(sent);
}

int recv(SOCKET s, char* data, int length, int flags) {
  const ssize_t got = ::recv(Fd(s), data, static_cast<size_t>(length < 0 ? 0 : length), flags);
  return got < 0 ? Fail() : static_cast<int>(got);
}

int select(int, fd_set* readSet, fd_set* writeSet, fd_set* errorSet, const timeval* timeout) {
  // Each socket is listed once, however many sets name it; polls is filled in the same order, so
  // one index serves both.
  std::vector<SOCKET> sockets;
  for (const fd_set* set : {readSet, writeSet, errorSet}) {
    if (!set) continue;
    for (UINT i = 0; i < set->fd_count; ++i)
      if (std::find(sockets.begin(), sockets.end(), set->fd_array[i]) == sockets.end())
        sockets.push_back(set->fd_array[i]);
  }
  std::vector<pollfd> polls;
  for (SOCKET s : sockets) {
    // A socket that is only in the error set polls with no events: poll reports POLLERR and
    // POLLHUP unasked.
    pollfd p{Fd(s), 0, 0};
    if (readSet && FdSetHas(s, readSet)) p.events |= POLLIN;
    if (writeSet && FdSetHas(s, writeSet)) p.events |= POLLOUT;
    polls.push_back(p);
  }
  // 1 s and 500000 us make 1500 ms. Less than a millisecond becomes 0, which looks once and
  // returns; -1 waits without end.
  const int ms = timeout ? static_cast<int>(timeout->tv_sec * 1000 + timeout->tv_usec / 1000) : -1;
  const int ready = ::poll(polls.data(), polls.size(), ms);
  if (ready < 0) return Fail();
  // Results gather in separate sets because the caller's sets still say what was asked for. They
  // are overwritten at the end, so an error return leaves them as they were.
  fd_set read{}, write{}, error{};
  for (size_t i = 0; i < polls.size(); ++i) {
    const SOCKET s = sockets[i];
    const short r = polls[i].revents;
    if (r & POLLNVAL) {
      tLastError = WSAENOTSOCK;
      return SOCKET_ERROR;
    }
    const bool failed = (r & (POLLERR | POLLHUP)) != 0;
    bool readable = (r & POLLIN) != 0, writable = (r & POLLOUT) != 0, broken = false;
    if (IsConnecting(polls[i].fd)) {
      // Failure is tested first, since a failed connect can poll as writable too and would pass
      // for a success. The mark stays after a failure, so later calls keep reporting it in the
      // error set until the socket is closed.
      if (failed) {
        broken = true;
        readable = writable = false;
      } else if (writable) {
        SetConnecting(polls[i].fd, false);
      }
    } else if (failed) {
      readable = writable = true;  // the next recv or send reports it
    }
    if (readable && readSet && FdSetHas(s, readSet)) FdSetAdd(s, &read);
    if (writable && writeSet && FdSetHas(s, writeSet)) FdSetAdd(s, &write);
    if (broken && errorSet && FdSetHas(s, errorSet)) FdSetAdd(s, &error);
  }
  if (readSet) *readSet = read;
  if (writeSet) *writeSet = write;
  if (errorSet) *errorSet = error;
  // A socket ready in two sets counts twice.
  return static_cast<int>(read.fd_count + write.fd_count + error.fd_count);
}

}  // namespace w32
