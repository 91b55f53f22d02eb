#include "sandbox/GuardedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace sandbox {
namespace {

using Clock = std::chrono::steady_clock;

// A socket stream whose reads give up at a deadline of the whole request. Reads
// go through a small buffer, as the library's own stream does; what is left in it
// when the request ends (the body of a request answered without reading it) goes
// with the stream.
class DeadlineStream final : public httplib::Stream {
 public:
  DeadlineStream(int sock, Clock::duration limit, Clock::duration readTimeOut, Clock::duration writeTimeOut)
      : sock_(sock), limit_(limit), readTimeOut_(readTimeOut), writeTimeOut_(writeTimeOut) {
    restart();
  }
  void restart() { deadline_ = Clock::now() + limit_; }

  bool is_readable() const override {
    // Past the deadline only what has already arrived is taken.
    auto left = std::max(Clock::duration::zero(), std::min(readTimeOut_, deadline_ - Clock::now()));
    return wait(POLLIN, left);
  }
  bool is_writable() const override { return wait(POLLOUT, writeTimeOut_); }
  ssize_t read(char* ptr, size_t size) override {
    if (at_ == filled_) {
      if (!is_readable()) return -1;
      ssize_t n;
      do {
        n = ::recv(sock_, buffer_, sizeof buffer_, 0);
      } while (n < 0 && errno == EINTR);
      if (n <= 0) return n;
      at_ = 0;
      filled_ = static_cast<std::size_t>(n);
    }
    std::size_t take = std::min(size, filled_ - at_);
    std::memcpy(ptr, buffer_ + at_, take);
    at_ += take;
    return static_cast<ssize_t>(take);
  }
  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    for (;;) {
      ssize_t n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
      if (n >= 0 || errno != EINTR) return n;
    }
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override { address(true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { address(false, ip, port); }
  socket_t socket() const override { return sock_; }

 private:
  bool wait(short events, Clock::duration timeOut) const {
    pollfd p{sock_, events, 0};
    int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(timeOut).count());
    for (;;) {
      int rc = ::poll(&p, 1, ms);
      if (rc < 0 && errno == EINTR) continue;
      return rc > 0 && (p.revents & (events | POLLHUP | POLLERR));
    }
  }
  void address(bool peer, std::string& ip, int& port) const {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    int rc = peer ? ::getpeername(sock_, reinterpret_cast<sockaddr*>(&a), &len)
                  : ::getsockname(sock_, reinterpret_cast<sockaddr*>(&a), &len);
    if (rc != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET) {
      auto* in = reinterpret_cast<sockaddr_in*>(&a);
      ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
      port = ntohs(in->sin_port);
    } else if (a.ss_family == AF_INET6) {
      auto* in = reinterpret_cast<sockaddr_in6*>(&a);
      ::inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text);
      port = ntohs(in->sin6_port);
    }
    ip = text;
  }

  int sock_;
  Clock::duration limit_, readTimeOut_, writeTimeOut_;
  Clock::time_point deadline_;
  char buffer_[4096];
  std::size_t at_ = 0, filled_ = 0;
};

thread_local DeadlineStream* tCurrent = nullptr;
thread_local bool tCloseAfterResponse = false;

}  // namespace

void GuardedHttpServer::restartReadClock() {
  if (tCurrent) tCurrent->restart();
}

void GuardedHttpServer::closeAfterResponse() { tCloseAfterResponse = true; }

bool GuardedHttpServer::waitForRequest(socket_t sock) const {
  const auto until = Clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
  while (svr_sock_ != INVALID_SOCKET) {
    pollfd p{sock, POLLIN, 0};
    int rc = ::poll(&p, 1, 100);  // short slices: stop() is noticed soon
    if (rc > 0) return true;
    if (rc < 0 && errno != EINTR) return false;
    if (Clock::now() >= until) return false;
  }
  return false;
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
  auto seconds = [](time_t s, time_t us) { return std::chrono::seconds(s) + std::chrono::microseconds(us); };
  bool ok = false;
  for (std::size_t left = keep_alive_max_count_; left > 0 && waitForRequest(sock); --left) {
    DeadlineStream stream(sock, limit_, seconds(read_timeout_sec_, read_timeout_usec_),
                          seconds(write_timeout_sec_, write_timeout_usec_));
    tCurrent = &stream;
    tCloseAfterResponse = false;
    bool closed = false;
    ok = process_request(stream, left == 1, closed, nullptr);
    tCurrent = nullptr;
    if (!ok || closed || tCloseAfterResponse) break;
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return ok;
}

}  // namespace sandbox
