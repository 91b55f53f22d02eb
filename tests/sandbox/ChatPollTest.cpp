// The chat long poll over HTTP: one user's polls never take the place of another's.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "EmptySandboxTest.h"
#include "sandbox/ChatRoutes.h"

namespace {

class ChatPollTest : public EmptySandboxTest {
 protected:
  void SetUp() override {
    EmptySandboxTest::SetUp();
    // Held far longer than the test waits: a poll that comes back was released.
    server_->chat().setHoldSeconds(60);
  }
  // A poll of `uid` on a connection of its own: its status and body.
  std::future<std::pair<int, std::string>> poll(std::int64_t uid) {
    auto [cookie, seq] = server_->chat().issueCookie(uid);
    std::string path = "/chat/k/1/" + std::to_string(uid) + "/" + std::to_string(seq);
    return std::async(std::launch::async, [port = server_->port(), path, cookie = cookie] {
      httplib::Client client("127.0.0.1", port);
      client.set_read_timeout(std::chrono::seconds(90));
      auto res = client.Get(path, {{"Cookie", std::string(sandbox::ChatHub::kCookieName) + "=" + cookie}});
      return res ? std::make_pair(res->status, res->body) : std::make_pair(0, std::string());
    });
  }
  static bool ready(std::future<std::pair<int, std::string>>& f) {
    return f.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  }
  bool heldReaches(int n) {
    for (int i = 0; i < 2000 && server_->chat().heldPolls() != n; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return server_->chat().heldPolls() == n;
  }
  void TearDown() override {
    server_->chat().stop();
    EmptySandboxTest::TearDown();
  }
};

TEST_F(ChatPollTest, AUsersNewPollReleasesTheOlderAndLeavesRoomForOthers) {
  const std::int64_t a = 20001, b = 20002;
  // Twenty polls of one user, one after another: each releases the one before, answered
  // "refresh", so one stays held whatever the user does.
  auto older = poll(a);
  ASSERT_TRUE(heldReaches(1));
  for (int i = 0; i < 20; ++i) {
    auto newer = poll(a);
    ASSERT_TRUE(ready(older)) << "poll " << i << " was never released";
    auto [status, body] = older.get();
    EXPECT_EQ(status, 200);
    EXPECT_NE(body.find("\"refresh\""), std::string::npos) << body;
    older = std::move(newer);
    ASSERT_TRUE(heldReaches(1));
  }
  // Another user's poll is held beside it, and hears its message.
  auto other = poll(b);
  ASSERT_TRUE(heldReaches(2));
  server_->chat().sendSingle(a, b, "你好", 1);
  ASSERT_TRUE(ready(other));
  auto [status, body] = other.get();
  EXPECT_EQ(status, 200);
  EXPECT_NE(body.find("\"inform\""), std::string::npos) << body;
}

}  // namespace
