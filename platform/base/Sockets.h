#pragma once
// Sockets under the WinSock names, over POSIX sockets. The framework's HTTP transfer is written
// against these: non-blocking connect answered by WSAEWOULDBLOCK, select with the WinSock
// meaning of its three sets (a failed connect shows in the error set; a reset connection shows
// as readable and writable, so the next recv or send reports it), and host names resolved to
// IPv4 addresses. select polls the sockets, so descriptors beyond the POSIX set size work.
// send never raises SIGPIPE. Names under the reserved ".invalid" domain never resolve and never
// reach a name server.
#include <cstdint>

#include "platform/base/Win32Types.h"

namespace w32 {

using SOCKET = UINT_PTR;
constexpr SOCKET INVALID_SOCKET = ~static_cast<SOCKET>(0);
constexpr int SOCKET_ERROR = -1;

constexpr int AF_INET = 2;
constexpr int SOCK_STREAM = 1;
constexpr int IPPROTO_TCP = 6;
constexpr uint32_t INADDR_NONE = 0xFFFFFFFF;
constexpr long FIONBIO = static_cast<long>(0x8004667EL);

constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSAHOST_NOT_FOUND = 11001;

struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[257];
  char szSystemStatus[129];
};

struct in_addr {
  uint32_t s_addr;  // network order
};

struct sockaddr {
  uint16_t sa_family;
  char sa_data[14];
};

struct sockaddr_in {
  int16_t sin_family;
  uint16_t sin_port;  // network order
  in_addr sin_addr;
  char sin_zero[8];
};

struct hostent {
  char* h_name;
  char** h_aliases;
  int16_t h_addrtype;
  int16_t h_length;
  char** h_addr_list;
};

// The set helpers go by their own names: the POSIX headers take the WinSock ones as macros.
constexpr unsigned kFdSetSize = 64;
struct fd_set {
  UINT fd_count;
  SOCKET fd_array[kFdSetSize];
};
inline void FdSetClear(fd_set* set) { set->fd_count = 0; }
// A full set ignores further sockets.
void FdSetAdd(SOCKET s, fd_set* set);
bool FdSetHas(SOCKET s, const fd_set* set);

struct timeval {
  LONG tv_sec;
  LONG tv_usec;
};

inline WORD MAKEWORD(BYTE low, BYTE high) { return static_cast<WORD>(low | (high << 8)); }

int WSAStartup(WORD version, WSADATA* data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int code);

SOCKET socket(int af, int type, int protocol);
int closesocket(SOCKET s);
int ioctlsocket(SOCKET s, long command, unsigned long* argument);
// The dotted address in network order; INADDR_NONE when the text is not one.
uint32_t inet_addr(const char* text);
// The port in network order (htons, under a name that the POSIX headers leave alone).
uint16_t PortToNetwork(uint16_t port);
// The first IPv4 addresses of the host; null when it has none. The result belongs to the
// calling thread and lasts until its next call.
hostent* gethostbyname(const char* name);
int connect(SOCKET s, const sockaddr* address, int length);
int send(SOCKET s, const char* data, int length, int flags);
int recv(SOCKET s, char* data, int length, int flags);
// Sets are rewritten to hold the sockets that are ready; the count of them, 0 on timeout, or
// SOCKET_ERROR. A null timeout waits without end.
int select(int ignored, fd_set* readSet, fd_set* writeSet, fd_set* errorSet, const timeval* timeout);

}  // namespace w32
