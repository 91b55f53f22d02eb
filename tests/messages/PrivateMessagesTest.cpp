/*
 * Checks the per-user message database through the static helpers first, then through the client
 * object that wraps them. The helper tests go from ids to a file path, from the path to an open
 * queue, and pass that queue to each call. The client tests set the user id and then call open,
 * because storing a message is refused until then. Refusals show up as false or an empty optional,
 * so most cases pair an accepted input with a refused one.
 */
#include <gtest/gtest.h>

#include "../core/EngineTestSupport.h"
#include "core/ZEDataManager.h"
#include "core/ZEDataRequest.h"
#include "messages/SQLMessageHelper.h"
#include "messages/ZEPrivateMsgObject.h"

// The older private-message client: its file, its statements and its addresses.

namespace {

// Every message is built with has_read 0, so each stored one adds to its sender's unread count.
ZEJson message(std::int64_t from, std::int64_t newsid, std::int64_t ctime,
               const std::string& name = "周小北") {
  return ZEJson::jsonWithObject(base::Dictionary::make(
      {{"user", base::Dictionary::make({{"uid", from}, {"faceid", 1}, {"name", name}, {"sex", 1}})},
       {"ctime", ctime},
       {"newsid", newsid},
       {"message", base::Dictionary::make({{"content", "第" + std::to_string(newsid) + "条"}})},
       {"has_read", 0}}));
}

TEST(PrivateMessages, TheFileIsNamedOnlyFromIds) {
  engine_test::DataFolder folder("10001");
  EXPECT_TRUE(SQLMessageHelper::messageFile("10001", "5"));
  EXPECT_EQ(SQLMessageHelper::messageFile("10001", "5")->filename(), "msg_5.db");
  // Each pair spoils one id while the other stays good. The last one shows that starting with a
  // digit is not enough.
  for (auto [uid, face] :
       {std::pair{"../10001", "5"}, {"10001", "5/../../x"}, {"", "5"}, {"10001", ""}, {"10001", "5.db; rm"}})
    EXPECT_FALSE(SQLMessageHelper::messageFile(uid, face)) << uid << " " << face;
  EXPECT_FALSE(SQLMessageHelper::tableNameMessageDetail(0));
  EXPECT_FALSE(SQLMessageHelper::tableNameMessageDetail(-5));
}

TEST(PrivateMessages, MessagesAreStoredOnceListedAndPaged) {
  engine_test::DataFolder folder("10001");
  auto queue = SQLMessageHelper::open(*SQLMessageHelper::messageFile("10001", "5"));
  ASSERT_TRUE(queue);
  // Without a queue the insert reports failure instead of storing anything.
  EXPECT_FALSE(SQLMessageHelper::insertOrUpdateMessageInfo(message(10007, 1, 100), nullptr));
  // The times run from 100 to 500 in step with the ids; the paging numbers below depend on this.
  for (int i = 1; i <= 5; ++i)
    EXPECT_TRUE(SQLMessageHelper::insertOrUpdateMessageInfo(message(10007, i, 100 * i), queue.get()));
  // The identical message is refused, which is why unread is 5 and not 6 further down.
  EXPECT_FALSE(SQLMessageHelper::insertOrUpdateMessageInfo(message(10007, 3, 300), queue.get()));
  // A name with SQL in it is a value like any other.
  EXPECT_TRUE(SQLMessageHelper::insertOrUpdateMessageInfo(
      message(10002, 9, 50, "x'); DROP TABLE _t_msg_user_list;--"), queue.get()));
  ZEJson list = SQLMessageHelper::queryMessageBoxListInDBQueue(queue.get());
  // The list has one entry per sender. 10007, whose newest time is 500, comes before 10002 at 50
  // although 10002 was written last.
  ASSERT_EQ(list.count(), 2u);
  EXPECT_EQ(list.getJsonForIndex(0).getJsonForKey("user").getLongLongForKey("uid"), 10007);
  EXPECT_EQ(list.getJsonForIndex(0).getIntForKey("unread"), 5);
  EXPECT_EQ(list.getJsonForIndex(1).getJsonForKey("user").getStringForKey("name"),
            "x'); DROP TABLE _t_msg_user_list;--");

  // A start time of 0 means from the newest: a page of two takes 500 and 400, and last_ctime is
  // the older of them. Passing 400 back excludes that message itself, leaving 300, 200 and 100.
  auto page = SQLMessageHelper::queryMessagesOfUser(10007, 0, 2, queue.get());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->getJsonForKey("list").count(), 2u);
  EXPECT_TRUE(page->getBoolForKey("has_more"));
  EXPECT_EQ(page->getLongLongForKey("last_ctime"), 400);
  auto rest = SQLMessageHelper::queryMessagesOfUser(10007, 400, 10, queue.get());
  EXPECT_EQ(rest->getJsonForKey("list").count(), 3u);
  EXPECT_FALSE(rest->getBoolForKey("has_more"));
  // A user with no messages gives no page at all, not an empty one.
  EXPECT_FALSE(SQLMessageHelper::queryMessagesOfUser(12345, 0, 10, queue.get()));

  EXPECT_TRUE(SQLMessageHelper::updateAllUnreadMessageOfUser(10007, queue.get()));
  EXPECT_EQ(
      SQLMessageHelper::queryMessageBoxListInDBQueue(queue.get()).getJsonForIndex(0).getIntForKey("unread"),
      0);
  // Message 5 is only one of five, so 10007 stays listed; 10002 loses everything and its entry
  // goes.
  EXPECT_TRUE(SQLMessageHelper::deleteMessageItem(5, 10007, queue.get()));
  EXPECT_TRUE(SQLMessageHelper::deleteAllMessageOfUser(10002, queue.get()));
  EXPECT_EQ(SQLMessageHelper::queryMessageBoxListInDBQueue(queue.get()).count(), 1u);
}

TEST(PrivateMessages, TheClientsViewIsOneEmptyListOverItsBounds) {
  ZEPrivateMsgObject client({0, 20, 320, 400});
  auto& view = client.view();
  EXPECT_EQ(view.frame(), (gfx::Rect{0, 20, 320, 400}));
  ui::TableView& list = view.listView();
  EXPECT_EQ(list.frame(), view.bounds());
  view.setFrame({0, 0, 300, 500});
  EXPECT_EQ(list.frame(), (gfx::Rect{0, 0, 300, 500}));
  EXPECT_EQ(list.dataSource(), &client);
  list.reloadData();
  EXPECT_EQ(list.numberOfRows(0), 0);

  // Its data category asks for nothing real.
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory("ZEPrivateMsgData");
  ASSERT_TRUE(data);
  auto request = data->getDataRequestForTask(ZETask::createWithSender(nullptr, "ZEPrivateMsgData", 0, 0));
  ASSERT_TRUE(request);
  EXPECT_EQ(request->httpMethod(), ZEDataRequest::kHttpGet);
  EXPECT_EQ(request->requestUrl(), "");
}

// The list holds plain pointers to the client as data source and delegate. The client must clear
// them when it is destroyed, or a view still held elsewhere would call into freed memory.
TEST(PrivateMessages, AViewThatOutlivesItsClientKeepsNoPointerToIt) {
  auto client = std::make_shared<ZEPrivateMsgObject>(gfx::Rect{0, 0, 320, 400});
  auto view = client->view().ref();
  ui::TableView& list = client->view().listView();
  EXPECT_EQ(list.tableDelegate(), client.get());
  client.reset();
  EXPECT_EQ(list.dataSource(), nullptr);
  EXPECT_EQ(list.tableDelegate(), nullptr);
  EXPECT_EQ(list.delegate(), nullptr);
}

// The message names its sender, 10001, as the user. The stored entry must instead carry the
// friend's uid and name, or the user would appear as their own correspondent.
TEST(PrivateMessages, AMessageTheUserSentJoinsTheFriendsConversation) {
  engine_test::DataFolder folder("10001");
  ZEPrivateMsgObject client;
  client.setUseruid("10001");
  ZEJson sent = message(10001, 42, 500, "我");
  auto friendInfo = ZEJson::jsonWithObject(
      base::Dictionary::make({{"uid", 10007}, {"faceid", 7}, {"name", "周小北"}, {"logo", "l.jpg"}}));
  EXPECT_FALSE(client.insertMeSendMessage(sent, 10007, friendInfo));  // not open
  ASSERT_TRUE(client.open("5"));
  ASSERT_TRUE(client.insertMeSendMessage(sent, 10007, friendInfo));
  EXPECT_FALSE(client.insertMeSendMessage(sent, 10007, friendInfo));  // stored once
  ZEJson list = client.localMessageBoxList();
  ASSERT_EQ(list.count(), 1u);
  const ZEJson& entry = list.getJsonForIndex(0);
  EXPECT_EQ(entry.getJsonForKey("user").getLongLongForKey("uid"), 10007);
  EXPECT_EQ(entry.getJsonForKey("user").getStringForKey("name"), "周小北");
  EXPECT_TRUE(entry.getBoolForKey("isMe"));
  EXPECT_EQ(entry.getLongLongForKey("newsid"), 42);
  EXPECT_FALSE(client.insertMeSendMessage(sent, -1, friendInfo));
  client.close();
}

TEST(PrivateMessages, ThePollGoesEncryptedToAPlainHostName) {
  engine_test::DataFolder folder("10001");
  ZEPrivateMsgObject client;
  client.setUseruid("10001");
  client.setPollhost("presence.tavelo.test");
  ASSERT_TRUE(client.open("5"));
  auto login = [](const char* web, int seq) {
    return ZEJson::jsonWithObject(base::Dictionary::make({{"web", web}, {"cookie", "c"}, {"seq", seq}}));
  };
  auto url = client.pollUrl(login("p1", 0));
  ASSERT_TRUE(url);
  // rfind with position 0 is a prefix test. The host is the login's web value joined to the poll
  // host by a dot.
  EXPECT_EQ(url->rfind("https://p1.presence.tavelo.test/k/", 0), 0u) << *url;
  EXPECT_EQ(url->substr(url->size() - 4), "/5/1");  // a sequence below 1 is sent as 1
  for (const char* web : {"p1/../x", "a b", "", "evil.test#"})
    EXPECT_FALSE(client.pollUrl(login(web, 3))) << web;
  client.setPollhost("0.0.1");
  EXPECT_EQ(client.pollUrl(login("127", 3))->rfind("http://127.0.0.1/k/", 0), 0u);
  client.close();
  EXPECT_FALSE(client.isRunning());
}

}  // namespace
