/*
 * Checks the requests that the chat data objects build and the answers they accept, without
 * sending anything. Each test makes a task and hands it straight to getDataRequestForTask or
 * processRawDataZEJson. The base supplies a plain GET on the chat queue; the long poll adds the
 * URL, cookie and background flag, using the host and sequence held by ZAChatServiceConfig. That
 * configuration is shared, so the tests that depend on it set it first.
 */
#include <gtest/gtest.h>

#include "../core/EngineTestSupport.h"
#include "core/ZEDataManager.h"
#include "messages/ZAChatGetRemoteTalkData.h"
#include "messages/ZAChatServiceConfig.h"

namespace {

TEST(ZAChatDataBaseTest, ChatCallsTravelOnTheChatQueueUncached) {
  ZAChatDataBase base;
  auto task = ZETask::createWithSender(nullptr, "ZAChatDataBase", 0, 0);
  auto request = base.getDataRequestForTask(task);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->queueType(), ZEDataRequest::kQueueChat);
  EXPECT_EQ(request->httpMethod(), ZEDataRequest::kHttpGet);
  EXPECT_EQ(request->task(), task);
  EXPECT_FALSE(base.isAutoCache());
  EXPECT_FALSE(base.isUploadQueueTask(*task));
}

TEST(ZAChatDataBaseTest, LongPollRequestIsABackgroundGetToTheChatHostWithTheCookie) {
  engine_test::DataFolder folder("10001");
  auto& config = ZAChatServiceConfig::sharedInstance();
  config.setChatCookiesJson(ZEJson::jsonWithJsonString(
      R"({"host":"https://chat.tavelo.test:8080","ckey":"imck","cookie":"c0ffee","imseq":41})"));
  // Writes into the stored cookie JSON, replacing the 41 set above, so the next poll's URL ends in
  // 42.
  config.setChatImSeq(42);
  EXPECT_EQ(config.chatCookiesJson().getIntForKey("imseq"), 42);

  ZAChatGetRemoteTalkData poll;
  auto request =
      poll.getDataRequestForTask(ZETask::createWithSender(nullptr, "ZAChatGetRemoteTalkData", 0, 0));
  ASSERT_TRUE(request);
  const std::string url = request->requestUrl();
  const std::string prefix = "https://chat.tavelo.test:8080/k/";
  // Searching backwards from position 0 can only match at the start, which makes this a
  // starts-with test.
  ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
  const std::string rest = url.substr(prefix.size());  // "<random>/10001/42"
  const std::size_t slash = rest.find('/');
  const int random = std::stoi(rest.substr(0, slash));
  EXPECT_GE(random, 0);
  EXPECT_LE(random, 999999);
  // The task was created with uid 0, so the 10001 in the path does not come from it; it matches
  // the account given to DataFolder.
  EXPECT_EQ(rest.substr(slash), "/10001/42");
  // The header is put together from two fields: ckey gives the cookie's name and cookie its value.
  EXPECT_EQ(request->headerParams()->get("Cookie").stringValue(), "imck=c0ffee");
  EXPECT_TRUE(request->isBackGround());
  EXPECT_EQ(request->queueType(), ZEDataRequest::kQueueChat);
  EXPECT_TRUE(request->requestParams()->empty());

  // Other kinds keep the bare chat-queue request.
  auto other = poll.getDataRequestForTask(ZETask::createWithSender(nullptr, "ZAChatGetRemoteTalkData", 2, 0));
  EXPECT_EQ(other->requestUrl(), "");
  EXPECT_FALSE(other->isBackGround());
}

TEST(ZAChatDataBaseTest, LongPollRefusesAHostThatIsNoWebAddress) {
  engine_test::DataFolder folder("10001");
  ZAChatGetRemoteTalkData poll;
  // These cover an empty host, other schemes, a missing scheme, a scheme with no host, a space,
  // plain http to a named host, a name that only begins like a numeric address, and user details
  // before the host. A null request means there is nothing to send.
  for (const char* host :
       {"", "file:///etc/passwd", "chat.tavelo.test", "http://", "http://a b", "javascript:x",
        "http://chat.tavelo.test", "http://127.0.0.1.evil.test", "https://u:p@chat.tavelo.test"}) {
    ZAChatServiceConfig::sharedInstance().setChatCookiesJson(
        ZEJson::jsonWithObject(base::Dictionary::make({{"host", host}})));
    EXPECT_EQ(poll.getDataRequestForTask(ZETask::createWithSender(nullptr, "ZAChatGetRemoteTalkData", 0, 0)),
              nullptr)
        << host;
  }
}

TEST(ZAChatDataBaseTest, TheRegisteredChatBasePutsItsCallsOnTheChatQueue) {
  auto chat = ZEDataManager::sharedInstance().getZEDataForCategory("ZAChatDataBase");
  ASSERT_NE(chat, nullptr);
  // Fetched by category name, as the engine's callers do; the literal 2 pins the numeric value of
  // kQueueChat.
  EXPECT_EQ(
      chat->getDataRequestForTask(ZETask::createWithSender(nullptr, "ZAChatDataBase", 0, 0))->queueType(), 2);
}

TEST(ZAChatDataBaseTest, LongPollAnswersOfTypeErrorAreRefused) {
  ZAChatGetRemoteTalkData poll;
  auto task = ZETask::createWithSender(nullptr, "ZAChatGetRemoteTalkData", 0, 0);
  EXPECT_FALSE(poll.processRawDataZEJson(ZEJson::jsonWithJsonString(R"({"t":"error"})"), task));
  EXPECT_TRUE(poll.processRawDataZEJson(ZEJson::jsonWithJsonString(R"({"t":"refresh","seq":3})"), task));
  EXPECT_EQ(poll.getZEJsonObjectForID(0).getIntForKey("seq"), 3);
  // A type 1 task is refused even though its answer is not an error, so the outcome depends on the
  // task's type as well as on the t field.
  auto more = ZETask::createWithSender(nullptr, "ZAChatGetRemoteTalkData", 1, 0);
  EXPECT_FALSE(poll.processRawDataZEJson(ZEJson::jsonWithJsonString(R"({"t":"inform"})"), more));
}

}  // namespace
