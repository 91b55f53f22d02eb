/*
 * Follows the chat calls from task to request and from answer to record. A task names a category,
 * the data manager finds the object for it, and that object turns the task's arguments into a
 * request. Answers then go to the chat data manager, which makes records, announces events and
 * counts unread messages, while the service config keeps the host, the cookie and the poll
 * sequence. Both are singletons shared by the tests, so the context test compares sequences with
 * the value it started from.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <regex>

#include "ChatSandbox.h"
#include "core/ZEDataManager.h"
#include "messages/ZAChatCalls.h"
#include "platform/base/StringNumber.h"

// The IM calls' requests, and the records and counts of the chat data manager.

namespace {

using namespace chat_test;

// Builds a task without a sender, as the calls read their input from argDict alone. The type picks
// the kind of call; 0 is the kind the senders use.
std::shared_ptr<ZETask> task(const char* category, std::initializer_list<base::Dictionary::Entry> args,
                             int type = 0) {
  auto t = ZETask::createWithSender(nullptr, category, type, 0);
  for (const auto& [k, v] : args) t->argDict()->set(k, v);
  return t;
}

// Only builds the request and sends nothing. The category must be known to the data manager, since
// its object is used unchecked; a refused request reads "(none)", so it shows up in the failure
// message.
std::string rurl(const std::shared_ptr<ZETask>& t) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(t->dataCategory());
  auto request = data->getDataRequestForTask(t);
  return request ? std::string(request->requestParams()->get("rurl").stringValue()) : "(none)";
}

TEST_F(ChatSandboxTest, CallsEscapeEveryArgumentOfTheirInnerPath) {
  using namespace chat_keys;
  struct Case {
    std::shared_ptr<ZETask> task;
    const char* part;
  };
  // Strings and a number are mixed on purpose: all are joined by one space, which appears as %20
  // in the path.
  auto ids = base::Array::make({"10002", 10003, "10004"});
  // Each case looks for a fragment, so the rest of the path is free to vary. Unescaped, the user
  // id "1&uid=2" would add a second uid parameter to the inner path; escaped it stays one value,
  // 1%26uid%3D2. The closing "&" in "uids=&" pins down that an empty list gives an empty value and
  // not a missing parameter.
  for (const Case& c : std::initializer_list<Case>{
           {task("ZAChatSendSingleChat", {{kSendSingleContents, "a&b c#"}, {kSendSingleUID, "10007"}}),
            "method=IM.sendMsg&uid=10001&content=a%26b%20c%23&otheruid=10007"},
           {task("ZAChatSendSingleChat", {{kSendSingleContents, "x"}, {kSendSingleUID, "1&uid=2"}}),
            "&otheruid=1%26uid%3D2"},
           {task("ZAChatSendGroupChat",
                 {{kSendGroupContents, "好"}, {kSendGroupID, "9001T"}, {kSendGroupChatId, 9001}}),
            "content=%E5%A5%BD&gid=9001T&chatid=9001"},
           {task("ZAChatGroupCreateData", {{kCreateGroupChatId, "0"}, {kCreateGroupUIDS, ids}}),
            "method=IM.createTgroup&uid=10001&chatid=0&uids=10002%2010003%2010004"},
           {task("ZAChatGroupInviteData", {{kGroupInviteChatId, "0"},
                                           {kGroupInviteGroupId, "9001T"},
                                           {kGroupInviteUids, base::Array::make()}}),
            "chatid=0&gid=9001T&uids=&"},
           {task("ZAChatGetSingleHistoryChat", {{kSingleOtherUID, "10007"}, {kSingleMaxCMID, "0"}}),
            "capi/rest.php?method=IM.getBuddyMessage&otheruid=10007&maxcmid=0&"},
           {task("ZAChatClearGroupHistoryChat",
                 {{kGroupGID, "9001T"}, {kGroupChatID, "9001"}, {kGroupCMID, "5"}}),
            "method=IM.clearTgroupUnread&gid=9001T&chatid=9001&cmid=5&"},
           {task("ZAChatInitSystem", {}), "method=IM.initChat&uid=10001&init=1&buddy=1&getmsg=1"}})
    EXPECT_NE(rurl(c.task).find(c.part), std::string::npos) << rurl(c.task) << "\n  wanted " << c.part;

  // A kind no sender uses gets the bare request.
  auto other = task("ZAChatSendSingleChat", {{kSendSingleContents, "x"}}, 2);
  auto request = ZEDataManager::sharedInstance()
                     .getZEDataForCategory("ZAChatSendSingleChat")
                     ->getDataRequestForTask(other);
  EXPECT_FALSE(request->requestParams()->contains("rurl"));
  EXPECT_EQ(request->requestApi(), "");
  // Even the bare request stays in the chat queue.
  EXPECT_EQ(request->queueType(), ZEDataRequest::kQueueChat);
}

TEST_F(ChatSandboxTest, EventObjectsBecomeRecords) {
  auto json = [](const char* text) { return ZEJson::jsonWithJsonString(text); };
  // msg is itself JSON held in a string, so it is parsed a second time. A content key in it makes
  // type 1, and text() returns that content.
  auto fromPeer = ZAChatDataManager::singleChatJsonData(json(
      R"({"chatid":"c1","cmid":"7","msg":"{\"content\":\"hi\"}","uid":"10007","otheruid":"10001","t":99})"));
  EXPECT_EQ(fromPeer.uid, "10007");
  EXPECT_FALSE(fromPeer.isMeChat);
  EXPECT_EQ(fromPeer.time, 99);
  EXPECT_EQ(fromPeer.chatType(), 1);
  EXPECT_EQ(fromPeer.text(), "hi");
  // A single chat has no group and is written with the group id "-1".
  EXPECT_EQ(fromPeer.convert2ZEJson().getStringForKey(chat_keys::kGroupID), "-1");
  EXPECT_FALSE(fromPeer.convert2ZEJson().getBoolForKey(chat_keys::kIsGroup));

  auto mine = ZAChatDataManager::singleChatJsonData(
      json(R"({"cmid":"8","msg":"x","uid":"10001","otheruid":"10007"})"));
  // In a single chat uid names the other side whoever wrote the line. The sender here is 10001,
  // the user itself, so the record takes otheruid and isMeChat carries the direction.
  EXPECT_EQ(mine.uid, "10007");
  EXPECT_TRUE(mine.isMeChat);
  EXPECT_EQ(mine.chatType(), 1);  // not JSON: a text all the same
  auto myLine =
      ZAChatDataManager::groupChatJsonData(json(R"({"cmid":"9","msg":"{}","uid":"10001","gid":"9001T"})"));
  // In a group uid stays the writer, even when that is the user, because the group id already
  // names the conversation.
  EXPECT_EQ(myLine.uid, "10001");
  EXPECT_TRUE(myLine.isMeChat);
  EXPECT_EQ(myLine.GroupId, "9001T");

  auto empty = ZAChatDataManager::singleChatJsonData(json(R"({"uid":"10007"})"));
  // No msg at all gives type 0, and a missing cmid becomes an empty string.
  EXPECT_EQ(empty.chatType(), 0);
  EXPECT_EQ(empty.chatcmid, "");
  auto attachment = ZAChatDataManager::singleChatJsonData(json(R"({"msg":"{\"attachment\":{}}"})"));
  // The attachment key alone decides the type; its object may be empty.
  EXPECT_EQ(attachment.chatType(), 2);
  EXPECT_FALSE(ZAChatJsonData().convert2ZEJson().json().dictionaryValue()->contains("_ext"));
}

TEST_F(ChatSandboxTest, AnInformAnswerTellsLeavesBeforeItsMessagesAndOnlyTextsAreAnnounced) {
  std::vector<std::string> order;
  // The address of order serves as the listener's target. Both listeners capture order by
  // reference, so they have to be removed under that same address before it goes out of scope.
  ZAUtils_EventBus::addEventListener(chat_keys::kGroupUserQuit, &order,
                                     [&](const base::Notification&) { order.push_back("quit"); });
  ZAUtils_EventBus::addEventListener(chat_keys::kNewChatArrive, &order, [&](const base::Notification& n) {
    // Only notifications that carry a _uid are counted as messages.
    if (ZEJson::jsonWithObject(n.object).haveStringValueForKey("_uid")) order.push_back("message");
  });
  // The quit stands second in the answer but must be told first. Of the three messages only cmid 1
  // is announced: the second has an empty msg and the third is an attachment. The unknown kind is
  // passed over without stopping the rest.
  ZAChatDataManager::sharedInstance().setChatRemoteTalkJson(
      ZEJson::jsonWithJsonString(R"({"t":"inform","seq":12,"infos":[
      {"c":"chat.msg","o":{"cmid":"1","uid":"10007","msg":"{\"content\":\"a\"}"}},
      {"c":"tchat.quit","o":{"gid":"9001T","uid":"10002"}},
      {"c":"chat.msg","o":{"cmid":"2","uid":"10007","msg":""}},
      {"c":"chat.msg","o":{"cmid":"3","uid":"10007","msg":"{\"attachment\":[]}"}},
      {"c":"unknown","o":{}}]})"));
  EXPECT_EQ(ZAChatServiceConfig::sharedInstance().chatImSeq(), 12);
  // Lets everything posted to the main loop run before the order is compared.
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(order, (std::vector<std::string>{"quit", "message"}));
  // "refresh" moves the sequence only; another word changes nothing.
  ZAChatDataManager::sharedInstance().setChatRemoteTalkJson(
      ZEJson::jsonWithJsonString(R"({"t":"refresh","seq":15})"));
  EXPECT_EQ(ZAChatServiceConfig::sharedInstance().chatImSeq(), 15);
  ZAChatDataManager::sharedInstance().setChatRemoteTalkJson(
      ZEJson::jsonWithJsonString(R"({"t":"ctx","seq":20})"));
  EXPECT_EQ(ZAChatServiceConfig::sharedInstance().chatImSeq(), 15);
  ZAUtils_EventBus::removeEventListenerWithTarget(&order);
}

TEST_F(ChatSandboxTest, TheContextCallHandsTheNextSequenceToThePoll) {
  ASSERT_TRUE(sendAndWait(task("ZAChatGetSystemCookies", {})));
  auto& config = ZAChatServiceConfig::sharedInstance();
  auto cookies = ZEDataManager::sharedInstance().getZEDataForCategory("ZAChatGetSystemCookies");
  // The host, cookie and sequence used below all come out of this answer, so it has to be stored
  // before any request for the context call is built.
  config.setChatCookiesJson(cookies->getZEJsonObjectForID(0));
  const int first = config.chatImSeq();

  // A GET to the chat host with the chat cookie, in the foreground.
  auto seq = ZEDataManager::sharedInstance().getZEDataForCategory("ZAChatGetRemoteSEQData");
  ASSERT_TRUE(seq);
  auto request = seq->getDataRequestForTask(task("ZAChatGetRemoteSEQData", {}));
  ASSERT_TRUE(request);
  const std::string url = request->requestUrl(), head = config.chatHost() + "/g/", tail = "/10001/ctx";
  // Guards the substr arithmetic below: with a shorter address the unsigned subtractions would
  // wrap around.
  ASSERT_GT(url.size(), head.size() + tail.size()) << url;
  EXPECT_EQ(url.substr(0, head.size()), head);
  EXPECT_EQ(url.substr(url.size() - tail.size()), tail);
  // The part between head and tail changes from call to call, so only its shape is checked: one to
  // six digits.
  EXPECT_TRUE(std::regex_match(url.substr(head.size(), url.size() - head.size() - tail.size()),
                               std::regex(R"(\d{1,6})")))
      << url;
  EXPECT_EQ(request->httpMethod(), ZEDataRequest::kHttpGet);
  EXPECT_EQ(request->headerParams()->get("Cookie").stringValue(),
            std::string(sandbox::ChatHub::kCookieName) + "=" + config.chatCookiesValue());
  EXPECT_FALSE(request->isBackGround());
  EXPECT_EQ(request->queueType(), ZEDataRequest::kQueueChat);

  // Two messages later the server names the sequence after them.
  const auto now = static_cast<std::int64_t>(std::time(nullptr));
  server_->chat().sendSingle(kPeerUid, kDemoUid, "一", now);
  // The answer is kept for its cmid, which is needed to mark the messages as read.
  auto last = server_->chat().sendSingle(kPeerUid, kDemoUid, "二", now);
  // Read already, so that later tests are not told of them.
  server_->chat().markRead(
      kDemoUid, kPeerUid,
      {base::parseInt64(ZEJson::jsonWithObject(last).getStringForKey("cmid")).value_or(0)});
  ASSERT_TRUE(sendAndWait(task("ZAChatGetRemoteSEQData", {})));
  // Two messages move the sequence by two. The call stores the number from its own answer; the
  // same "ctx" word given to setChatRemoteTalkJson moves nothing, as the test above shows.
  EXPECT_EQ(config.chatImSeq(), first + 2);
  EXPECT_EQ(seq->getZEJsonObjectForID(0).getStringForKey("t"), "ctx");

  // Any other answer is kept and moves nothing; a host the cookie may not go to gets nothing sent.
  config.chatCookiesJson().setDataForKey("not-issued", "cookie");
  // An error from the server still counts as a completed call, so the wait succeeds and the answer
  // can be read.
  ASSERT_TRUE(sendAndWait(task("ZAChatGetRemoteSEQData", {})));
  EXPECT_EQ(seq->getZEJsonObjectForID(0).getStringForKey("t"), "error");
  EXPECT_EQ(config.chatImSeq(), first + 2);
  config.chatCookiesJson().setDataForKey("http://chat.tavelo.test", "host");
  // The refusal shows at once as false from addTask, so there is nothing to wait for.
  EXPECT_FALSE(ZEEngine::sharedInstance().addTask(task("ZAChatGetRemoteSEQData", {})));
  EXPECT_EQ(config.chatImSeq(), first + 2);
}

TEST_F(ChatSandboxTest, UnreadCountsComeFromTheInitAnswer) {
  auto& data = ZAChatDataManager::sharedInstance();
  EXPECT_EQ(data.getAllChatHistroyUnreadCount(), 0);
  EXPECT_TRUE(chat().isRunning());  // asking while idle starts the connection
  data.setChatInitJson(ZEJson::jsonWithJsonString(R"({
      "messages":{"fusers":["1","2","3"],"fmsgs":{"1":{"msgs":[{},{}]},"2":{"msgs":[{}]}}},
      "tunreads":{"9001T":{"chat":"4"},"9002T":{"chat":1}},
      "gunreads":{"g":{"chat":2},"h":{}}})"));
  // Counts the stored messages of each listed sender: two for "1", one for "2", and none for "3",
  // which has no entry in fmsgs.
  EXPECT_EQ(data.getSingleChatUnreadCount(), 3);
  // Circles are summed from tunreads, where a count may be text or a number: "4" and 1 make 5.
  EXPECT_EQ(data.getCircleChatUnreadCount(), 5);
  // Groups come from gunreads; "h" has no chat count and adds nothing.
  EXPECT_EQ(data.getGroupChatUnreadCount(), 2);
  // The total is the sum of the three: 3 + 5 + 2.
  EXPECT_EQ(data.getAllChatHistroyUnreadCount(), 10);
}

}  // namespace
