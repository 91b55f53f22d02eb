#include <gtest/gtest.h>

#include "ChatSandbox.h"
#include "core/ZEDataManager.h"
#include "messages/ZAChatCalls.h"
#include "messages/ZAChatDataManager.h"
#include "platform/base/Paths.h"

// The per-user chat store: its file, its statements, the multi-person chats.

namespace {

using namespace chat_test;
using engine_test::RecordingObserver;

ZAChatJsonData message(const std::string& uid, const std::string& cmid, const std::string& text, int time) {
  ZAChatJsonData r;
  r.uid = uid;
  r.chatcmid = cmid;
  r.chatId = "";
  r.contents = R"({"content":")" + text + R"("})";
  r.time = time;
  r.GroupId = "-1";
  return r;
}

TEST_F(ChatSandboxTest, TheStoreFileFollowsTheSignedInUser) {
  auto& store = *ZAChatDBManager::sharedInstance();
  EXPECT_EQ(store.currentPath(), base::Paths::documentsDir() / "chatdbs" / "__chat_10001.db");
  ASSERT_TRUE(store.insertSingleChatWithData(message("10007", "1", "demo's", 100)));
  EXPECT_EQ(store.schemaVersion(), 1);

  // Sign-out, then another user: their own file, nothing of the first.
  chat().reset();
  ZAConfigs::sharedInstance().clearLoginInfo();
  EXPECT_FALSE(store.insertSingleChatWithData(message("10007", "2", "nobody's", 200)));
  EXPECT_TRUE(store.getAllChatHistroyList().empty());
  signInAs(kPeerUid);
  EXPECT_EQ(store.currentPath().filename(), "__chat_10007.db");
  EXPECT_EQ(store.messageCount("10007", false), 0u);
  ASSERT_TRUE(store.insertSingleChatWithData(message("10001", "3", "peer's", 300)));

  signInAs(kDemoUid);
  auto kept = store.getChatDataArrWithUid("10007", false);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].text(), "demo's");
  EXPECT_TRUE(std::filesystem::exists(base::Paths::documentsDir() / "chatdbs" / "__chat_10007.db"));
}

TEST_F(ChatSandboxTest, MessagesAreKeptOnceOldestFirstWithTheirConversation) {
  auto& store = *ZAChatDBManager::sharedInstance();
  EXPECT_TRUE(store.insertSingleChatWithData(message("10007", "5", "后", 200)));
  EXPECT_TRUE(store.insertSingleChatWithData(message("10007", "4", "先", 100)));
  EXPECT_FALSE(store.insertSingleChatWithData(message("10007", "5", "后", 200)));
  auto attachment = message("10007", "6", "", 300);
  attachment.contents = R"({"attachment":{}})";
  EXPECT_FALSE(store.insertSingleChatWithData(attachment));
  auto all = store.getChatDataArrWithUid("10007", false);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].text(), "先");
  EXPECT_EQ(store.getChatLastDataWithUid("10007", false)->chatcmid, "5");
  auto row = store.getChatHistoryListInfo("10007");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->getIntForKey("_unreadmsgcount"), 2);
  EXPECT_EQ(row->getIntForKey("_lastchattime"), 100);
  store.clearChatUnreadMessageWithUid("10007");
  EXPECT_EQ(store.getChatHistoryListInfo("10007")->getIntForKey("_unreadmsgcount"), 0);

  store.clearChatHistoryWithUid("10007", false);
  EXPECT_EQ(store.messageCount("10007", false), 0u);
  EXPECT_TRUE(store.getChatHistoryListInfo("10007"));
  store.clearChatAllInfoWithUid("10007", false);
  EXPECT_FALSE(store.getChatHistoryListInfo("10007"));
}

TEST_F(ChatSandboxTest, AMessageIsAnnouncedOnceAndAlsoWhenItCannotBeKept) {
  auto& data = ZAChatDataManager::sharedInstance();
  data.setSingleChatJsonData(message("10007", "1", "在吗", 100));
  data.setSingleChatJsonData(message("10007", "1", "在吗", 100));
  EXPECT_EQ(arrivedTexts(), std::vector<std::string>{"在吗"});

  // The user's store cannot be opened: a folder stands where its file was.
  auto& store = *ZAChatDBManager::sharedInstance();
  const auto path = store.currentPath();
  store.reset();
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path.string() + suffix);
  std::filesystem::create_directories(path);
  data.setSingleChatJsonData(message("10007", "2", "还在吗", 200));
  EXPECT_EQ(arrivedTexts(), (std::vector<std::string>{"在吗", "还在吗"}));
  store.reset();
  std::filesystem::remove_all(path);
}

TEST_F(ChatSandboxTest, HostileIdsNeverBecomeSql) {
  struct Case {
    const char* id;
    bool group;
    bool valid;
  };
  for (const Case& c : std::initializer_list<Case>{{"10007", false, true},
                                                   {"9001T", true, true},
                                                   {"9001T", false, false},
                                                   {"12a", false, false},
                                                   {"", false, false},
                                                   {"T", true, false},
                                                   {"1; DROP TABLE TotalChatHistory", false, false},
                                                   {"1 OR 1=1", true, false},
                                                   {"../1", false, false},
                                                   {"１２", false, false}})
    EXPECT_EQ(ZAChatDBManager::tableName(c.id, c.group).has_value(), c.valid) << c.id;

  auto& store = *ZAChatDBManager::sharedInstance();
  ASSERT_TRUE(store.insertSingleChatWithData(message("10007", "1", "留着", 100)));
  EXPECT_FALSE(store.insertSingleChatWithData(message("1; DROP TABLE TotalChatHistory", "2", "x", 1)));
  // Ids in values are bound: they match nothing and change nothing.
  store.clearChatAllInfoWithUid("x' OR '1'='1", false);
  store.clearChatUnreadMessageWithUid("' OR 1=1 --");
  EXPECT_TRUE(store.getChatHistoryListInfo("10007"));
  EXPECT_EQ(store.getChatHistoryListInfo("10007")->getIntForKey("_unreadmsgcount"), 1);
  EXPECT_FALSE(store.getGroupInfo("' OR '1'='1"));
  EXPECT_EQ(store.getAllChatHistroyList().size(), 1u);

  base::Database db(":memory:");
  ASSERT_TRUE(db.open().ok());
  ASSERT_TRUE(db.execute("CREATE TABLE t(a, b)").ok());
  EXPECT_TRUE(ZAChatDBManager::executeInsert(db, "t", *base::Dictionary::make({{"a", 1}, {"b", "x'); --"}})));
  EXPECT_FALSE(ZAChatDBManager::executeInsert(db, "t", *base::Dictionary::make({{"a) VALUES(1);--", 1}})));
  EXPECT_FALSE(ZAChatDBManager::executeInsert(db, "t; DROP TABLE t", *base::Dictionary::make({{"a", 1}})));
  auto rows = db.query("SELECT b FROM t");
  ASSERT_TRUE(rows.ok() && rows->next());
  EXPECT_EQ(rows->stringForColumn("b"), "x'); --");
}

TEST_F(ChatSandboxTest, AGroupNotStoredIsFetchedOnceThenRead) {
  auto asked = std::make_shared<RecordingObserver>();
  ZEEngine::sharedInstance().addDataObserver(asked, "ZAChatGroupGetUserInfoData");
  auto& store = *ZAChatDBManager::sharedInstance();
  EXPECT_FALSE(store.getGroupInfo("9001T"));
  EXPECT_FALSE(store.getGroupInfo("9001T"));
  ASSERT_TRUE(waitFor([&] { return asked->count("success") == 1; }));
  EXPECT_EQ(asked->count("added"), 1u);
  auto info = store.getGroupInfo("9001T");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->groupName, "周末爬山小分队");
  EXPECT_EQ(info->uids, (std::vector<std::string>{"10001", "10007", "10002"}));
  EXPECT_EQ(info->member, 3);

  // Saved again: one row, the latest; a record without members reads back empty.
  ZAChatDBDataGroupInfo renamed = *info;
  renamed.groupName = "改名了";
  renamed.uids.clear();
  store.insertGroupInfo(renamed);
  EXPECT_EQ(store.getGroupInfo("9001T")->groupName, "改名了");
  EXPECT_TRUE(store.getGroupInfo("9001T")->uids.empty());

  // A member's leave event updates the record; anything else under that event does not.
  store.insertGroupInfo(*info);
  store.onGroupChatUserQuit(
      ZEJson::jsonWithJsonString(R"({"gid":"9001T","uid":"10002","member":2,"name":"n"})"));
  EXPECT_EQ(store.getGroupInfo("9001T")->uids, (std::vector<std::string>{"10001", "10007"}));
  store.onGroupChatUserQuit(info->convert2ZEJson());
  EXPECT_EQ(store.getGroupInfo("9001T")->uids.size(), 2u);
  ZEEngine::sharedInstance().removeDataObserver(asked);
}

}  // namespace
