// `chat listen` run in this process against the in-process sandbox, on the manual
// clock: its time limit is reached exactly where the test says.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "../messages/ChatSandbox.h"
#include "app/ChatCommand.h"
#include "support/ScopedManualClock.h"

namespace {

using namespace chat_test;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// One init answer brings 2,000 conversations the store has never seen. The time
// limit passes while the first of them are stored: the listener ends there, having
// shown (and marked read) what it stored and let go of the rest, which the next
// listener is offered and shows. Nothing is shown twice, nothing is lost.
TEST_F(ChatSandboxTest, ListenEndsOnTimeInAFloodOfNewConversationsAndTheRestComesNextTime) {
  constexpr int kSenders = 2000;
  auto& hub = server_->chat();
  for (auto from : hub.unreadSenders(kDemoUid)) hub.markRead(kDemoUid, from, {INT64_MAX});
  std::vector<std::string> expected;
  for (int i = 0; i < kSenders; ++i) {
    const std::string sender = std::to_string(30000000 + i);
    const std::string text = "第" + std::to_string(i) + "位的话 " + std::to_string(i * 7919 % 10007);
    hub.sendSingle(30000000 + i, kDemoUid, text, 1700000000 + i);
    expected.push_back(sender + "\t" + text);
  }
  testing_support::ScopedManualClock clock;
  // The first message shown uses up the listener's minute.
  bool advanced = false;
  int token = 0;
  ZAUtils_EventBus::addEventListener(chat_keys::kNewChatArrive, &token, [&](const base::Notification& n) {
    if (!advanced && ZEJson::jsonWithObject(n.object).haveStringValueForKey("_uid")) {
      advanced = true;
      clock->advance(61);
    }
  });
  testing::internal::CaptureStdout();
  const int first = chatCommand({"listen", "--timeout", "60"});
  auto shown = linesOf(testing::internal::GetCapturedStdout());
  EXPECT_EQ(first, 0);
  ASSERT_TRUE(advanced);
  ASSERT_FALSE(shown.empty());
  EXPECT_LT(shown.size(), static_cast<std::size_t>(kSenders) / 2);
  // What is stored is what was shown.
  std::int64_t stored = -1;
  ZAChatDBManager::sharedInstance()->withDatabase([&](base::Database& db) {
    stored = db.intForQuery("SELECT COUNT(*) FROM TotalChatHistory").value_or(-1);
  });
  EXPECT_EQ(stored, static_cast<std::int64_t>(shown.size()));

  const auto rest = static_cast<std::size_t>(kSenders) - shown.size();
  testing::internal::CaptureStdout();
  const int second = chatCommand({"listen", "--count", std::to_string(rest), "--timeout", "60"});
  auto more = linesOf(testing::internal::GetCapturedStdout());
  ZAUtils_EventBus::removeEventListenerWithTarget(&token);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(more.size(), rest);
  shown.insert(shown.end(), more.begin(), more.end());
  std::sort(shown.begin(), shown.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(ZAChatDBManager::sharedInstance()->messageCount(std::to_string(30000000 + kSenders - 1), false),
            1u);
}

}  // namespace
