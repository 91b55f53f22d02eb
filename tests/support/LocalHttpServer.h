#pragma once

// A cpp-httplib server on a free loopback port, serving from a thread of its own.
// Routes are added with the server's own calls before start(); each connection
// serves one request, so every request of a test is seen on its own.

#include <httplib.h>

#include <string>
#include <thread>

namespace testing_support {

class LocalHttpServer : public httplib::Server {
 public:
  ~LocalHttpServer() { shutDown(); }

  void start() {
    set_keep_alive_max_count(1);
    port_ = bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { listen_after_bind(); });
    while (!is_running()) std::this_thread::yield();
  }
  void shutDown() {
    if (!thread_.joinable()) return;
    stop();
    thread_.join();
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  std::thread thread_;
  int port_ = 0;
};

}  // namespace testing_support
