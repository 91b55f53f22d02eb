// libFuzzer target: raw HTTP answers of a hostile server through the HTTP client
// (status line, headers, chunked and compressed bodies, character sets, redirects)
// and on to the engine's reading of the body (JSON, "ret", the error of a refusal).
//
// Input: the bytes a server on loopback writes back to the request, after which it
// closes the connection.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "core/ZEBaseData.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "platform/base/HttpRequest.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Utf16.h"

namespace {

// Answers every connection with the current answer, then closes it.
class RawServer {
 public:
  RawServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd_, 16) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      __builtin_trap();
    port_ = ntohs(addr.sin_port);
    std::thread([this] { serve(); }).detach();
  }
  int port() const { return port_; }
  void setAnswer(std::string answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
  }

 private:
  void serve() {
    for (;;) {
      int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      timeval tv{1, 0};
      ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      std::string request;
      char buf[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
      }
      std::string answer;
      {
        std::lock_guard lock(mutex_);
        answer = answer_;
      }
      for (std::size_t sent = 0; sent < answer.size();) {
        ssize_t n = ::send(c, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
      ::shutdown(c, SHUT_WR);
      while (::recv(c, buf, sizeof buf, 0) > 0) {
      }
      ::close(c);
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::mutex mutex_;
  std::string answer_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static RawServer* server = new RawServer;  // lives as long as the process
  server->setAnswer(std::string(reinterpret_cast<const char*>(data), size));

  auto request = base::HttpRequest::requestWithURL("http://127.0.0.1:" + std::to_string(server->port()) +
                                                   "/mobile/agent3.json");
  request->setTimeOutSeconds(2);
  request->setUseCookiePersistence(false);
  std::atomic<bool> done{false};
  request->setCompletionBlock([&](const std::shared_ptr<base::HttpRequest>&) { done = true; });
  request->setFailedBlock([&](const std::shared_ptr<base::HttpRequest>&) { done = true; });
  request->startAsynchronous();
  if (!base::RunLoop::current().runUntil([&] { return done.load(); }, 8)) __builtin_trap();

  const bool answered = !request->error();
  (void)request->responseHeader("Content-Type");
  const std::string body = request->responseString();
  ZEJson json = body.empty() ? ZEJson() : ZEJson::jsonWithJsonString(body);
  if (answered) ZEBaseData::normaliseAnswer(json);
  base::Error error = ZEEngine::errorForAnswer(json, body, answered, request->error());
  if (error.domain.empty()) __builtin_trap();
  return 0;
}
