/*
 * Runs a SQLite wrapper, and the queue that serialises work on it, against real files in temporary
 * folders. The fixture tests drive one open connection directly, through bound values, row
 * reading, transactions and a write that finds no room. The file tests start from a damaged or
 * unreachable database and check what is set aside and what is made anew. The queue tests pass in
 * closures that are handed the connection, and get results back from sync, from a reply on the
 * caller's run loop, or after the queue has moved to another file.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/base/Database.h"
#include "platform/base/DatabaseQueue.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "support/HostileFiles.h"
#include "support/TempDir.h"

using base::Database;
using base::DatabaseQueue;
using base::Dictionary;
using base::Value;

namespace {

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes the test framework skip the test body, so the tests may take the
    // open connection and the table for granted.
    ASSERT_TRUE(db_.open());
    ASSERT_TRUE(
        db_.execute("CREATE TABLE t(_id INTEGER PRIMARY KEY AUTOINCREMENT, _uid INTEGER, _content TEXT, "
                    "_score REAL, _blob BLOB)"));
  }
  // Must stay above db_: members are built in order and destroyed in reverse, so the path exists
  // when db_ is built and the connection goes before the folder does.
  testing_support::TempDir dir_;
  Database db_{dir_.path() / "t.db"};
};

}  // namespace

TEST_F(DatabaseTest, ValuesGoInBoundAndComeBackAsStored) {
  const std::string hostile = "x'); DROP TABLE t; --";
  base::Bytes blob{0, 1, 2, 255};
  // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. It would come back
  // as ...992 if integers passed through floating point anywhere on the way.
  ASSERT_TRUE(db_.execute("INSERT INTO t(_uid, _content, _score, _blob) VALUES(?, ?, ?, ?)",
                          {Value(9007199254740993LL), Value(hostile), Value(2.5),
                           Value(std::make_shared<const base::Bytes>(blob))}));
  EXPECT_EQ(db_.lastInsertRowId(), 1);
  EXPECT_EQ(db_.changes(), 1);
  // Dictionary keys carry no colon: "uid" fills the placeholder :uid.
  ASSERT_TRUE(db_.execute("INSERT INTO t(_uid, _content) VALUES(:uid, :content)",
                          *Dictionary::make({{"uid", 7}, {"content", Value::null()}})));
  EXPECT_TRUE(db_.tableExists("t"));
  // Table names match without regard to case, as in SQLite itself. The quoted name on the next
  // line would match if it were pasted into the lookup's SQL.
  EXPECT_TRUE(db_.tableExists("T"));
  EXPECT_FALSE(db_.tableExists("t' OR '1'='1"));

  auto rows = db_.query("SELECT * FROM t WHERE _uid = ? OR _uid = ? ORDER BY _id",
                        {Value(9007199254740993LL), Value(7)});
  ASSERT_TRUE(rows);
  ASSERT_TRUE(rows->next());
  EXPECT_EQ(rows->int64ForColumn("_uid"), 9007199254740993LL);
  EXPECT_EQ(rows->stringForColumn("_content"), hostile);
  EXPECT_DOUBLE_EQ(rows->doubleForColumn("_score"), 2.5);
  EXPECT_EQ(rows->dataForColumn("_blob"), blob);
  EXPECT_EQ(rows->stringForColumn("_uid"), "9007199254740993");
  // A column that the result lacks reads like a null one, so a misspelt name gives 0 here and no
  // failure.
  EXPECT_TRUE(rows->isNull("no such column"));
  EXPECT_EQ(rows->int64ForColumn("no such column"), 0);
  ASSERT_TRUE(rows->next());
  EXPECT_TRUE(rows->isNull("_content"));
  // Null text reads as an empty string, so only isNull tells the two apart.
  EXPECT_EQ(rows->stringForColumn("_content"), "");
  auto row = rows->rowDictionary();
  EXPECT_EQ(row->get("_uid"), Value(7));
  EXPECT_TRUE(row->get("_content").isNull());
  // next() is false after the last row, and an unset error() shows that the rows simply ran out.
  EXPECT_FALSE(rows->next());
  EXPECT_FALSE(rows->error());
  EXPECT_EQ(db_.intForQuery("SELECT count(*) FROM t"), 2);
  // No matching row gives nullopt, which keeps "nothing found" apart from a stored 0.
  EXPECT_EQ(db_.intForQuery("SELECT _uid FROM t WHERE _uid = ?", {Value(8)}), std::nullopt);
}

TEST_F(DatabaseTest, MistakesAreErrorsNotGuesses) {
  struct Case {
    const char* what;
    base::Result<> result;
  };
  // Every mistake is made before the first check, so the table checks after the loop cover what
  // all of them left behind.
  std::vector<Case> cases;
  cases.push_back({"too few values", db_.execute("INSERT INTO t(_uid, _content) VALUES(?, ?)", {Value(1)})});
  cases.push_back(
      {"a named value missing",
       db_.execute("INSERT INTO t(_uid, _content) VALUES(:uid, :content)", *Dictionary::make({{"uid", 1}}))});
  cases.push_back({"a container as a value",
                   db_.execute("INSERT INTO t(_content) VALUES(?)", {Value(base::Array::make({1}))})});
  // The table is empty at this point, so the DELETE would leave no trace; that t still exists
  // later shows the DROP did not run.
  cases.push_back({"a second statement", db_.execute("DELETE FROM t; DROP TABLE t")});
  cases.push_back({"bad SQL", db_.execute("INSERT INTO nowhere VALUES(1)")});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.result);
    EXPECT_EQ(c.result.error().domain, Database::kErrorDomain);
    EXPECT_FALSE(c.result.error().message.empty());
  }
  EXPECT_TRUE(db_.tableExists("t"));
  EXPECT_EQ(db_.intForQuery("SELECT count(*) FROM t"), 0);
  // The statements stay usable after a failed binding.
  EXPECT_TRUE(db_.execute("INSERT INTO t(_uid, _content) VALUES(?, ?)", {Value(1), Value("a")}));
}

TEST_F(DatabaseTest, StatementsArePreparedOnceAndRowsMayNest) {
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(db_.execute("INSERT INTO t(_uid) VALUES(?)", {Value(i)}));
  // Taken after the inserts, so the difference at the end counts only what the SELECT text adds.
  std::size_t kept = db_.cachedStatementCount();
  // The same query read inside its own rows gets a statement of its own.
  auto outer = db_.query("SELECT _uid FROM t WHERE _uid >= ? ORDER BY _uid", {Value(3)});
  ASSERT_TRUE(outer);
  int pairs = 0;
  while (outer->next()) {
    auto inner = db_.query("SELECT _uid FROM t WHERE _uid >= ? ORDER BY _uid", {Value(0)});
    ASSERT_TRUE(inner);
    while (inner->next()) ++pairs;
  }
  // The outer query yields 3 and 4, and for each of them the inner one yields all five rows: 2 * 5
  // = 10. A statement shared by both would be reset under the outer loop and spoil this count.
  EXPECT_EQ(pairs, 10);
  // Two statements with the same text were in use together, yet the cache has grown by just one.
  EXPECT_EQ(db_.cachedStatementCount(), kept + 1);
}

// The closure's answer decides the outcome: true commits, false rolls back.
TEST_F(DatabaseTest, TransactionsCommitOrRollBackWhole) {
  EXPECT_TRUE(db_.transaction([](Database& db) {
    return db.execute("INSERT INTO t(_uid) VALUES(1)").ok() &&
           db.execute("INSERT INTO t(_uid) VALUES(2)").ok();
  }));
  auto undone = db_.transaction([](Database& db) {
    EXPECT_TRUE(db.inTransaction());
    EXPECT_TRUE(db.execute("INSERT INTO t(_uid) VALUES(3)"));
    // The insert of 3 has already succeeded when this one fails, so the count of 2 below proves
    // that earlier work in the same transaction is undone too.
    return db.execute("INSERT INTO nowhere VALUES(4)").ok();
  });
  EXPECT_FALSE(undone);
  EXPECT_FALSE(db_.inTransaction());
  EXPECT_EQ(db_.intForQuery("SELECT count(*) FROM t"), 2);
}

TEST(DatabaseFileTest, ADamagedFileIsSetAsideAndANewOneMade) {
  testing_support::TempDir dir;
  auto path = dir.path() / "__chat_42.db";
  std::string junk(4096, 'x');
  ASSERT_TRUE(base::FileUtil::writeAtomically(path, junk));
  Database db(path);
  // Opening succeeds even though the file is not a database: the junk is moved to the "damaged"
  // folder under its own name, byte for byte, and an empty database takes its place.
  ASSERT_TRUE(db.open());
  EXPECT_TRUE(db.execute("CREATE TABLE a(x)"));
  EXPECT_EQ(base::FileUtil::readFile(dir.path() / "damaged" / "__chat_42.db"), junk);

  // A missing parent folder is not created. Work on the connection that never opened then returns
  // an error.
  Database missingFolder(dir.path() / "no" / "such" / "x.db");
  EXPECT_FALSE(missingFolder.open());
  EXPECT_FALSE(missingFolder.execute("SELECT 1"));
}

// When it runs out of room, SQLite may roll back the whole transaction on its own, so the wrapper
// can find none open when it comes to end it. That must still be reported as a failure.
TEST_F(DatabaseTest, AWriteThatSQLiteUndidByItselfIsAFailure) {
  ASSERT_TRUE(db_.execute("INSERT INTO t(_uid) VALUES(1)"));
  // The file may not grow: the disk is full.
  auto pages = db_.intForQuery("PRAGMA page_count");
  ASSERT_TRUE(pages);
  // With the limit at the current page count no new page can be added, and 50 rows of 2000
  // characters cannot fit in the pages already there.
  ASSERT_TRUE(db_.execute("PRAGMA max_page_count = " + std::to_string(*pages)));
  auto full = db_.transaction([](Database& db) {
    for (int i = 0; i < 50; ++i)
      if (!db.execute("INSERT INTO t(_content) VALUES(?)", {Value(std::string(2000, 'a' + i % 26))}))
        return false;
    return true;
  });
  EXPECT_FALSE(full);
  EXPECT_FALSE(db_.inTransaction());
  // The row from before the transaction survives; those the loop managed to add do not.
  EXPECT_EQ(db_.intForQuery("SELECT count(*) FROM t"), 1);
}

TEST(DatabaseFileTest, DamageFoundByAnyStatementSetsTheFileAsideBeforeTheNextWork) {
  using testing_support::DatabaseDamage;
  for (auto damage : {DatabaseDamage::CutToHeader, DatabaseDamage::LaterPagesOverwritten}) {
    SCOPED_TRACE(static_cast<int>(damage));
    testing_support::TempDir dir;
    const auto path = dir.path() / "__chat_42.db";
    int setups = 0;
    // Runs for a file that already has the table as well as for a new one, hence IF NOT EXISTS.
    // The counter shows how often the queue set up a file.
    auto setup = [&setups](Database& db) {
      ++setups;
      (void)db.execute("CREATE TABLE IF NOT EXISTS t(x TEXT)");
    };
    auto insert = [](Database& db) { return db.execute("INSERT INTO t VALUES('new')").ok(); };
    {
      // The inner scope lets go of this queue before the file is damaged, so the damage does not
      // happen under an open connection.
      auto queue = DatabaseQueue::make(path, "q", setup);
      ASSERT_TRUE(queue->inTransaction([](Database& db) {
        // 2000 rows of at least 85 characters make over 170,000 bytes, so the table reaches well
        // past the first page.
        for (int i = 0; i < 2000; ++i)
          if (!db.execute("INSERT INTO t VALUES(?)",
                          {Value("row " + std::to_string(i) + std::string(80, '.'))}))
            return false;
        return true;
      }));
    }
    ASSERT_TRUE(testing_support::damageDatabase(path, damage));
    // Read after the damage, because the file set aside must hold exactly these bytes.
    const auto damagedBytes = base::FileUtil::readFile(path);
    std::vector<std::string> warnings;
    // The sink refers to the local warnings list, so it is taken out again before this round ends.
    base::Log::setSink([&](base::Log::Level level, std::string_view line) {
      if (level == base::Log::Level::Warning) warnings.emplace_back(line);
    });
    setups = 0;
    auto queue = DatabaseQueue::make(path, "q", setup);
    // Found at opening, or by the first write (the first page reads well): that write
    // fails, and the next work has a new file with its tables.
    bool first = queue->inTransaction(insert).ok();
    EXPECT_TRUE(queue->inTransaction(insert));
    // If the first insert worked, it went into the new file and the second joined it, giving 2. If
    // it failed, its row is lost and only the second counts.
    EXPECT_EQ(queue->sync([](Database& db) { return db.intForQuery("SELECT count(*) FROM t"); }),
              first ? 2 : 1);
    base::Log::setSink({});
    EXPECT_EQ(setups, first ? 1 : 2);  // the cut file never opened
    EXPECT_EQ(base::FileUtil::readFile(dir.path() / "damaged" / "__chat_42.db"), damagedBytes);
    // One damaged file gives one warning, however many pieces of work ran into it.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("damaged"), std::string::npos);
  }
}

// SQLite cannot bind a table name as a value, so a name has to be joined into the SQL text and
// must be plain. Digits are fine after the first character; quotes, spaces, dashes and non-ASCII
// letters are not.
TEST(DatabaseFileTest, IdentifiersAreOnlyPlainNames) {
  for (const char* good : {"ChatSingle_42", "_t_msg_detail_9007199254740993", "t"})
    EXPECT_TRUE(Database::isIdentifier(good));
  for (const char* bad : {"", "1abc", "a b", "a;DROP", "a'", "a-b", "a\"", "é"})
    EXPECT_FALSE(Database::isIdentifier(bad));
}

TEST(DatabaseQueueTest, WorkFromManyThreadsRunsOneAtATimeInOrder) {
  testing_support::TempDir dir;
  auto queue = DatabaseQueue::make(dir.path() / "q.db");
  ASSERT_TRUE(
      queue->sync([](Database& db) { return db.execute("CREATE TABLE n(k INTEGER, v INTEGER)").ok(); }));
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  std::vector<std::thread> threads;
  for (int k = 0; k < 4; ++k) {
    threads.emplace_back([&, k] {
      for (int v = 0; v < 50; ++v) {
        queue->async([&, k, v](Database& db) {
          // fetch_add returns the count from before, so anything but 0 means another piece of work
          // is still inside.
          if (inside.fetch_add(1) != 0) overlapped = true;
          EXPECT_TRUE(db.execute("INSERT INTO n VALUES(?, ?)", {Value(k), Value(v)}));
          inside.fetch_sub(1);
        });
      }
    });
  }
  // Joining only ends the posting. The sync below queues behind all the posted work, so it sees
  // every row.
  for (auto& t : threads) t.join();
  // Each thread's work ran in the order that thread gave it.
  auto orderly = queue->sync([](Database& db) {
    auto rows = db.query("SELECT k, v FROM n ORDER BY rowid");
    // Starting at -1 makes each thread's first value have to be 0, and each later one exactly one
    // more. Rows of different threads may interleave freely.
    std::vector<int> last(4, -1);
    bool ok = true;
    int n = 0;
    while (rows && rows->next()) {
      int k = rows->intForColumn("k"), v = rows->intForColumn("v");
      ok = ok && v == last[k] + 1;
      last[k] = v;
      ++n;
    }
    // 4 threads times 50 rows. A failed query leaves n at 0 and so fails here as well.
    return ok && n == 200;
  });
  EXPECT_TRUE(orderly);
  EXPECT_FALSE(overlapped);
  // Work inside work runs at once instead of waiting for itself.
  EXPECT_EQ(queue->sync([&](Database&) {
    return queue->sync([](Database& db) { return db.intForQuery("SELECT 7"); });
  }),
            7);
}

TEST(DatabaseQueueTest, AnswersComeBackOnTheCallersLoop) {
  testing_support::TempDir dir;
  auto queue = DatabaseQueue::make(dir.path() / "q.db");
  std::optional<std::int64_t> answer;
  bool onCaller = false;
  // The first closure runs on the queue, and its result is passed to the second on the loop that
  // made the call. The plain locals are therefore touched by this thread alone.
  queue->async<std::int64_t>([](Database& db) { return db.intForQuery("SELECT 6 * 7").value_or(0); },
                             [&](std::int64_t n) {
                               answer = n;
                               onCaller = base::RunLoop::current().isCurrent() && !queue->isCurrent();
                             });
  // The reply is delivered only while this loop runs; blocking the thread instead would keep it
  // waiting.
  ASSERT_TRUE(base::RunLoop::current().runUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(answer, 42);
  EXPECT_TRUE(onCaller);
}

TEST(DatabaseQueueTest, ReopenMovesToTheNextUsersFileAndAClosedFileComesBack) {
  testing_support::TempDir dir;
  auto queue = DatabaseQueue::make(dir.path() / "__chat_1.db");
  auto write = [&](const char* who) {
    return queue->inTransaction([&](Database& db) {
      return db.execute("CREATE TABLE IF NOT EXISTS w(who TEXT)").ok() &&
             db.execute("INSERT INTO w VALUES(?)", {Value(who)}).ok();
    });
  };
  // Joins all the rows, so a row that landed in the wrong user's file would show up as "ab".
  auto everyone = [&] {
    return queue->sync([](Database& db) {
      std::string all;
      auto rows = db.query("SELECT who FROM w");
      while (rows && rows->next()) all += rows->stringForColumn("who");
      return all;
    });
  };
  ASSERT_TRUE(write("a"));
  ASSERT_TRUE(queue->reopen(dir.path() / "__chat_2.db"));
  EXPECT_EQ(queue->path(), dir.path() / "__chat_2.db");
  ASSERT_TRUE(write("b"));
  EXPECT_EQ(everyone(), "b");
  queue->close();
  EXPECT_EQ(everyone(), "b");  // opened again by the next work
  ASSERT_TRUE(queue->reopen(dir.path() / "__chat_1.db"));
  EXPECT_EQ(everyone(), "a");
  // A failed reopen does not fall back to the file used before: the write of "c" fails too, and so
  // cannot end up among the previous user's rows.
  EXPECT_FALSE(queue->reopen(dir.path() / "missing" / "__chat_3.db"));
  EXPECT_FALSE(write("c"));
}
