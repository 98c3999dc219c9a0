#pragma once
// A TCP server on 127.0.0.1 with a port of the system's choice, for tests of code that talks
// to web servers without reaching the network. Each accepted connection runs the handler on
// the server's thread; the handler reads and writes the connection's descriptor with the
// helpers below. The destructor stops accepting and joins the thread.
//
//   LoopbackServer server([](int fd) { loopback::ReadRequest(fd); loopback::Write(fd, "HTTP/1.1 200 OK\r\n\r\n"); });
//   transfer.SendRequest("127.0.0.1:" + std::to_string(server.Port()) + "/", request);
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace loopback {

// Writes all bytes (false when the peer went away).
inline bool Write(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Reads while `more` says the bytes so far want more, the peer sends and no `ms` pass without
// a byte; answers what came.
template <typename More>
std::string ReadWhile(int fd, int ms, More more) {
  std::string got;
  char buffer[4096];
  while (more(got)) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) break;
    const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

// Reads until the bytes hold `until` (or the peer closes, or 5 s pass); answers what came.
inline std::string ReadUntil(int fd, const std::string& until) {
  return ReadWhile(fd, 5000, [&](const std::string& got) { return got.find(until) == std::string::npos; });
}

// Reads until `size` bytes came (or the peer closes, or 5 s pass without a byte).
inline std::string ReadAtLeast(int fd, size_t size) {
  return ReadWhile(fd, 5000, [size](const std::string& got) { return got.size() < size; });
}

// Reads until the peer closes its side (or `ms` pass without a byte).
inline std::string ReadToClose(int fd, int ms = 5000) {
  return ReadWhile(fd, ms, [](const std::string&) { return true; });
}

// Waits (at most `ms`) until the peer closes the connection.
inline void WaitForClose(int fd, int ms = 5000) { ReadToClose(fd, ms); }

// A listening socket on 127.0.0.1 with the backlog given; its port through *port. A receive
// buffer size above 0 is set before listening, so accepted connections take little at once.
inline int Listen(int backlog, int* port, int receive_buffer = 0) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (receive_buffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof(receive_buffer));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(a);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || ::listen(fd, backlog) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
    ::close(fd);
    return -1;
  }
  *port = ntohs(a.sin_port);
  return fd;
}

class LoopbackServer {
 public:
  using Handler = std::function<void(int fd)>;

  explicit LoopbackServer(Handler handler, int receive_buffer = 0) : handler_(std::move(handler)) {
    listener_ = Listen(8, &port_, receive_buffer);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackServer() {
    stop_.store(true);
    thread_.join();
    ::close(listener_);
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int Port() const { return port_; }
  // "127.0.0.1:port" followed by the path.
  std::string Url(const std::string& path) const { return "127.0.0.1:" + std::to_string(port_) + path; }
  int Connections() const { return connections_.load(); }

 private:
  void Serve() {
    while (!stop_.load()) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      connections_.fetch_add(1);
      handler_(fd);
      ::close(fd);
    }
  }

  Handler handler_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

}  // namespace loopback
