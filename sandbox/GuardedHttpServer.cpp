#include "sandbox/GuardedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace sandbox {
namespace {

using Clock = std::chrono::steady_clock;

// A socket stream whose reads give up at a deadline of the whole request. Reads
// go through a small buffer, as the library's own stream does, which starts with
// what the gate already read; what is left in it when the request ends (a request
// sent before its answer came) goes back to the gate with the connection.
class DeadlineStream final : public httplib::Stream {
 public:
  DeadlineStream(int sock, Clock::time_point deadline, Clock::duration limit, Clock::duration readTimeOut,
                 Clock::duration writeTimeOut, std::string head)
      : sock_(sock),
        limit_(limit),
        readTimeOut_(readTimeOut),
        writeTimeOut_(writeTimeOut),
        deadline_(deadline),
        buffer_(std::move(head)) {}
  void restart() { deadline_ = Clock::now() + limit_; }
  std::string unread() const { return buffer_.substr(at_); }

  bool is_readable() const override {
    // Past the deadline only what has already arrived is taken.
    auto left = std::max(Clock::duration::zero(), std::min(readTimeOut_, deadline_ - Clock::now()));
    return wait(POLLIN, left);
  }
  bool is_writable() const override { return wait(POLLOUT, writeTimeOut_); }
  ssize_t read(char* ptr, size_t size) override {
    if (at_ == buffer_.size()) {
      if (!is_readable()) return -1;
      char chunk[4096];
      ssize_t n;
      do {
        n = ::recv(sock_, chunk, sizeof chunk, 0);
      } while (n < 0 && errno == EINTR);
      if (n <= 0) return n;
      buffer_.assign(chunk, static_cast<std::size_t>(n));
      at_ = 0;
    }
    std::size_t take = std::min(size, buffer_.size() - at_);
    std::memcpy(ptr, buffer_.data() + at_, take);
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
  std::string buffer_;
  std::size_t at_ = 0;
};

thread_local DeadlineStream* tCurrent = nullptr;
thread_local bool tCloseAfterResponse = false;

}  // namespace

void GuardedHttpServer::restartReadClock() {
  if (tCurrent) tCurrent->restart();
}

void GuardedHttpServer::closeAfterResponse() { tCloseAfterResponse = true; }

GuardedHttpServer::GuardedHttpServer(double requestReadSeconds)
    : limit_(toDuration(requestReadSeconds)),
      wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      workers_(std::make_unique<httplib::ThreadPool>(kWorkers)) {
  // The listener's own pool only hands connections to the gate; one thread, so they
  // reach it in the order they were accepted and the oldest silent ones go first.
  new_task_queue = [] { return new httplib::ThreadPool(1); };
  gate_ = std::thread([this] { gateMain(); });
}

GuardedHttpServer::~GuardedHttpServer() {
  drain();
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void GuardedHttpServer::drain() {
  // Whoever comes second waits until the first has drained.
  std::lock_guard drainLock(drainMutex_);
  if (drained_) return;
  {
    std::lock_guard lock(mutex_);
    draining_ = true;
  }
  std::uint64_t one = 1;
  [[maybe_unused]] auto woken = ::write(wakeFd_, &one, sizeof one);
  if (gate_.joinable()) gate_.join();
  workers_->shutdown();  // the requests already whole are still worked out
  drained_ = true;
}

void GuardedHttpServer::closeSocket(socket_t sock) {
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
  wait(sock, false, {});
  return true;
}

void GuardedHttpServer::wait(socket_t sock, bool kept, std::string head) {
  // A silent connection is kept as long as between requests of a kept-alive one.
  auto now = Clock::now();
  Waiting w{sock, std::move(head), now, now + std::chrono::seconds(keep_alive_timeout_sec_), kept};
  if (!w.head.empty()) w.until = now + limit_;
  {
    std::lock_guard lock(mutex_);
    if (!draining_) {
      arrivals_.push_back(std::move(w));
      sock = INVALID_SOCKET;
    }
  }
  if (sock != INVALID_SOCKET) {
    closeSocket(sock);
    return;
  }
  std::uint64_t one = 1;
  [[maybe_unused]] auto woken = ::write(wakeFd_, &one, sizeof one);
}

bool GuardedHttpServer::isWhole(const Waiting& w) {
  return w.head.find("\r\n\r\n") != std::string::npos || w.head.size() >= kMaxHead;
}

bool GuardedHttpServer::readSome(Waiting& w, Clock::time_point now) {
  char chunk[4096];
  std::size_t room = std::min(sizeof chunk, kMaxHead - std::min(kMaxHead, w.head.size()));
  ssize_t n = ::recv(w.sock, chunk, std::max<std::size_t>(room, 1), MSG_DONTWAIT);
  if (n < 0) return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
  if (n == 0) return true;  // the client went away
  // The request must now arrive whole within the limit, however it trickles.
  if (w.head.empty()) w.until = now + limit_;
  w.head.append(chunk, static_cast<std::size_t>(n));
  return false;
}

void GuardedHttpServer::gateMain() {
  std::vector<Waiting> waiting;
  std::vector<pollfd> fds;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      for (auto& w : arrivals_) waiting.push_back(std::move(w));
      arrivals_.clear();
      if (draining_) break;
    }
    // Too many connections that have sent nothing: the longest waiting go first.
    std::size_t silent =
        std::count_if(waiting.begin(), waiting.end(), [](const Waiting& w) { return w.head.empty(); });
    if (silent > kMaxIdleConnections) {
      std::stable_sort(waiting.begin(), waiting.end(),
                       [](const Waiting& a, const Waiting& b) { return a.since < b.since; });
      for (auto& w : waiting) {
        if (silent <= kMaxIdleConnections) break;
        if (!w.head.empty()) continue;
        closeSocket(w.sock);
        w.sock = INVALID_SOCKET;
        --silent;
      }
    }
    auto now = Clock::now();
    auto next = now + std::chrono::seconds(1);
    fds.assign(1, pollfd{wakeFd_, POLLIN, 0});
    for (const auto& w : waiting) {
      if (w.sock == INVALID_SOCKET) continue;
      next = std::min(next, w.until);
      fds.push_back(pollfd{w.sock, POLLIN, 0});
    }
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(std::max(Clock::duration::zero(), next - now));
    // Requests left over from a kept-alive connection's last read need no waiting.
    bool ready = std::any_of(waiting.begin(), waiting.end(),
                             [](const Waiting& w) { return w.sock != INVALID_SOCKET && isWhole(w); });
    if (::poll(fds.data(), fds.size(), ready ? 0 : static_cast<int>(ms.count())) < 0 && errno != EINTR) break;
    if (fds[0].revents & POLLIN) {
      std::uint64_t count;
      [[maybe_unused]] auto got = ::read(wakeFd_, &count, sizeof count);
    }
    now = Clock::now();
    std::vector<Waiting> still;
    std::size_t at = 1;
    for (auto& w : waiting) {
      if (w.sock == INVALID_SOCKET) continue;
      short events = fds[at++].revents;
      bool drop = (events & (POLLIN | POLLHUP | POLLERR)) && readSome(w, now);
      if (!drop && isWhole(w)) {
        workers_->enqueue([this, w = std::move(w)]() mutable { serve(std::move(w)); });
        continue;
      }
      if (drop || now >= w.until) {
        closeSocket(w.sock);
        continue;
      }
      still.push_back(std::move(w));
    }
    waiting = std::move(still);
  }
  for (auto& w : waiting)
    if (w.sock != INVALID_SOCKET) closeSocket(w.sock);
  std::lock_guard lock(mutex_);
  for (auto& w : arrivals_) closeSocket(w.sock);
  arrivals_.clear();
}

void GuardedHttpServer::serve(Waiting w) {
  auto seconds = [](time_t s, time_t us) { return std::chrono::seconds(s) + std::chrono::microseconds(us); };
  DeadlineStream stream(w.sock, w.until, limit_, seconds(read_timeout_sec_, read_timeout_usec_),
                        seconds(write_timeout_sec_, write_timeout_usec_), std::move(w.head));
  tCurrent = &stream;
  tCloseAfterResponse = false;
  bool closed = false;
  bool stopping = false;
  {
    std::lock_guard lock(mutex_);
    stopping = draining_ || svr_sock_ == INVALID_SOCKET;
  }
  bool ok = process_request(stream, stopping, closed, nullptr);
  tCurrent = nullptr;
  if (!ok || closed || tCloseAfterResponse || stopping) {
    closeSocket(w.sock);
    return;
  }
  // Between requests the connection waits in the gate, holding no worker.
  wait(w.sock, true, stream.unread());
}

}  // namespace sandbox
