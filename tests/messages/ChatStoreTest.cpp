/*
 * Runs the per-user chat store and the code that feeds it against a sandbox server and real SQLite
 * files. The ChatSandboxTest cases mostly call the store directly: one file per signed-in user,
 * messages kept once, batches with a limit, ids checked before they name a table. The
 * ChatStoreTest cases mostly follow the whole path: the peer sends through the server, the data
 * manager stores what comes in or holds it back, and what is shown turns up in arrived. Several of
 * them break the file, check what is held, mend it and move a manual clock on to bring the retry.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <functional>

#include "ChatSandbox.h"
#include "core/ZEDataManager.h"
#include "messages/ZAChatCalls.h"
#include "messages/ZAChatDataManager.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "support/HostileFiles.h"
#include "support/ScopedManualClock.h"

// The per-user chat store: its file, its statements, the multi-person chats.

namespace {

using namespace chat_test;
using base::Value;
using engine_test::RecordingObserver;

// A received message whose uid also decides its conversation. The text is pasted into the JSON
// unescaped, so a double quote or backslash in it would spoil the contents.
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

// The file name carries the uid of the signed-in user, so the same store object answers from
// another file once somebody else signs in.
TEST_F(ChatSandboxTest, TheStoreFileFollowsTheSignedInUser) {
  auto& store = *ZAChatDBManager::sharedInstance();
  EXPECT_EQ(store.currentPath(), base::Paths::documentsDir() / "chatdbs" / "__chat_10001.db");
  ASSERT_TRUE(store.insertSingleChatWithData(message("10007", "1", "demo's", 100)));
  EXPECT_EQ(store.schemaVersion(), 1);

  // Sign-out, then another user: their own file, nothing of the first.
  chat().reset();
  // With nobody signed in, inserts are refused and lists come back empty; the last user's file
  // must not be used instead.
  ZAConfigs::sharedInstance().clearLoginInfo();
  EXPECT_FALSE(store.insertSingleChatWithData(message("10007", "2", "nobody's", 200)));
  EXPECT_TRUE(store.getAllChatHistroyList().empty());
  signInAs(kPeerUid);
  EXPECT_EQ(store.currentPath().filename(), "__chat_10007.db");
  EXPECT_EQ(store.messageCount("10007", false), 0u);
  ASSERT_TRUE(store.insertSingleChatWithData(message("10001", "3", "peer's", 300)));

  // Exactly one message may be there. Had the insert made while signed out reached this file, kept
  // would hold two.
  signInAs(kDemoUid);
  auto kept = store.getChatDataArrWithUid("10007", false);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].text(), "demo's");
  EXPECT_TRUE(std::filesystem::exists(base::Paths::documentsDir() / "chatdbs" / "__chat_10007.db"));
}

// Messages are told apart by cmid and read back by time, not by insertion: 5 goes in first at 200,
// 4 follows at 100, and the list starts with 4.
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
  // The row's time is that of the message stored last, 100, although one of time 200 is there too.
  // The refused messages, of 200 and 300, do not move it.
  EXPECT_EQ(row->getIntForKey("_lastchattime"), 100);
  store.clearChatUnreadMessageWithUid("10007");
  EXPECT_EQ(store.getChatHistoryListInfo("10007")->getIntForKey("_unreadmsgcount"), 0);

  // Clearing has two depths: this one drops the messages and leaves the conversation's row,
  // clearChatAllInfoWithUid takes the row as well.
  store.clearChatHistoryWithUid("10007", false);
  EXPECT_EQ(store.messageCount("10007", false), 0u);
  EXPECT_TRUE(store.getChatHistoryListInfo("10007"));
  store.clearChatAllInfoWithUid("10007", false);
  EXPECT_FALSE(store.getChatHistoryListInfo("10007"));
}

// keepChats takes messages from the front of an answer and stops before the one that would need a
// table beyond maxNewTables. In the first case 10007 has its table already, 20001 and 20002 use up
// the two allowed, and 20003 would be the third, so four of five are taken.
TEST_F(ChatSandboxTest, ABatchOfAnAnswerMakesAtMostItsShareOfNewTables) {
  // Time stands still: no batch ends for its time.
  testing_support::ScopedManualClock clock;
  auto& store = *ZAChatDBManager::sharedInstance();
  ASSERT_TRUE(store.insertSingleChatWithData(message("10007", "1", "known", 100)));
  struct Case {
    const char* name;
    std::vector<std::string> senders;
    std::size_t maxNewTables;
    std::size_t taken;
  };
  // New senders differ from case to case, because a table made by one case would be a known
  // conversation in the next. With a limit of 0 one message still goes through, so working off an
  // answer batch by batch gets on.
  const std::vector<Case> cases = {
      {"a known conversation costs nothing", {"10007", "20001", "10007", "20002", "20003"}, 2, 4},
      {"a new one is counted once", {"20011", "20011", "20012", "20011", "20013"}, 2, 4},
      {"an id that names no table is taken along", {"x", "20021", "x", "20022"}, 1, 3},
      {"one message at least", {"20031", "20032"}, 0, 1},
      {"all when they fit", {"20041", "20042"}, 100, 2},
  };
  int serial = 1000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ZAChatDBManager::Incoming> answer;
    for (const auto& sender : c.senders) {
      ++serial;
      answer.push_back(
          {message(sender, std::to_string(serial), "话" + std::to_string(serial), serial), false});
    }
    auto batch = store.keepChats(answer, c.maxNewTables);
    ASSERT_EQ(batch.kept.size(), c.taken);
    // The batch is stored whole; the message that would have been one table too many is not.
    for (std::size_t i = 0; i < c.taken; ++i)
      EXPECT_EQ(batch.kept[i], c.senders[i] == "x" ? ZAChatDBManager::Kept::Not : ZAChatDBManager::Kept::Now);
    // c.taken is also the index of the first message left over. Its sender does not occur earlier
    // in the list, so the count must be 0.
    if (c.taken < c.senders.size()) EXPECT_EQ(store.messageCount(c.senders[c.taken], false), 0u);
  }
}

// The store's connection may not grow the file: the disk is full (or has room for
// `pages` more pages).
void fillDisk(int pages = 0) {
  // SQLite keeps max_page_count per connection and not in the file, so it must be set on the
  // store's own connection. With 10 pages in the file and pages at 2 the limit is 12, and a write
  // that needs a thirteenth page fails as on a full disk.
  ZAChatDBManager::sharedInstance()->withDatabase([pages](base::Database& db) {
    auto count = db.intForQuery("PRAGMA page_count").value_or(0);
    ASSERT_TRUE(db.execute("PRAGMA max_page_count = " + std::to_string(count + pages)));
  });
}

void freeDisk() {
  ZAChatDBManager::sharedInstance()->withDatabase(
      [](base::Database& db) { ASSERT_TRUE(db.execute("PRAGMA max_page_count = 1073741823")); });
}

// Another process's connection holding the store's write lock.
class Locker {
 public:
  // A second connection in this process is enough, since SQLite's locks hold between connections
  // as they do between processes. BEGIN EXCLUSIVE takes the write lock at once instead of waiting
  // for a first write.
  explicit Locker(const std::filesystem::path& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~Locker() {
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }

 private:
  sqlite3* db_ = nullptr;
};

class ChatStoreTest : public ChatSandboxTest {
 protected:
  void SetUp() override {
    ChatSandboxTest::SetUp();
    // What earlier tests left unread would come again with every init answer.
    auto& hub = server_->chat();
    for (auto from : hub.unreadSenders(kDemoUid)) hub.markRead(kDemoUid, from, {INT64_MAX});
    base::Log::setSink([this](base::Log::Level level, std::string_view line) {
      if (level == base::Log::Level::Warning) warnings.emplace_back(line);
    });
  }
  void TearDown() override {
    // The sink writes into this fixture, so it is taken out before anything else is torn down.
    base::Log::setSink({});
    ChatSandboxTest::TearDown();
  }
  bool warned(std::string_view words) const {
    return std::any_of(warnings.begin(), warnings.end(),
                       [&](const std::string& w) { return w.find(words) != std::string::npos; });
  }
  // What was shown is marked read, as the screens do; an init answer asked for
  // then (it cancels any still out) no longer offers it.
  void markShownRead() {
    server_->chat().markRead(kDemoUid, kPeerUid, {INT64_MAX});
    // Read before asking, or an answer that came at once would already be counted and the wait
    // would run out.
    const int answers = initAnswers;
    ZAChatDataManager::sharedInstance().updateChatInitialiseInfo();
    ASSERT_TRUE(waitFor([&] { return initAnswers > answers; }));
  }
  // The time is the real one in whole seconds, even where a test holds the clock. Messages sent
  // quickly can share a second, and then keep their order of arrival.
  void peerSays(const std::string& text) {
    server_->chat().sendSingle(kPeerUid, kDemoUid, text, static_cast<std::int64_t>(std::time(nullptr)));
  }

  std::vector<std::string> warnings;
};

TEST_F(ChatStoreTest, AMessageTheStoreCannotTakeNowIsHeldAndAnnouncedOnlyOnceKept) {
  testing_support::ScopedManualClock clock;
  auto& store = *ZAChatDBManager::sharedInstance();
  auto& data = ZAChatDataManager::sharedInstance();
  const auto path = store.currentPath();
  struct Cause {
    const char* name;
    std::function<std::function<void()>()> apply;  // answers how to end it
  };
  const std::vector<Cause> causes = {
      {"another process holds the lock",
       [&] {
         // Shared because std::function needs a callable that can be copied, while a copied Locker
         // would close its connection twice. The closure handed back holds the last reference, so
         // calling it runs ~Locker and frees the lock.
         auto lock = std::make_shared<Locker>(path);
         return [lock]() mutable { lock.reset(); };
       }},
      {"the disk is full",
       [] {
         fillDisk();
         return [] { freeDisk(); };
       }},
      {"a folder stands where the file was",
       [&] {
         // Closed first, as an open connection could go on working on the removed file. SQLite
         // cannot open the folder put in its place, so storing fails until that is gone.
         store.reset();
         for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
         std::filesystem::create_directories(path);
         return [path] { std::filesystem::remove_all(path); };
       }},
  };
  ASSERT_EQ(store.messageCount("10007", false), 0u);  // the file is open, in its journal mode
  chat().start();
  ASSERT_TRUE(connected());
  std::vector<std::string> said;
  for (const auto& cause : causes) {
    SCOPED_TRACE(cause.name);
    warnings.clear();
    const auto shown = arrived.size();
    auto end = cause.apply();
    // Counted with the cause in place, since the folder case has removed the file: it starts from
    // 0 and ends with 2, while the full disk goes from 2 to 4.
    const auto kept = store.messageCount("10007", false);
    // Longer than a page: no room left in one the file has.
    const std::string filler(5000, '.');
    peerSays(std::string(cause.name) + " 1" + filler);
    ASSERT_TRUE(waitFor([&] { return data.heldCount() == 1; }));
    EXPECT_TRUE(warned("cannot be stored now"));
    // Held, so nothing is shown (and so marked read); a later answer is held behind it.
    peerSays(std::string(cause.name) + " 2" + filler);
    ASSERT_TRUE(waitFor([&] { return data.heldCount() == 2; }));
    EXPECT_EQ(arrived.size(), shown);
    end();
    // However often it was tried meanwhile, the next try comes within a minute.
    clock->advance(61);
    ASSERT_TRUE(waitFor([&] { return data.heldCount() == 0 && arrived.size() == shown + 2; }));
    EXPECT_EQ(store.messageCount("10007", false), kept + 2);
    markShownRead();
    said.push_back(std::string(cause.name) + " 1" + filler);
    said.push_back(std::string(cause.name) + " 2" + filler);
  }
  EXPECT_EQ(arrivedTexts(), said);
}

// If a try fails halfway, the messages it has written must be undone again. Otherwise the retry
// would meet its own leftovers as repeats, and the unread count would be too high.
TEST_F(ChatStoreTest, AnAnswerIsStoredWholeOrNotAtAll) {
  testing_support::ScopedManualClock clock;
  auto& store = *ZAChatDBManager::sharedInstance();
  ASSERT_TRUE(store.insertSingleChatWithData(message("10007", "1", "早", 100)));
  // Forty messages wait at the server; the init answer brings them together, with
  // room in the file for the first few only.
  std::vector<std::string> said;
  for (int i = 0; i < 40; ++i) {
    said.push_back("第" + std::to_string(i) + "条 " + std::string(1500, 'a' + i % 26));
    peerSays(said.back());
  }
  fillDisk(2);
  chat().start();
  ASSERT_TRUE(waitFor([] { return ZAChatDataManager::sharedInstance().heldCount() == 40; }));
  EXPECT_EQ(store.messageCount("10007", false), 1u);
  EXPECT_TRUE(arrived.empty());
  freeDisk();
  // Just past the delay that follows one failed try, so a single step of the clock brings the
  // retry.
  clock->advance(ZAChatDataManager::keepRetryDelay(1) + 0.1);
  ASSERT_TRUE(waitFor([&] { return arrived.size() == 40; }));
  EXPECT_EQ(arrivedTexts(), said);
  auto all = store.getChatDataArrWithUid("10007", false);
  ASSERT_EQ(all.size(), 41u);
  EXPECT_EQ(all.back().text(), said.back());
  // 40 new ones and 1 from before: the failed try has not counted its messages.
  EXPECT_EQ(store.getChatHistoryListInfo("10007")->getIntForKey("_unreadmsgcount"), 41);
}

// The damage is met when the store is next used. The peer's message must still be shown and kept,
// in a fresh file without the 300 old ones.
TEST_F(ChatStoreTest, AStoreFoundDamagedWhileRunningIsSetAsideAndTheMessageKeptInANewOne) {
  using testing_support::DatabaseDamage;
  auto& store = *ZAChatDBManager::sharedInstance();
  const auto path = store.currentPath();
  chat().start();
  ASSERT_TRUE(connected());
  int round = 0;
  for (auto damage : {DatabaseDamage::CutToHeader, DatabaseDamage::LaterPagesOverwritten}) {
    SCOPED_TRACE(static_cast<int>(damage));
    warnings.clear();
    for (int i = 0; i < 300; ++i)
      ASSERT_TRUE(store.insertSingleChatWithData(
          message("10007", std::to_string(100000 + round * 1000 + i), "旧的" + std::to_string(i), 100 + i)));
    // The file is closed before it is damaged, so no pages cached by the old connection can hide
    // the damage.
    store.reset();
    ASSERT_TRUE(testing_support::damageDatabase(path, damage));
    const auto shown = arrived.size();
    peerSays("坏了以后 " + std::to_string(round));
    ASSERT_TRUE(waitFor([&] { return arrived.size() == shown + 1; }));
    auto kept = store.getChatDataArrWithUid("10007", false);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].text(), "坏了以后 " + std::to_string(round));
    EXPECT_TRUE(warned("damaged"));
    // The second round's file bears the same name, so it gets .1 added instead of replacing the
    // first.
    EXPECT_TRUE(std::filesystem::exists(path.parent_path() / "damaged" /
                                        (path.filename().string() + (round ? ".1" : ""))));
    markShownRead();
    store.clearChatAllInfoWithUid("10007", false);
    ++round;
  }
}

// The same init answer is given three times, and each text may be announced only once. For the
// message under x1 the store cannot tell: that id names no table, so nothing is stored, and yet
// the repeat must be recognised.
TEST_F(ChatStoreTest, UnreadMessagesOfTheInitAnswerAreAnnouncedOnce) {
  // One without its sender, listed under them; one under an id that names no chat.
  auto init = ZEJson::jsonWithJsonString(R"({"ret":1,"messages":{"fusers":["10007","x1"],"fmsgs":{
      "10007":{"msgs":[{"chatid":"","cmid":"77","msg":"{\"content\":\"没有发送人\"}","t":500}]},
      "x1":{"msgs":[{"cmid":"78","uid":"x1","msg":"{\"content\":\"存不下\"}","t":501}]}}}})");
  auto& data = ZAChatDataManager::sharedInstance();
  for (int i = 0; i < 3; ++i) data.setChatInitJson(init);
  auto texts = arrivedTexts();
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"存不下", "没有发送人"}));
  EXPECT_EQ(initAnswers, 3);
  auto kept = ZAChatDBManager::sharedInstance()->getChatDataArrWithUid("10007", false);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].uid, "10007");
}

TEST_F(ChatStoreTest, AStoreOfTheEarlierFormatKeepsItsMessagesAndIsReadInPages) {
  auto& store = *ZAChatDBManager::sharedInstance();
  const auto path = store.currentPath();
  store.reset();
  std::filesystem::create_directories(path.parent_path());
  {
    // As the earlier client left it: no time index.
    base::Database db(path);
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(db.execute(
        "CREATE TABLE ChatSingle_10007(_id INTEGER PRIMARY KEY AUTOINCREMENT,_chatid TEXT ,_cmid TEXT, "
        "_content "
        "TEXT, _uid INTEGER, _chattime INTEGER, _has_read INTEGER DEFAULT 0, _isme  INTEGER DEFAULT 0, _ext "
        "TEXT)"));
    ASSERT_TRUE(db.execute("CREATE INDEX ChatSingle_10007_cmid ON ChatSingle_10007(_cmid)"));
    // Times out of order, and two messages of one second.
    for (int i = 0; i < 7; ++i)
      ASSERT_TRUE(
          db.execute("INSERT INTO ChatSingle_10007(_cmid, _content, _uid, _chattime) VALUES(?, ?, 10007, ?)",
                     {Value(std::to_string(i + 1)), Value(R"({"content":"m)" + std::to_string(i) + R"("})"),
                      Value(i == 3 ? 1000 : 1000 + (i ^ 1) * 10)}));
  }
  // By time, then by arrival: m1 and m3 share a second.
  ASSERT_TRUE(store.insertSingleChatWithData(message("10007", "8", "m7", 1005)));
  std::vector<std::string> order;
  for (const auto& r : store.getChatDataArrWithUid("10007", false)) order.push_back(r.text());
  // i ^ 1 swaps neighbours, so m0 to m6 get the times 1010, 1000, 1030, 1000, 1050, 1040 and 1070,
  // with m3 set to 1000 by hand. m7 goes in at 1005, and m1 stands before m3 because it was
  // inserted first.
  const std::vector<std::string> expected = {"m1", "m3", "m7", "m0", "m2", "m5", "m4", "m6"};
  EXPECT_EQ(order, expected);
  for (bool newestFirst : {true, false}) {
    std::vector<std::string> paged;
    std::optional<ZAChatDBManager::Cursor> from;
    int pages = 0;
    // A page hands back the cursor for the next one, and none after the last. Eight messages in
    // threes make pages of 3, 3 and 2. The bound of 10 ends the loop should a cursor not move on.
    do {
      auto page = store.getChatPage("10007", false, 3, newestFirst, from);
      for (const auto& r : page.records) paged.push_back(r.text());
      from = page.next;
      ++pages;
    } while (from && pages < 10);
    if (newestFirst) std::reverse(paged.begin(), paged.end());
    EXPECT_EQ(paged, expected) << newestFirst;
    EXPECT_EQ(pages, 3);
  }
  EXPECT_EQ(store.getChatLastDataWithUid("10007", false)->text(), "m6");
  // Looked up in sqlite_master because reads would come out right without the index, only slower.
  store.withDatabase([](base::Database& db) {
    EXPECT_EQ(db.intForQuery("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?",
                             {Value("ChatSingle_10007_chattime")}),
              1);
  });
}

// SQL cannot bind a table name as a parameter, so an id that becomes part of one is checked by its
// form. Plain digits pass; a trailing T passes only for a group and with digits before it;
// full-width digits are refused.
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
  // Still 1: had the quoted id been read as SQL, its OR would have matched every row and set the
  // count to 0.
  EXPECT_EQ(store.getChatHistoryListInfo("10007")->getIntForKey("_unreadmsgcount"), 1);
  EXPECT_FALSE(store.getGroupInfo("' OR '1'='1"));
  EXPECT_EQ(store.getAllChatHistroyList().size(), 1u);

  // executeInsert binds its values, so quotes in them come back unchanged. Column and table names
  // become part of the statement and are refused when they are more than a name.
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

// A group not stored gives an empty answer at once and is fetched in the background. The second
// lookup must not send another request, hence one added and one success.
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
  // The full record lists three members, so a count still at 2 shows that it was not taken over.
  store.onGroupChatUserQuit(info->convert2ZEJson());
  EXPECT_EQ(store.getGroupInfo("9001T")->uids.size(), 2u);
  ZEEngine::sharedInstance().removeDataObserver(asked);
}

}  // namespace
