/*
 * Drives the chat connection through its public calls against the in-process server and checks
 * what it did from the outside. A test starts the connection or sends while idle, turns the main
 * run loop until a condition holds, then reads the announced messages, the engine's recorded
 * request events, the local store and the server's history. The back-off tests put a manual clock
 * in place first, so a delay passes only when the test advances it. The connection, its config and
 * the store are process-wide; the fixture clears them around each test, while engine observers are
 * removed by the test that added them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>

#include "ChatSandbox.h"
#include "platform/base/Reachability.h"
#include "support/ScopedManualClock.h"

// The chat connection against the sandbox: the poll cycle, sends, back-off.

namespace {

using namespace chat_test;
using engine_test::RecordingObserver;

std::int64_t now() { return static_cast<std::int64_t>(std::time(nullptr)); }

// Counts the requests of one category handed to the engine, answered or not. The observer's own
// count(kind) spans every category it watches, so this is what shows that a particular request did
// or did not go out.
std::size_t added(const RecordingObserver& o, const char* category) {
  std::size_t n = 0;
  for (const auto& e : o.events()) n += e.kind == "added" && e.task->dataCategory().text() == category;
  return n;
}

TEST_F(ChatSandboxTest, APolledMessageIsAnnouncedAndStoredOnceAndMovesTheSequence) {
  chat().start();
  ASSERT_TRUE(connected());
  // Read before the message is sent; a poll could otherwise have moved the sequence already and
  // the comparison below would prove nothing.
  const auto seq = ZAChatServiceConfig::sharedInstance().chatImSeq();
  server_->chat().sendSingle(kPeerUid, kDemoUid, "在吗？", now());
  ASSERT_TRUE(waitFor([&] { return arrived.size() == 1; }));
  EXPECT_EQ(arrivedTexts(), std::vector<std::string>{"在吗？"});
  EXPECT_EQ(arrived[0].getStringForKey("_uid"), "10007");
  EXPECT_FALSE(arrived[0].getBoolForKey("_isme"));
  EXPECT_GT(ZAChatServiceConfig::sharedInstance().chatImSeq(), seq);
  // The init answer is asked for again after every batch of events.
  EXPECT_TRUE(waitFor([&] { return initAnswers >= 2; }));

  // The user's own message written elsewhere comes back for the other party's chat;
  // the unread message also stands in the refreshed init answer: it is kept once.
  server_->chat().sendSingle(kDemoUid, kPeerUid, "我在", now());
  // "_uid" names the conversation, not the sender: this message was written by the user, yet it
  // carries 10007, and only "_isme" tells the two directions apart.
  ASSERT_TRUE(waitFor([&] { return arrived.size() == 2; }));
  EXPECT_TRUE(arrived[1].getBoolForKey("_isme"));
  EXPECT_EQ(arrived[1].getStringForKey("_uid"), "10007");
  // Taken before the request, so that the wait ends on a further init answer and not on one
  // already counted.
  const int answers = initAnswers;
  ZAChatDataManager::sharedInstance().updateChatInitialiseInfo();
  EXPECT_TRUE(waitFor([&] { return initAnswers > answers; }));
  // Lets queued work finish first; a second announcement of the same message would otherwise come
  // after the count was checked.
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(arrived.size(), 2u);
  EXPECT_EQ(ZAChatDBManager::sharedInstance()->messageCount("10007", false), 2u);
}

// Gives each send a temp id of 1000 + i and a text holding characters that mean something in a URL
// or form body, so an escaping slip shows up as a changed text.
TEST_F(ChatSandboxTest, SendsBackToBackArriveOnceInOrder) {
  auto sends = std::make_shared<RecordingObserver>();
  ZEEngine::sharedInstance().addDataObserver(sends, "ZAChatSendSingleChat");
  chat().start();
  ASSERT_TRUE(connected());
  constexpr int kCount = 20;
  for (int i = 0; i < kCount; ++i)
    chat().sendChat("10007", "", "第" + std::to_string(i) + "句 & 50% #tag", false, base::Value(1000.0 + i));
  // Counts failures too, so that a failed send ends the wait and is reported by the next line
  // instead of by a timeout.
  ASSERT_TRUE(waitFor([&] { return sends->count("success") + sends->count("failed") == kCount; }, 30));
  EXPECT_EQ(sends->count("failed"), 0u);
  // The history comes newest first: with 20 rows, send 0 is rows[19] and send 19 is rows[0]. The
  // limit of 20 keeps older lines of this conversation out.
  auto rows = server_->chat().history(kDemoUid, kPeerUid, 0, kCount);
  ASSERT_EQ(rows.size(), std::size_t(kCount));
  for (int i = 0; i < kCount; ++i)
    EXPECT_EQ(rows[kCount - 1 - i].text, "第" + std::to_string(i) + "句 & 50% #tag");
  // Each answer names its own send.
  int i = 0;
  for (const auto& e : sends->events()) {
    if (e.kind != "success") continue;
    // The index moves only on success events, so the ids must come back as 1000, 1001 and so on,
    // in the order of sending.
    EXPECT_EQ(ZEJson::jsonWithObject(e.task->argDict()).getDoubleForKey(chat_keys::kSendTempId),
              1000.0 + i++);
  }
  // The sent messages join the stored conversation, in order.
  auto stored = ZAChatDBManager::sharedInstance()->getChatDataArrWithUid("10007", false);
  // At least twenty, as the conversation may hold earlier rows; the end of the list is what is
  // checked.
  ASSERT_GE(stored.size(), std::size_t(kCount));
  EXPECT_EQ(stored.back().text(), "第19句 & 50% #tag");
  EXPECT_TRUE(stored.back().isMeChat);
  ZEEngine::sharedInstance().removeDataObserver(sends);
}

TEST_F(ChatSandboxTest, ASendWhileIdleGoesOutAfterTheFirstPoll) {
  auto seen = std::make_shared<RecordingObserver>();
  for (const char* c : {"ZAChatGetRemoteTalkData", "ZAChatSendSingleChat"})
    ZEEngine::sharedInstance().addDataObserver(seen, c);
  chat().sendChat("10007", "", "早", false, base::Value(1.0));
  // Both checks run before the run loop turns: sendChat itself queues the message and begins to
  // connect, without start().
  EXPECT_EQ(chat().delaySendArray().size(), 1u);
  EXPECT_EQ(chat().status(), ZAChatServiceManager::kConnecting);
  ASSERT_TRUE(
      waitFor([&] { return seen->count("success") >= 1 && added(*seen, "ZAChatSendSingleChat") == 1; }));
  auto events = seen->events();
  // Events are recorded in order, so the first "added" one tells whether the poll or the send
  // reached the engine first.
  auto first = std::find_if(events.begin(), events.end(), [](const auto& e) { return e.kind == "added"; });
  ASSERT_NE(first, events.end());
  EXPECT_EQ(first->task->dataCategory().text(), "ZAChatGetRemoteTalkData");
  EXPECT_TRUE(chat().delaySendArray().empty());
  ZEEngine::sharedInstance().removeDataObserver(seen);
}

TEST_F(ChatSandboxTest, SignOutFailsTheSendsItDropsVisibly) {
  auto sends = std::make_shared<RecordingObserver>();
  ZEEngine::sharedInstance().addDataObserver(sends, "ZAChatSendSingleChat");
  // With the answers held back, the send below cannot complete and is still outstanding when the
  // connection stops.
  server_->holdCalls();
  chat().start();
  chat().sendChat("10007", "", "二", false, base::Value(2.0));  // out at once while connecting
  EXPECT_EQ(chat().sendsOutstanding(), 1u);
  chat().stop();
  chat().sendChat("10007", "", "一", false, base::Value(1.0));  // waits for the connection
  chat().sendChat("10007", "", "三", false, base::Value(3.0));  // and this one behind it
  EXPECT_EQ(chat().delaySendArray().size(), 2u);
  // Sign-out, as the plug-in does it.
  chat().reset();
  // The cancel comes before the release: a held answer let through first could turn send 2 into a
  // success.
  ZEEngine::sharedInstance().cancelNetWorkQueue(2);
  server_->releaseCalls();
  EXPECT_TRUE(chat().delaySendArray().empty());
  EXPECT_EQ(chat().status(), ZAChatServiceManager::kIdle);
  ASSERT_TRUE(waitFor([&] { return sends->count("failed") == 3; }));
  for (const auto& e : sends->events()) {
    if (e.kind != "failed") continue;
    // Those that never left are dropped by the connection; the other one by the engine.
    bool waited = ZEJson::jsonWithObject(e.task->argDict()).getDoubleForKey(chat_keys::kSendTempId) != 2.0;
    // Compares two yes/no values: ids 1 and 3 waited and must carry kSendDropped, while id 2 had
    // left and must carry some other code.
    EXPECT_EQ(e.error.code == ZAChatServiceManager::kSendDropped, waited);
  }
  EXPECT_EQ(sends->count("success"), 0u);
  ZEEngine::sharedInstance().removeDataObserver(sends);
}

TEST_F(ChatSandboxTest, FailedPollsBackOffAndAnErrorAnswerStartsOverFromTheCookie) {
  testing_support::ScopedManualClock clock;
  auto seen = std::make_shared<RecordingObserver>();
  for (const char* c : {"ZAChatGetRemoteTalkData", "ZAChatGetSystemCookies"})
    ZEEngine::sharedInstance().addDataObserver(seen, c);
  chat().start();
  ASSERT_TRUE(connected());

  // "error": no new poll; a new cookie request 2 s later.
  server_->chat().failNextPoll(kDemoUid);
  ASSERT_TRUE(waitFor([&] { return seen->count("failed") == 1; }));
  // Lets the handling of the failure run to its end, so that the idle status and any request made
  // at once would be visible.
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(chat().status(), ZAChatServiceManager::kIdle);
  EXPECT_EQ(added(*seen, "ZAChatGetSystemCookies"), 1u);
  clock->advance(1.9);
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(added(*seen, "ZAChatGetSystemCookies"), 1u);
  // 1.9 + 0.2 = 2.1 s, just past the 2 s of reconnectDelay(0); the two steps check both sides of
  // the limit.
  clock->advance(0.2);
  ASSERT_TRUE(connected());
  EXPECT_EQ(added(*seen, "ZAChatGetSystemCookies"), 2u);

  // A poll that gets no answer is sent again after 1 s, then 2 s, never at once.
  auto cookie = ZAChatServiceConfig::sharedInstance().chatCookiesJson();
  // The value comes first, then the key. The test relies on this write reaching the config's own
  // cookie data, which sends later polls to a local port that gives no answer.
  cookie.setDataForKey("http://127.0.0.1:1", "host");
  // With short holds, polls on the sandbox's own host end soon and the next one goes to the
  // changed host.
  server_->chat().setHoldSeconds(0.05);
  const auto failedBefore = seen->count("failed");
  ASSERT_TRUE(waitFor([&] { return seen->count("failed") == failedBefore + 1; }));
  base::RunLoop::main().runUntilIdle();
  const auto polls = added(*seen, "ZAChatGetRemoteTalkData");
  clock->advance(0.9);
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(added(*seen, "ZAChatGetRemoteTalkData"), polls);
  clock->advance(0.2);
  // The 2 s delay counts from this second failure, so it has to be seen before the clock moves on.
  ASSERT_TRUE(waitFor([&] { return seen->count("failed") == failedBefore + 2; }));
  EXPECT_EQ(added(*seen, "ZAChatGetRemoteTalkData"), polls + 1);
  clock->advance(1.5);
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(added(*seen, "ZAChatGetRemoteTalkData"), polls + 1);
  clock->advance(0.6);
  EXPECT_TRUE(waitFor([&] { return added(*seen, "ZAChatGetRemoteTalkData") == polls + 2; }));
  // Unanswered polls leave the connection connected; only the "error" answer above took it back to
  // idle.
  EXPECT_EQ(chat().status(), ZAChatServiceManager::kConnected);
  ZEEngine::sharedInstance().removeDataObserver(seen);
}

TEST_F(ChatSandboxTest, AReturningNetworkConnectsTwoSecondsLaterWhateverFailedBefore) {
  testing_support::ScopedManualClock clock;
  auto seen = std::make_shared<RecordingObserver>();
  ZEEngine::sharedInstance().addDataObserver(seen, "ZAChatGetSystemCookies");
  // Starts from a known reachable state, so that going off and on again below is a real change on
  // any machine.
  base::Reachability::setStatusOverride(base::Reachability::ReachableViaWiFi);
  server_->setFaults({.failFirst = 3, .pathPrefix = "/mobile/agent3.json"});
  chat().start();
  // Three failed cookie requests, 2 s and 4 s apart: the next would wait 8 s.
  ASSERT_TRUE(waitFor([&] { return seen->count("failed") == 1; }));
  clock->advance(2.1);
  ASSERT_TRUE(waitFor([&] { return seen->count("failed") == 2; }));
  clock->advance(4.1);
  ASSERT_TRUE(waitFor([&] { return seen->count("failed") == 3; }));
  base::RunLoop::main().runUntilIdle();
  // The clock stands still here, so the return of the network replaces a full 8 s wait with one of
  // 2 s.
  base::Reachability::setStatusOverride(base::Reachability::NotReachable);
  base::Reachability::setStatusOverride(base::Reachability::ReachableViaWiFi);
  clock->advance(1.9);
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(added(*seen, "ZAChatGetSystemCookies"), 3u);
  // 2.1 s after the return. The three faults are used up, so this fourth request gets its cookie.
  clock->advance(0.2);
  ASSERT_TRUE(connected());
  EXPECT_EQ(added(*seen, "ZAChatGetSystemCookies"), 4u);
  // The override is global and would otherwise stay in force for later tests.
  base::Reachability::setStatusOverride(std::nullopt);
  ZEEngine::sharedInstance().removeDataObserver(seen);
}

TEST_F(ChatSandboxTest, AChatHostRefusedAsUnsafeFailsTheWaitingSendsWithAMessage) {
  testing_support::ScopedManualClock clock;
  // The cookie answer names a plain-http host on another machine (the sandbox's
  // own host again at the end, whatever happens).
  static std::atomic<bool> unsafe;
  struct CookieRoute {
    CookieRoute() {
      unsafe = true;
      server_->addInnerRoute("IM.getIMCookie", [](const sandbox::InnerCall& call, sandbox::SandboxDatabase&) {
        auto [cookie, seq] = server_->chat().issueCookie(call.uid);
        return base::Value(base::Dictionary::make(
            {{"ret", 1},
             {"host", unsafe ? "http://chat.example.test" : server_->baseUrl() + "/chat"},
             {"ckey", sandbox::ChatHub::kCookieName},
             {"cookie", cookie},
             {"imseq", seq}}));
      });
    }
    // Runs on a failed ASSERT as well. The route itself stays registered and from then on names
    // the sandbox's own host.
    ~CookieRoute() { unsafe = false; }
  } route;
  auto seen = std::make_shared<RecordingObserver>();
  for (const char* c : {"ZAChatSendSingleChat", "ZAChatGetRemoteTalkData", "ZAChatInitSystem"})
    ZEEngine::sharedInstance().addDataObserver(seen, c);
  chat().sendChat("10007", "", "等着的", false, base::Value(1.0));
  ASSERT_TRUE(waitFor([&] { return seen->count("failed") == 1; }));
  auto failure = seen->events().back();
  EXPECT_EQ(failure.kind, "failed");
  EXPECT_EQ(failure.error.code, ZAChatServiceManager::kChatHostRefused);
  EXPECT_EQ(failure.error.message, "聊天服务器不安全，消息未发送");
  // The send failed without ever being added: the connection reports the failure itself and no
  // request for it reaches the engine.
  EXPECT_EQ(added(*seen, "ZAChatSendSingleChat"), 0u);
  EXPECT_EQ(added(*seen, "ZAChatGetRemoteTalkData"), 0u);
  EXPECT_EQ(added(*seen, "ZAChatInitSystem"), 0u);
  EXPECT_TRUE(chat().delaySendArray().empty());
  // The connection tries again later; a host that is safe by then is used.
  unsafe = false;
  clock->advance(ZAChatServiceManager::reconnectDelay(0) + 0.1);
  EXPECT_TRUE(connected());
  ZEEngine::sharedInstance().removeDataObserver(seen);
}

// Poll retries count failures from 1 and give 1, 2, 4 up to 32 s; the seventh would be 64 and is
// cut to 60. Reconnects count from 0 and begin at 2 s. The large arguments check that the doubling
// stays at the cap instead of overflowing.
TEST(ChatBackOff, DoublesUpToAMinute) {
  EXPECT_EQ(ZAChatServiceManager::pollRetryDelay(1), 1);
  EXPECT_EQ(ZAChatServiceManager::pollRetryDelay(2), 2);
  EXPECT_EQ(ZAChatServiceManager::pollRetryDelay(6), 32);
  EXPECT_EQ(ZAChatServiceManager::pollRetryDelay(7), 60);
  EXPECT_EQ(ZAChatServiceManager::pollRetryDelay(1000), 60);
  EXPECT_EQ(ZAChatServiceManager::reconnectDelay(0), 2);
  EXPECT_EQ(ZAChatServiceManager::reconnectDelay(1), 4);
  EXPECT_EQ(ZAChatServiceManager::reconnectDelay(100), 60);
}

}  // namespace
