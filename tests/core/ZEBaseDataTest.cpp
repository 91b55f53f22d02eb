/*
 * Drives ZEBaseData through two small categories, from the check of an answer, through the merge
 * into the per-id store, to the cache files, and then checks the ZEDataManager registry. An
 * accepted refresh changes memory at once and marks its id; the data thread writes marked ids
 * later into a folder made of user and category. The signed-in user, the engine and its data
 * thread are shared state, so a DataFolder must come before the category that caches into it, and
 * the thread must be flushed before a file is checked.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "EngineTestSupport.h"
#include "core/ZAProjectData.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEDataManager.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Json.h"
#include "platform/base/NotificationCenter.h"

namespace {

using engine_test::DataFolder;
using engine_test::RecordingObserver;

// A category that stores every accepted answer whole and counts the merges.
class TestCachedListData : public ZAProjectData {
 public:
  bool isAutoCache() const override { return true; }
  // The kind decides what a new id's container is and which cache files are accepted: 14.dat below
  // holds an array and is skipped at load.
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::optional<std::string> objectListKeyForID(std::int64_t) const override { return std::string("list"); }
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override {
    ++merges;
    // Passes the store's own container as destination; it is created on first access and changed
    // in place, so nothing has to be put back.
    return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
  }
  int merges = 0;
};
// Registration by name lets the registry create the class and lets its name pass as a category
// name.
TAVELO_REGISTER_CLASS(TestCachedListData);

class TestPlainData : public ZAProjectData {};
TAVELO_REGISTER_CLASS(TestPlainData);

std::shared_ptr<ZEDataRequest> requestFor(std::int32_t kind, std::int64_t id, const char* category) {
  auto request = ZEDataRequest::dataRequest();
  // Kind 0 is a refresh, which sets the refresh date and is cached; with kind 1 the tests expect
  // neither.
  request->setTask(ZETask::createWithSender(nullptr, category, kind, id));
  return request;
}

ZEJson parse(const char* text) { return ZEJson::jsonWithJsonString(text); }

std::filesystem::path cacheFile(const DataFolder& folder, const std::string& uid, const std::string& category,
                                const std::string& name) {
  return base::Paths::documentsDir() / uid / category / name;
  (void)folder;
}

TEST(ZEBaseDataTest, RetRulesDecideBeforeTheCategorySeesTheAnswer) {
  // A ret that is not null decides alone: 1, true and "1" pass, 2 and 0 fail, the latter even with
  // t present. With ret absent or null, result counts as the text "1" but not as a number, and t
  // without either is enough. An empty object and an array fail.
  struct Case {
    const char* answer;
    bool accepted;
  } cases[] = {
      {R"({"t":"refresh"})", true},
      {R"({"result":"1"})", true},
      {R"({"result":1})", false},
      {R"({"ret":"1"})", true},
      {R"({"ret":true})", true},
      {R"({"ret":1})", true},
      {R"({"ret":2})", false},
      {R"({"ret":0,"t":"x"})", false},
      {R"({})", false},
      {R"({"ret":null,"result":"1"})", true},
      {R"([1,2])", false},
  };
  TestCachedListData data;
  for (const auto& c : cases) {
    data.merges = 0;
    auto task = ZETask::createWithSender(nullptr, "TestCachedListData", 1, 3);
    EXPECT_EQ(data.processRawDataZEJson(parse(c.answer), task), c.accepted) << c.answer;
    EXPECT_EQ(data.merges, c.accepted ? 1 : 0) << c.answer;
  }
  EXPECT_FALSE(data.processRawDataString("<html>busy</html>", ZETask::task()));
}

TEST(ZEBaseDataTest, MergesChangeTheDestinationInPlace) {
  // Parses any JSON value despite its name. A Value refers to a shared container, which lets a
  // merge change the destination it is handed.
  auto dict = [](const char* text) { return base::Json::parse(text).value(); };
  base::Value dest = dict(R"({"old":1})");
  // A source of the wrong kind is refused, yet the destination has been emptied all the same.
  EXPECT_FALSE(ZEBaseData::refreshMergeDictionarySource(dict("[1]"), dest));
  EXPECT_TRUE(dest.dictionaryValue()->empty());
  EXPECT_TRUE(ZEBaseData::refreshMergeDictionarySource(dict(R"({"a":1,"b":2})"), dest));
  EXPECT_EQ(dest, dict(R"({"a":1,"b":2})"));
  // Into itself: nothing is lost.
  EXPECT_TRUE(ZEBaseData::refreshMergeDictionarySource(dest, dest));
  EXPECT_EQ(dest, dict(R"({"a":1,"b":2})"));

  base::Value list = dict(R"({"list":[1,2]})");
  EXPECT_TRUE(ZEBaseData::getMoreMergeDictionarySource(dict(R"({"list":[3,4]})"), list, "list"));
  EXPECT_EQ(list, dict(R"({"list":[1,2,3,4]})"));
  // Puts the new batch in front as a block and keeps its own order: -1, 0 and then 1, 2, 3, 4.
  EXPECT_TRUE(
      ZEBaseData::getMoreMergeDictionarySourceByReverseOrder(dict(R"({"list":[-1,0]})"), list, "list"));
  EXPECT_EQ(list, dict(R"({"list":[-1,0,1,2,3,4]})"));
  // An empty list is a valid answer and succeeds; a missing key, or a destination whose entry is
  // no array, fails.
  EXPECT_TRUE(ZEBaseData::getMoreMergeDictionarySourceByReverseOrder(dict(R"({"list":[]})"), list, "list"));
  EXPECT_FALSE(ZEBaseData::getMoreMergeDictionarySource(dict(R"({"other":[9]})"), list, "list"));
  EXPECT_FALSE(
      ZEBaseData::getMoreMergeDictionarySource(dict(R"({"list":[9]})"), dict(R"({"list":{}})"), "list"));

  base::Value array = dict("[1]");
  EXPECT_TRUE(ZEBaseData::getMoreMergeArraySource(dict("[2]"), array));
  EXPECT_EQ(array, dict("[1,2]"));
  EXPECT_FALSE(ZEBaseData::refreshMergeArraySource(dict("{}"), array));
  EXPECT_TRUE(array.arrayValue()->empty());
  EXPECT_FALSE(ZEBaseData::refreshMergeArraySource(dict("[1]"), dict("{}")));
}

TEST(ZEBaseDataTest, StoreCreatesContainersOnFirstAccess) {
  auto plain = std::make_shared<TestPlainData>();
  // 2^32 needs more than 32 bits: an id cut to 32 bits would land under "0" instead of
  // "4294967296".
  ZEJson fresh = plain->getZEJsonObjectForID(4294967296LL);
  EXPECT_TRUE(fresh.json().isArray());
  EXPECT_TRUE(plain->dataDict()->get("4294967296").isArray());
  EXPECT_TRUE(plain->objectListDataForID(1).json().isDictionary());
  EXPECT_EQ(plain->objectListCountForID(1), 0);
  plain->setBeforeTime(1700000000, 1);
  EXPECT_EQ(plain->beforeTimeForID(1), 1700000000);
  EXPECT_EQ(plain->beforeTimeForID(2), 0);
  // Two calls must return the same object; a new one per call would lose what a caller set on it.
  EXPECT_EQ(plain->getDataStatusForID(9), plain->getDataStatusForID(9));
}

TEST(ZEBaseDataTest, CacheNamesComeFromCheckedPartsOnly) {
  EXPECT_EQ(ZEBaseData::idFromCacheFileName("7.dat"), 7);
  EXPECT_EQ(ZEBaseData::idFromCacheFileName("007.dat"), 7);
  EXPECT_EQ(ZEBaseData::idFromCacheFileName("-3.dat"), -3);
  // The whole name must be a decimal id and a lower-case .dat: trailing text, a space or a
  // 20-digit number beyond 64 bits gives no id rather than a partial one.
  for (const char* bad :
       {"7.tmp", "7.dat.bak", ".dat", "x7.dat", "7 .dat", "99999999999999999999.dat", "7.DAT"})
    EXPECT_FALSE(ZEBaseData::idFromCacheFileName(bad)) << bad;
  EXPECT_TRUE(ZEBaseData::isSafeUserId("1001"));
  for (const char* bad : {"", "../1001", "10/01", "1001 ", "abc"})
    EXPECT_FALSE(ZEBaseData::isSafeUserId(bad)) << bad;
  EXPECT_TRUE(ZEBaseData::isSafeCategoryName("TestCachedListData"));
  EXPECT_FALSE(ZEBaseData::isSafeCategoryName("NoSuchCategory"));
  EXPECT_FALSE(ZEBaseData::isSafeCategoryName("../TestCachedListData"));

  // DataFolder takes the signed-in user. With a text that fails the user check, getCacheDir()
  // answers with an empty string, so no path is built from it.
  DataFolder folder("../../etc");
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory("TestPlainData");
  EXPECT_EQ(data->getCacheDir(), "");
}

TEST(ZEBaseDataTest, TheSignedInUidIsAWholeDecimalIdOrNone) {
  // Parsed as a whole or not at all: 9223372036854775807 is the largest signed 64-bit value, one
  // more overflows and gives 0, the same as nobody signed in.
  const std::pair<const char*, std::int64_t> cases[] = {{"1001", 1001},
                                                        {"", 0},
                                                        {"12x", 0},
                                                        {" 12", 0},
                                                        {"-5", -5},
                                                        {"9223372036854775807", INT64_MAX},
                                                        {"9223372036854775808", 0}};
  for (const auto& [text, uid] : cases) {
    DataFolder folder(text);
    EXPECT_EQ(ZEBaseData::signedInUid(), uid) << text;
  }
}

TEST(ZEBaseDataTest, RefreshAnswersAreCachedPerUserAndReadBackAtCreation) {
  DataFolder folder("1001");
  auto data = std::make_shared<TestCachedListData>();
  data->initializeCategory(CategoryName::constant("TestCachedListData"));
  // With a user signed in, the category may still be reading its files when the call returns, so
  // the main loop must run until it is ready.
  base::RunLoop::main().runUntil([&] { return data->isInitialized(); });

  ASSERT_TRUE(
      data->processHTTPRequest(requestFor(0, 5, "TestCachedListData"), parse(R"({"ret":1,"list":[1,2]})")));
  // Differs from the request above in kind as well as id; this answer is accepted and merged, but
  // no 6.dat may appear for it.
  ASSERT_TRUE(
      data->processHTTPRequest(requestFor(1, 6, "TestCachedListData"), parse(R"({"ret":1,"list":[3]})")));
  EXPECT_EQ(data->getDataStatusForID(5)->onlineStatus(), 1);
  EXPECT_TRUE(data->getDataStatusForID(5)->lastRefreshDate());
  EXPECT_FALSE(data->getDataStatusForID(6)->lastRefreshDate());
  engine_test::flushDataThread();

  auto file5 = cacheFile(folder, "1001", "TestCachedListData", "5.dat");
  ASSERT_TRUE(std::filesystem::exists(file5));
  EXPECT_FALSE(std::filesystem::exists(cacheFile(folder, "1001", "TestCachedListData", "6.dat")));
  EXPECT_EQ(base::Json::parse(*base::FileUtil::readFile(file5)).value(),
            base::Json::parse(R"({"ret":1,"list":[1,2]})").value());

  // Next to it: a name that is no id, an id with leading zeros, a damaged file, and
  // an array where the category keeps dictionaries.
  auto dir = file5.parent_path();
  std::ofstream(dir / "5.tmp") << R"({"ret":1})";
  std::ofstream(dir / "0012.dat") << R"({"list":[12]})";
  std::ofstream(dir / "13.dat") << "{broken";
  std::ofstream(dir / "14.dat") << "[1]";

  auto observer = std::make_shared<RecordingObserver>();
  ZEEngine::sharedInstance().addDataObserver(observer, "TestCachedListData");
  auto again = std::make_shared<TestCachedListData>();
  // Set before initialization to show that initialization discards it: the check below expects 0.
  again->setBeforeTime(5, 5);
  again->initializeCategory(CategoryName::constant("TestCachedListData"));
  // Two successes are due, for ids 5 and 12; 5.tmp, 13.dat and 14.dat bring none. The wait covers
  // the events as well as the flag.
  EXPECT_TRUE(base::RunLoop::main().runUntil(
      [&] { return again->isInitialized() && observer->count("success") == 2; }));
  EXPECT_EQ(again->getZEJsonObjectForID(5).json(), base::Json::parse(R"({"ret":1,"list":[1,2]})").value());
  EXPECT_EQ(again->objectListCountForID(12), 1);
  EXPECT_FALSE(again->dataDict()->contains("13"));
  EXPECT_FALSE(again->dataDict()->contains("14"));
  EXPECT_EQ(again->beforeTimeForID(5), 0);
  for (const auto& e : observer->events()) {
    EXPECT_TRUE(e.onMainThread);
    EXPECT_EQ(e.task->dataRequestType(), 0);
    EXPECT_TRUE(e.task->senders()->contains(again.get()));
  }
  ZEEngine::sharedInstance().removeDataObserver(observer);

  again->clearCacheForID(5);
  engine_test::flushDataThread();
  EXPECT_FALSE(std::filesystem::exists(file5));
  EXPECT_FALSE(again->dataDict()->contains("5"));
  again->clearAllCache();
  engine_test::flushDataThread();
  EXPECT_FALSE(std::filesystem::exists(dir));
  EXPECT_TRUE(again->dataDict()->empty());
}

TEST(ZEBaseDataTest, NobodySignedInUpdatesTheStoreButWritesNothing) {
  DataFolder folder("");
  auto data = std::make_shared<TestCachedListData>();
  data->initializeCategory(CategoryName::constant("TestCachedListData"));
  // With nobody signed in there are no files to load, so the category is ready as soon as the call
  // returns.
  EXPECT_TRUE(data->isInitialized());
  ASSERT_TRUE(
      data->processHTTPRequest(requestFor(0, 5, "TestCachedListData"), parse(R"({"ret":1,"list":[1]})")));
  engine_test::flushDataThread();
  EXPECT_EQ(data->objectListCountForID(5), 1);
  EXPECT_EQ(data->getDataStatusForID(5)->onlineStatus(), 1);
  // Any of the three forms means nothing was written. The exists test must precede the second
  // is_empty, which throws on a missing path.
  EXPECT_TRUE(std::filesystem::is_empty(folder.dir().path()) ||
              !std::filesystem::exists(base::Paths::documentsDir()) ||
              std::filesystem::is_empty(base::Paths::documentsDir()));
}

TEST(ZEBaseDataTest, TheCacheWriteKeepsTheUserOfTheAnswer) {
  DataFolder folder("1001");
  auto data = std::make_shared<TestCachedListData>();
  data->initializeCategory(CategoryName::constant("TestCachedListData"));
  base::RunLoop::main().runUntil([&] { return data->isInitialized(); });
  // The write is queued for user 1001; user 2002 signs in before the data thread runs it.
  std::promise<void> gate;
  // Holds the data thread until set_value(), so the write cannot run before the user changes.
  // share() makes the future copyable, and with it the lambda. The gate has to be released before
  // the flush, which would otherwise wait forever.
  ZEEngine::sharedInstance().postToDataThread([f = gate.get_future().share()] { f.wait(); });
  ASSERT_TRUE(
      data->processHTTPRequest(requestFor(0, 5, "TestCachedListData"), parse(R"({"ret":1,"list":[1]})")));
  engine_test::signedInUser() = "2002";
  gate.set_value();
  engine_test::flushDataThread();
  EXPECT_TRUE(std::filesystem::exists(cacheFile(folder, "1001", "TestCachedListData", "5.dat")));
  EXPECT_FALSE(std::filesystem::exists(cacheFile(folder, "2002", "TestCachedListData", "5.dat")));
}

// Refreshes only mark their id; the last answer is written when the application
// leaves, a cleared id is never written back, and emptying the store (logout)
// writes what it marked first.
TEST(ZEBaseDataTest, CacheWritesWaitAndLandAtTheLatestWhenTheApplicationLeaves) {
  DataFolder folder("1001");
  auto data = std::make_shared<TestCachedListData>();
  data->initializeCategory(CategoryName::constant("TestCachedListData"));
  base::RunLoop::main().runUntil([&] { return data->isInitialized(); });
  auto& dataThread = ZEEngine::sharedInstance().engineDataThread();
  auto file5 = cacheFile(folder, "1001", "TestCachedListData", "5.dat");
  auto file6 = cacheFile(folder, "1001", "TestCachedListData", "6.dat");

  for (const char* answer : {R"({"ret":1,"list":[1]})", R"({"ret":1,"list":[2]})"})
    ASSERT_TRUE(data->processHTTPRequest(requestFor(0, 5, "TestCachedListData"), parse(answer)));
  // flush() runs what is queued but does not bring on the waiting writes; flushDataThread(), used
  // elsewhere, does.
  engine_test::flush(dataThread);
  EXPECT_FALSE(std::filesystem::exists(file5));
  base::NotificationCenter::defaultCenter().post("ApplicationDidEnterBackground");
  engine_test::flush(dataThread);
  ASSERT_TRUE(std::filesystem::exists(file5));
  EXPECT_EQ(base::Json::parse(*base::FileUtil::readFile(file5)).value_or({}),
            base::Json::parse(R"({"ret":1,"list":[2]})").value());

  ASSERT_TRUE(
      data->processHTTPRequest(requestFor(0, 5, "TestCachedListData"), parse(R"({"ret":1,"list":[3]})")));
  // The id is marked by the answer above; clearing must drop the mark too, or the flush would
  // bring the file back.
  data->clearCacheForID(5);
  engine_test::flushDataThread();
  EXPECT_FALSE(std::filesystem::exists(file5));

  ASSERT_TRUE(
      data->processHTTPRequest(requestFor(0, 6, "TestCachedListData"), parse(R"({"ret":1,"list":[6]})")));
  // Id 6 is marked but unwritten; clearMemory() queues its write before dropping the data, so
  // plain flush() is enough.
  data->clearMemory();
  engine_test::flush(dataThread);
  ASSERT_TRUE(std::filesystem::exists(file6));
  EXPECT_EQ(base::Json::parse(*base::FileUtil::readFile(file6)).value_or({}),
            base::Json::parse(R"({"ret":1,"list":[6]})").value());
}

// A poll answers the same list again and again: an answer equal to what its file
// holds (written, or read at load) leaves the file alone; a changed one, or one
// whose file was cleared, writes.
TEST(ZEBaseDataTest, AnAnswerEqualToItsCacheFileLeavesTheFileAlone) {
  DataFolder folder("1001");
  auto data = std::make_shared<TestCachedListData>();
  data->initializeCategory(CategoryName::constant("TestCachedListData"));
  base::RunLoop::main().runUntil([&] { return data->isInitialized(); });
  auto file5 = cacheFile(folder, "1001", "TestCachedListData", "5.dat");
  // Each write puts a new file in place; the same file is the same inode.
  auto fileId = [&](std::int64_t id = 5) -> std::optional<ino_t> {
    struct stat st {};
    if (::stat((file5.parent_path() / ZEBaseData::cacheFileName(id)).c_str(), &st) != 0) return std::nullopt;
    return st.st_ino;
  };
  // Flushes after the answer so that the next one is compared with a finished file, not with a
  // waiting write. The lambda returns void because ASSERT_TRUE can only be used in such a
  // function.
  auto answer = [&](TestCachedListData& category, const char* text, std::int64_t id = 5) {
    ASSERT_TRUE(category.processHTTPRequest(requestFor(0, id, "TestCachedListData"), parse(text)));
    engine_test::flushDataThread();
  };
  const char* same = R"({"ret":1,"list":[1,2]})";
  answer(*data, same);
  auto first = fileId();
  ASSERT_TRUE(first);
  answer(*data, same);
  EXPECT_EQ(fileId(), first);

  answer(*data, R"({"ret":1,"list":[1,2,3]})");
  auto changed = fileId();
  EXPECT_NE(changed, first);
  EXPECT_EQ(base::Json::parse(*base::FileUtil::readFile(file5)).value_or({}),
            base::Json::parse(R"({"ret":1,"list":[1,2,3]})").value());
  // Back and forth before the write: the last answer lands.
  ASSERT_TRUE(data->processHTTPRequest(requestFor(0, 5, "TestCachedListData"), parse(same)));
  // [1,2] is still waiting, as the call above did not flush, and the file holds [1,2,3]; the later
  // answer must win although it equals the file.
  answer(*data, R"({"ret":1,"list":[1,2,3]})");
  EXPECT_EQ(base::Json::parse(*base::FileUtil::readFile(file5)).value_or({}),
            base::Json::parse(R"({"ret":1,"list":[1,2,3]})").value());
  // Taken again because the check above fixes the content, not whether this round put a new file
  // in place.
  changed = fileId();

  // A store read back from files that an earlier run wrote, answered with what they hold.
  const char* earlier = R"({"ret":1,"list":[7]})";
  std::ofstream(file5.parent_path() / "7.dat") << *base::Json::write(base::Json::parse(earlier).value());
  auto read = fileId(7);
  auto again = std::make_shared<TestCachedListData>();
  again->initializeCategory(CategoryName::constant("TestCachedListData"));
  base::RunLoop::main().runUntil([&] { return again->isInitialized(); });
  // This store did not write 7.dat itself; what it read at load has to serve for the comparison.
  answer(*again, earlier, 7);
  answer(*again, R"({"ret":1,"list":[1,2,3]})");
  EXPECT_EQ(fileId(7), read);
  EXPECT_EQ(fileId(), changed);

  // Clearing must also forget what the file held, or the equal answer below would be taken as
  // already stored.
  again->clearCacheForID(5);
  engine_test::flushDataThread();
  ASSERT_FALSE(fileId());
  answer(*again, R"({"ret":1,"list":[1,2,3]})");
  EXPECT_TRUE(fileId());
}

TEST(ZEDataManagerTest, OneInstancePerNameAndStoresEmptiedAtLogout) {
  auto& registry = ZEDataManager::sharedInstance();
  // No name, an unknown name and a name that is not a category give null, not a new store.
  EXPECT_EQ(registry.getZEDataForCategory(""), nullptr);
  EXPECT_EQ(registry.getZEDataForCategory("NoSuchCategory"), nullptr);
  EXPECT_EQ(registry.getZEDataForCategory("ZEEngine"), nullptr);
  auto a = registry.getZEDataForCategory("TestPlainData");
  ASSERT_TRUE(a);
  // A name made separately still finds the same instance, so the lookup goes by text.
  EXPECT_EQ(a, registry.getZEDataForCategory(CategoryName::fresh("TestPlainData")));
  EXPECT_TRUE(a->isInitialized());
  EXPECT_EQ(a->dataCategory(), CategoryName::constant("TestPlainData"));

  a->getZEJsonObjectForID(1).insertDataAtIndex(base::Value("previous user's"), 0);
  a->getDataStatusForID(1)->setOnlineStatus(1);
  // A task reaches the same instance and data through the registry.
  auto task = ZETask::createWithSender(nullptr, "TestPlainData", 0, 1);
  EXPECT_EQ(task->taskData(), a);
  EXPECT_EQ(task->taskDataJson().getStringForIndex(0), "previous user's");
  EXPECT_EQ(ZETask::createWithSender(nullptr, "NoSuchCategory", 0, 1)->taskDataJson().count(), 0);
  // The event is handled before dispatchEvent() returns; the checks follow with no wait.
  ZAUtils_EventBus::dispatchEvent("notify_user_logout");
  EXPECT_TRUE(a->dataDict()->empty());
  EXPECT_EQ(a->getDataStatusForID(1)->onlineStatus(), 0);
}

}  // namespace
