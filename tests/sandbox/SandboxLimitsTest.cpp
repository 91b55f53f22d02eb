// What the sandbox refuses, so that one bad client cannot break it for the others:
// text that is not UTF-8, oversized bodies, a port already taken, slow clients.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "sandbox/GuardedHttpServer.h"
#include "sandbox/SandboxServer.h"

namespace {

int connectTo(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether the server closed the connection (within a few seconds).
bool closedByServer(int fd) {
  pollfd p{fd, POLLIN, 0};
  char c;
  // Waits for the close; the time is only a guard against a hang.
  return ::poll(&p, 1, 60000) == 1 && ::recv(fd, &c, 1, MSG_DONTWAIT) == 0;
}

std::unique_ptr<sandbox::SandboxServer> startSandbox(sandbox::SandboxServer::Options options = {}) {
  options.consumers = {{"ck", "cs"}};
  auto server = std::make_unique<sandbox::SandboxServer>(options);
  if (!server->start()) return nullptr;
  return server;
}

// A value that is not UTF-8 was stored and broke every later answer holding it.
TEST(SandboxLimits, TextThatIsNotUtf8IsRefused) {
  auto server = startSandbox();
  ASSERT_TRUE(server);
  httplib::Client client("127.0.0.1", server->port());
  const std::pair<std::string, std::string> posts[] = {
      {"/mobile/agent3.json", "rurl=%2Fcapi%2Frest.php%3Fmethod%3Drecord.post&content=%FF%FE"},
      {"/mobile/agent3.json", "rurl=%2Fcapi%2Frest.php%3Fmethod%3Drecord.post%26content%3D%25C3%2528"},
      {"/oauth/access_token.json", "x_auth_mode=client_auth&x_auth_username=%E4%B8"},
  };
  for (const auto& [path, body] : posts) {
    auto res = client.Post(path.c_str(), body, "application/x-www-form-urlencoded");
    ASSERT_TRUE(res) << body;
    EXPECT_NE(res->body.find("不是 UTF-8"), std::string::npos) << body << ": " << res->body;
  }
  // Well-formed text goes on to the signature check as before.
  auto res =
      client.Post("/mobile/agent3.json", "rurl=%2Fx&content=%E4%BD%A0", "application/x-www-form-urlencoded");
  ASSERT_TRUE(res);
  EXPECT_NE(res->body.find("40101"), std::string::npos) << res->body;
}

TEST(SandboxLimits, BodiesOverTheLimitAreRefused) {
  sandbox::SandboxServer::Options options;
  options.maxBodyBytes = 4096;
  auto server = startSandbox(options);
  ASSERT_TRUE(server);
  httplib::Client client("127.0.0.1", server->port());
  auto res = client.Post("/mobile/agent3.json", std::string(8192, 'a'), "application/octet-stream");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 413);
}

// A second sandbox on a port in use started anyway and shared it.
TEST(SandboxLimits, APortInUseIsNotShared) {
  auto first = startSandbox();
  ASSERT_TRUE(first);
  sandbox::SandboxServer second({});
  EXPECT_FALSE(second.start("127.0.0.1", first->port()));
}

// Clients that send a byte now and then held every worker for as long as they liked.
TEST(SandboxLimits, SlowClientsAreCutOffAndOthersStillGetAnswers) {
  sandbox::SandboxServer::Options options;
  options.requestReadSeconds = 0.5;
  auto server = startSandbox(options);
  ASSERT_TRUE(server);
  std::vector<int> slow;
  for (int i = 0; i < 40; ++i) {  // more than the server's workers
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(server->port()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::send(fd, "POST /mobile/agent3.json HTTP/1.1\r\n", 35, MSG_NOSIGNAL);
    slow.push_back(fd);
  }
  std::atomic<bool> stop{false};
  std::thread trickle([&] {
    // One header byte from every slow client, every 100 ms: never a whole request.
    while (!stop) {
      for (int fd : slow) ::send(fd, "X", 1, MSG_NOSIGNAL);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  // Starved, this request would get no answer before the client gives up.
  httplib::Client client("127.0.0.1", server->port());
  client.set_read_timeout(5, 0);
  auto res = client.Post("/mobile/agent3.json", "rurl=%2Fx", "application/x-www-form-urlencoded");
  stop = true;
  trickle.join();
  for (int fd : slow) ::close(fd);
  ASSERT_TRUE(res) << "the slow clients kept every worker";
  EXPECT_EQ(res->status, 200);
}

// A hundred clients trickling their headers, and forty kept-alive clients asking
// again and again, held every worker: a fresh request waited half a minute or for good.
TEST(SandboxLimits, SlowAndKeptAliveClientsLeaveWorkersForOthers) {
  auto server = startSandbox();  // the ordinary ten seconds for a request to arrive
  ASSERT_TRUE(server);
  std::vector<int> slow;
  for (int i = 0; i < 100; ++i) {
    int fd = connectTo(server->port());
    ASSERT_GE(fd, 0);
    ::send(fd, "POST /mobile/agent3.json HTTP/1.1\r\n", 35, MSG_NOSIGNAL);
    slow.push_back(fd);
  }
  std::atomic<bool> stop{false};
  std::vector<std::thread> clients;
  clients.emplace_back([&] {
    while (!stop) {
      for (int fd : slow) ::send(fd, "X", 1, MSG_NOSIGNAL);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  std::atomic<int> keptAnswers{0};
  for (int i = 0; i < 40; ++i) {
    clients.emplace_back([&] {
      httplib::Client kept("127.0.0.1", server->port());
      kept.set_keep_alive(true);
      while (!stop) {
        if (kept.Get("/nothing")) ++keptAnswers;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    });
  }
  while (keptAnswers < 40) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  httplib::Client client("127.0.0.1", server->port());
  client.set_read_timeout(30, 0);
  auto res = client.Post("/mobile/agent3.json", "rurl=%2Fx", "application/x-www-form-urlencoded");
  stop = true;
  for (auto& t : clients) t.join();
  for (int fd : slow) ::close(fd);
  ASSERT_TRUE(res) << "the slow and kept-alive clients kept every worker";
  EXPECT_EQ(res->status, 200);
}

TEST(SandboxLimits, SilentConnectionsBeyondTheCapAreClosedOldestFirst) {
  // Connections that have sent nothing may wait a minute here, but only so many of them.
  sandbox::GuardedHttpServer http(10);
  http.set_keep_alive_timeout(60);
  http.Get("/nothing",
           [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
  int port = http.bind_to_any_port("127.0.0.1");
  std::thread listening([&] { http.listen_after_bind(); });
  while (!http.is_running()) std::this_thread::yield();
  const std::size_t extra = 10;
  std::vector<int> silent;
  for (std::size_t i = 0; i < sandbox::GuardedHttpServer::kMaxIdleConnections + extra; ++i) {
    int fd = connectTo(port);
    ASSERT_GE(fd, 0);
    silent.push_back(fd);
  }
  for (std::size_t i = 0; i < extra; ++i) EXPECT_TRUE(closedByServer(silent[i])) << i;
  httplib::Client client("127.0.0.1", port);
  EXPECT_TRUE(client.Get("/nothing"));
  // The newest are still there.
  pollfd p{silent.back(), POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 0), 0);
  http.stop();
  listening.join();
  http.drain();
  for (int fd : silent) ::close(fd);
}

}  // namespace
