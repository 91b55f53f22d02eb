/*
 * Drives the upload queue from storing a task to sending it, marking the result and removing it,
 * and then through restarts, changes of user and damaged files. Each item is a numbered file, and
 * one index file beside them lists number and status in turn as a flat array. The queue sends one
 * item at a time through ZEEngine and hears of the outcome as an observer of the category. The
 * tests read the index and the folder directly, so they check what a restart would find and not
 * just what is in memory.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "UploadQueueTestSupport.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"

namespace {

using upload_test::EventLog;
using upload_test::itemFileExists;
using upload_test::readIndex;
using upload_test::uploadLog;
using upload_test::UploadQueueTest;
using upload_test::uploadTask;
using upload_test::writeIndex;
using upload_test::writeItem;
using upload_test::ZETestUploadData;
using Strings = std::vector<std::string>;

// Tasks name their category as text, so the class has to be registered before any of them can be
// created from it.
TAVELO_REGISTER_CLASS(ZETestUploadData);

// Sent through the engine like the upload category, but not an upload.
class ZETestPlainPostData : public ZETestUploadData {
 public:
  // This answer alone separates the class from its base and keeps the queue from observing the
  // category.
  bool isUploadQueueTask(const ZETask&) const override { return false; }
};
TAVELO_REGISTER_CLASS(ZETestPlainPostData);

namespace fs = std::filesystem;

Strings filesIn(const fs::path& dir) {
  Strings out;
  std::error_code ec;
  // With an error code passed in, a folder that does not exist gives an empty list instead of an
  // exception.
  for (const auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path().filename().string());
  // Directory order is unspecified, so names are sorted before they are compared.
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(UploadQueueTest, AnItemIsStoredSentMarkedAndRemovedASecondLater) {
  auto q = queue();
  EventLog events;
  // Listeners hear of a change only once the index on disk holds it.
  Strings indexWhenHeard;
  // Only the address matters: it identifies the listener when it is removed below.
  int token = 0;
  // Position 1 of the index is the status of the first item, read at the moment the event arrives.
  // If the queue announced a change before writing it, the list would show the previous status.
  ZAUtils_EventBus::addEventListener(
      ZEUploadQueueItemsManager::kNewStateChangeEvent, &token,
      [&](const base::Notification&) { indexWhenHeard.push_back(readIndex().at(1)); });
  auto task = uploadTask("hello 你好");
  std::string id = add(task);
  ASSERT_EQ(id, "0001");

  // The item file: the serialised task with the queue's own keys and the owner.
  auto stored = base::PropertyList::readDictionary(ZEUploadQueueItemsManager::itemFilePath("0001"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->get("dataCategory").stringValue(), upload_test::kCategory);
  EXPECT_EQ(stored->get("dataRequestType").stringValue(), "1");
  EXPECT_EQ(stored->get("dataID").stringValue(), "0");
  EXPECT_EQ(stored->get("ownerUID").stringValue(), "10001");
  const auto& args = *stored->get("argDict").dictionaryValue();
  EXPECT_EQ(args.get("uploadID").stringValue(), "0001");
  char expectedTime[64];
  // The time is stored as text in "%f" form. It can be compared exactly because the clock stands
  // still until the test advances it.
  std::snprintf(expectedTime, sizeof expectedTime, "%f", clock_->wallTime());
  EXPECT_EQ(args.get("UPLOAD_TIME").stringValue(), expectedTime);
  EXPECT_EQ(args.get("text").stringValue(), "hello 你好");

  // Sent at once: the index says uploading before any answer.
  EXPECT_TRUE(q->isUploading());
  // Status numbers in the index are 0 for failed, 1 for waiting, 2 for succeeded and 3 for
  // uploading.
  EXPECT_EQ(readIndex(), (Strings{"0001", "3"}));
  EXPECT_EQ(ui::StatusBarOverlay::shared().message(), "上传中...");
  ASSERT_TRUE(waitForStatus("0001", ZEUploadQueueItem::kSucceeded));
  EXPECT_FALSE(q->isUploading());
  EXPECT_EQ(readIndex(), (Strings{"0001", "2"}));
  EXPECT_EQ(ui::StatusBarOverlay::shared().message(), "上传成功");
  ASSERT_EQ(uploadLog().count(), 1u);
  EXPECT_EQ(uploadLog().calls()[0].text, "hello 你好");
  EXPECT_EQ(uploadLog().calls()[0].uid, engine_test::kDemoUid);

  // Immediate events for each change; the delegate's events come 0.5 s later.
  EXPECT_EQ(events.lines, (Strings{"NOTIFY_UPLOADQUEUE_NEW_STATECHANGE 0001 3",
                                   "NOTIFY_UPLOADQUEUE_NEW_STATECHANGE 0001 2"}));
  // The listener captures a local vector, so it must be gone before the test ends.
  ZAUtils_EventBus::removeEventListenerWithTarget(&token);
  EXPECT_EQ(indexWhenHeard, (Strings{"3", "2"}));
  advance(0.5);
  EXPECT_EQ(events.count("NOTIFY_UPLOADQUEUE_STATECHANGE"), 3u);  // added, uploading, succeeded
  // Half a second after the success the item is still listed; the removal is due after a full
  // second, which the next step completes.
  EXPECT_EQ(q->numberOfUploadItems(), 1);
  advance(0.5);
  EXPECT_EQ(q->numberOfUploadItems(), 0);
  EXPECT_FALSE(itemFileExists("0001"));
  // The index file stays, with no entries left in it.
  EXPECT_TRUE(readIndex().empty());
  // What the category kept beside the task goes once the item is recorded as sent.
  EXPECT_EQ(ZETestUploadData::discarded(), Strings{"hello 你好"});
}

TEST_F(UploadQueueTest, NumbersStartAtOneAndAFreedNumberIsTakenAgain) {
  auto q = queue();
  // The text of a task steers its outcome in these tests: one that begins with "fail" ends as
  // failed, and one that begins with "held" stays uploading until the held answers are released.
  EXPECT_EQ(add(uploadTask("fail a")), "0001");
  EXPECT_EQ(add(uploadTask("fail b")), "0002");
  ASSERT_TRUE(waitFor([&] { return q->numberOfFailedItems(false) == 2; }));
  q->removeUploadItem("0001");
  EXPECT_EQ(readIndex(), (Strings{"0002", "0"}));
  // 0001 is free while 0002 is still in use, so the new item gets the lowest free number and not
  // 0003.
  EXPECT_EQ(add(uploadTask("fail c")), "0001");
  // A number past 9999 prints with more digits.
  EXPECT_EQ(ZEUploadQueueItemsManager::formatUploadId(7), "0007");
  EXPECT_EQ(ZEUploadQueueItemsManager::formatUploadId(12345), "12345");
}

TEST_F(UploadQueueTest, OneUploadAtATimeInQueueOrder) {
  auto q = queue();
  add(uploadTask("held 1"));
  add(uploadTask("second"));
  add(uploadTask("third"));
  // Only the first item is marked as uploading; the other two are stored and wait.
  EXPECT_EQ(readIndex(), (Strings{"0001", "3", "0002", "1", "0003", "1"}));
  EXPECT_EQ(q->getUploadItemState(0), ZEUploadQueueItemsManager::kStateUploading);
  EXPECT_EQ(q->getUploadItemState(1), ZEUploadQueueItemsManager::kStateWaiting);
  // Letting the first answer through ends its upload, and each end starts the next waiting item.
  upload_test::heldAnswers().release();
  ASSERT_TRUE(
      waitFor([&] { return q->getUploadItemById("0003")->status() == ZEUploadQueueItem::kSucceeded; }));
  Strings order;
  for (const auto& r : uploadLog().calls()) order.push_back(r.text);
  EXPECT_EQ(order, (Strings{"held 1", "second", "third"}));
}

TEST_F(UploadQueueTest, FailuresAreKeptForRetryOrDroppedAsTheCategorySays) {
  auto q = queue();
  add(uploadTask("fail once"));
  ASSERT_TRUE(waitForStatus("0001", ZEUploadQueueItem::kFailed));
  EXPECT_EQ(q->getUploadItemState(0), ZEUploadQueueItemsManager::kStateFailed);
  EXPECT_EQ(readIndex(), (Strings{"0001", "0"}));
  EXPECT_FALSE(q->isUploading());

  // "drop" failures leave the queue a second later, without a retry.
  add(uploadTask("drop me"));
  // The status cannot be awaited here: a dropped item keeps the status uploading until it is
  // removed. The number of calls and isUploading() tell that the attempt is over.
  ASSERT_TRUE(waitFor([&] { return uploadLog().count() == 2 && !q->isUploading(); }));
  EXPECT_EQ(q->getUploadItemById("0002")->status(), ZEUploadQueueItem::kUploading);
  advance(1.0);
  EXPECT_FALSE(q->getUploadItemById("0002"));
  EXPECT_FALSE(itemFileExists("0002"));
  EXPECT_EQ(ZETestUploadData::discarded(), Strings{"drop me"});

  // Retry: the stored task is sent again, whatever the item's status was.
  q->retry("0001");
  // A retry first puts the item back to waiting; the sending itself follows when the run loop
  // turns.
  EXPECT_EQ(q->getUploadItemById("0001")->status(), ZEUploadQueueItem::kWaiting);
  ASSERT_TRUE(waitFor([&] { return uploadLog().count() == 3 && !q->isUploading(); }));
  EXPECT_EQ(q->getUploadItemById("0001")->status(), ZEUploadQueueItem::kFailed);
  // The item keeps its number through a retry, so its file and its index entry stay valid.
  EXPECT_EQ(uploadLog().calls()[2].uploadID, "0001");
  q->retry("9999");  // no such item: nothing
  EXPECT_EQ(q->numberOfUploadItems(), 1);
}

TEST_F(UploadQueueTest, RetryAllSendsEveryFailedItemOneAfterTheOther) {
  auto q = queue();
  for (const char* t : {"fail 1", "fail 2", "fail 3"}) add(uploadTask(t));
  ASSERT_TRUE(waitFor([&] { return q->numberOfFailedItems(false) == 3; }));
  // The first three attempts are cleared away so that the count below covers only the retries.
  uploadLog().clear();
  q->retryAll();
  // Both conditions are needed: the third call is logged when it is made, but its item is failed
  // again only after the answer.
  ASSERT_TRUE(waitFor([&] { return uploadLog().count() == 3 && q->numberOfFailedItems(false) == 3; }));
  Strings ids;
  for (const auto& r : uploadLog().calls()) ids.push_back(r.uploadID);
  EXPECT_EQ(ids, (Strings{"0001", "0002", "0003"}));
}

TEST_F(UploadQueueTest, ATaskThatCannotBeStoredIsReportedAndLeavesNothing) {
  auto q = queue();
  std::optional<base::Error> error;
  // The extra argument makes the category refuse to serialise the task. The empty string returned
  // stands for "no number given".
  EXPECT_EQ(add(uploadTask("x", {{"unstorable", "1"}}), &error), "");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->domain, ZEUploadQueueItemsManager::kErrorDomain);
  EXPECT_EQ(error->code, ZEUploadQueueItemsManager::kErrorNotSerializable);
  EXPECT_EQ(q->numberOfUploadItems(), 0);
  // Nothing is left behind, neither a file for the number tried nor an index.
  EXPECT_TRUE(filesIn(ZEUploadQueueItemsManager::uploadItemsDir()).empty());

  // The folder cannot be made: a plain file stands in its place.
  fs::remove_all(ZEUploadQueueItemsManager::uploadItemsDir());
  // The folder path ends in a slash, so parent_path() only strips that slash and names the folder
  // itself. A plain file of that name then blocks the creation of the folder.
  std::ofstream(fs::path(ZEUploadQueueItemsManager::uploadItemsDir()).parent_path()) << "x";
  error.reset();
  EXPECT_EQ(add(uploadTask("y"), &error), "");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, ZEUploadQueueItemsManager::kErrorNotWritten);
  EXPECT_EQ(q->numberOfUploadItems(), 0);
  // A null task is refused outright.
  EXPECT_FALSE(ZEUploadQueueItemsManager::sharedInstance()->addTask(nullptr));
}

// Callbacks of upload-category tasks sent outside the queue reach the queue too;
// they must not end its own upload.
TEST_F(UploadQueueTest, ForeignTasksOfAnUploadCategoryLeaveTheRunningUploadAlone) {
  auto q = queue();
  add(uploadTask("held own"));
  add(uploadTask("next"));
  ASSERT_TRUE(q->isUploading());
  // The engine made the queue an observer of the category.
  auto observers = ZEEngine::sharedInstance().observersOf(upload_test::kCategory);
  EXPECT_NE(std::find(observers.begin(), observers.end(), std::static_pointer_cast<ZEDataObserver>(q)),
            observers.end());

  auto foreign = uploadTask("outside");
  // Three kinds of foreign news follow: a request that succeeds, one that fails, and a success
  // announced without any request.
  ASSERT_TRUE(ZEEngine::sharedInstance().addTask(foreign));
  auto failing = uploadTask("fail outside");
  ASSERT_TRUE(ZEEngine::sharedInstance().addTask(failing));
  ZEEngine::sharedInstance().notifyRequestSuccessForTask(uploadTask("announced"));
  // The foreign requests are looked for by text, since the log also holds the queue's own upload.
  ASSERT_TRUE(waitFor([&] {
    Strings texts;
    for (const auto& r : uploadLog().calls()) texts.push_back(r.text);
    return std::count(texts.begin(), texts.end(), "outside") &&
           std::count(texts.begin(), texts.end(), "fail outside");
  }));
  // There is nothing to wait for when nothing should happen, so the loop simply runs for a tenth
  // of a second to let late callbacks arrive.
  base::RunLoop::main().runUntil([] { return false; }, 0.1);
  // The own upload still runs and the next item still waits.
  EXPECT_TRUE(q->isUploading());
  EXPECT_EQ(q->getUploadItemById("0001")->status(), ZEUploadQueueItem::kUploading);
  EXPECT_EQ(q->getUploadItemById("0002")->status(), ZEUploadQueueItem::kWaiting);
  upload_test::heldAnswers().release();
  ASSERT_TRUE(waitForStatus("0002", ZEUploadQueueItem::kSucceeded));
  EXPECT_EQ(q->getUploadItemById("0001")->status(), ZEUploadQueueItem::kSucceeded);
}

TEST_F(UploadQueueTest, TheEngineMakesTheQueueAnObserverOfUploadCategoriesOnly) {
  // The lookup uses existingInstance() because sharedInstance() could create the queue and spoil
  // the check that none exists.
  auto isObserver = [](const char* category) {
    auto q = ZEUploadQueueItemsManager::existingInstance();
    auto list = ZEEngine::sharedInstance().observersOf(category);
    return q &&
           std::find(list.begin(), list.end(), std::static_pointer_cast<ZEDataObserver>(q)) != list.end();
  };
  // No queue yet: nothing to add.
  ASSERT_TRUE(ZEEngine::sharedInstance().addTask(uploadTask("plain")));
  // Sending an upload task through the engine must not bring the queue into being as a side
  // effect.
  EXPECT_FALSE(ZEUploadQueueItemsManager::existingInstance());
  queue();
  auto plain = ZETask::createWithSender(nullptr, "ZETestPlainPostData", 1, 0);
  plain->argDict()->set("text", "plain");
  ASSERT_TRUE(ZEEngine::sharedInstance().addTask(plain));
  EXPECT_FALSE(isObserver("ZETestPlainPostData"));
  ASSERT_TRUE(ZEEngine::sharedInstance().addTask(uploadTask("upload")));
  EXPECT_TRUE(isObserver(upload_test::kCategory));
  // Both requests are allowed to finish here, so none is still running when the fixture is taken
  // down.
  ASSERT_TRUE(waitFor([] { return ZEEngine::sharedInstance().getAllRequest().empty(); }));
}

TEST_F(UploadQueueTest, RestoreLoadsCompletePairsAndDropsSucceededItemsWithTheirFiles) {
  writeItem("0001", "failed one");
  writeItem("0002", "done");
  writeItem("0003", "held was uploading");
  writeItem("0004", "waiting");
  writeItem("0006", "duplicate pair");
  // 0005 has a pair but no file; the last entry has no status.
  writeIndex(
      {"0001", "0", "0002", "2", "0003", "3", "0005", "1", "0004", "1", "0006", "0", "0006", "1", "0009"});
  // Leftovers of an earlier run: a reserved number never written, an unfinished
  // write, and a complete item whose add ended before the index took it.
  std::ofstream(ZEUploadQueueItemsManager::itemFilePath("0007")).close();
  // The item folder path already ends in a slash, so the name can be appended directly. The text
  // is cut off on purpose, as if the write had been interrupted.
  std::ofstream(ZEUploadQueueItemsManager::uploadItemsDir() + ".0008.dat.tmp-abc123") << "<plist";
  writeItem("0010", "orphan");
  // Items of another user wait for that user; those from before owners were recorded load.
  writeItem("0011", "someone else", "20002");
  writeItem("0012", "legacy", "", false);
  auto index = readIndex();
  // The new pairs go in before the last entry, so that the lone "0009" stays at the end without a
  // status. Appended after it, they would shift every later pair by one.
  index.insert(index.end() - 1, {"0011", "0", "0012", "0"});
  writeIndex(index);

  EventLog events;
  auto q = queue();
  Strings loaded;
  for (const auto& item : q->uploadItems())
    loaded.push_back(item->uploadQueueItemID() + ":" + std::to_string(item->status()));
  // Complete pairs in order, then the orphan; the first waiting item started at once.
  EXPECT_EQ(loaded, (Strings{"0001:0", "0003:3", "0004:1", "0006:0", "0012:0", "0010:1"}));
  // Status 2 means the item was already sent and only its removal was missed, so loading finishes
  // that removal.
  EXPECT_FALSE(q->getUploadItemById("0002"));
  EXPECT_FALSE(itemFileExists("0002"));
  EXPECT_FALSE(q->getUploadItemById("0005"));
  EXPECT_FALSE(q->getUploadItemById("0011"));
  EXPECT_TRUE(itemFileExists("0011"));
  // An empty file only held the number, so it is deleted and not treated as a damaged item.
  EXPECT_FALSE(itemFileExists("0007"));
  EXPECT_EQ(q->getUploadItemById("0012")->status(), ZEUploadQueueItem::kFailed);
  // The orphan was never recorded with a status. It joins at the end as waiting, so it will be
  // sent.
  EXPECT_EQ(q->getUploadItemById("0010")->status(), ZEUploadQueueItem::kWaiting);
  // When a number appears twice the first pair wins: 0006 keeps status 0 and the later 1 is
  // ignored.
  EXPECT_EQ(q->getUploadItemById("0006")->status(), ZEUploadQueueItem::kFailed);
  EXPECT_EQ(q->getUploadItemById("0003")->status(), ZEUploadQueueItem::kUploading);
  EXPECT_EQ(q->getUploadItemById("0004")->status(), ZEUploadQueueItem::kWaiting);
  // The index "uploaditems" lies in the same folder as the items. The unfinished temporary file is
  // gone, while the other user's 0011 is still there.
  EXPECT_EQ(filesIn(ZEUploadQueueItemsManager::uploadItemsDir()),
            (Strings{"0001.dat", "0003.dat", "0004.dat", "0006.dat", "0010.dat", "0011.dat", "0012.dat",
                     "uploaditems"}));
  // The index is rewritten at once, with the item of the other user placed after the loaded ones.
  // Left out, it would look like an orphan at the next start and lose its status.
  EXPECT_EQ(readIndex(), (Strings{"0001", "0", "0003", "3", "0004", "1", "0006", "0", "0012", "0", "0010",
                                  "1", "0011", "0"}));
  EXPECT_EQ(q->getUploadItemById("0001")->uploadQueueItemDetailInfo()->description(), "failed one");

  // The rest follow one after the other.
  upload_test::heldAnswers().release();
  // Three calls are 0003, 0004 and 0010. The failed items 0001, 0006 and 0012 are not sent without
  // a retry.
  ASSERT_TRUE(waitFor([&] { return uploadLog().count() == 3 && !q->isUploading(); }));
  Strings sent;
  for (const auto& r : uploadLog().calls()) sent.push_back(r.text);
  EXPECT_EQ(sent, (Strings{"held was uploading", "waiting", "orphan"}));
}

// A long queue is read by several threads; the order stays the index's.
TEST_F(UploadQueueTest, ALongQueueRestoresInIndexOrder) {
  Strings index, expected;
  // Counting down makes the index order the reverse of the order of names, so a queue that simply
  // sorted its files would be caught.
  for (int n = 300; n >= 1; --n) {
    std::string id = ZEUploadQueueItemsManager::formatUploadId(n);
    // The numbers 7, 57, 107, 157, 207 and 257 get no file, which leaves 294 items and 588 index
    // entries.
    if (n % 50 != 7) writeItem(id, "fail " + std::to_string(n));  // a few files are missing
    index.insert(index.end(), {id, "0"});
    if (n % 50 != 7) expected.push_back(id);
  }
  writeIndex(index);
  auto q = queue();
  Strings loaded;
  for (const auto& item : q->uploadItems()) loaded.push_back(item->uploadQueueItemID());
  EXPECT_EQ(loaded, expected);
  // Each number must still belong to its own content after the parallel read, not just stand in
  // the right place.
  EXPECT_EQ(q->getUploadItemById("0123")->uploadQueueItemDetailInfo()->description(), "fail 123");
  EXPECT_EQ(readIndex().size(), 2 * expected.size());
}

TEST_F(UploadQueueTest, AMissingOrBrokenIndexIsAnEmptyQueue) {
  auto q = queue();
  EXPECT_EQ(q->numberOfUploadItems(), 0);
  // Loading an empty queue does not create an index file.
  EXPECT_FALSE(fs::exists(ZEUploadQueueItemsManager::indexFilePath()));
  writeIndex({});
  // The content is no property list, yet the queue still starts, with no items.
  std::ofstream(ZEUploadQueueItemsManager::indexFilePath()) << "not a plist";
  q = restart();
  EXPECT_EQ(q->numberOfUploadItems(), 0);
}

TEST_F(UploadQueueTest, TheOldStatusFileIsConvertedAndThenDeleted) {
  writeItem("0003", "held old waiting");  // its upload stays running
  writeItem("0004", "fail old failed");
  writeIndex({"0009", "1"});  // not read when the old file is there
  // The old format has no status numbers but one array of ids for each state. 0005 has no file and
  // is dropped on conversion.
  auto old = base::Dictionary::make({{"waitingUploadItems", base::Value(base::Array::make({"0003", "0005"}))},
                                     {"failedUploadItems", base::Value(base::Array::make({"0004"}))}});
  ASSERT_TRUE(
      base::PropertyList::writeFile(ZEUploadQueueItemsManager::oldStatusFilePath(), base::Value(old)));
  auto q = queue();
  EXPECT_FALSE(fs::exists(ZEUploadQueueItemsManager::oldStatusFilePath()));
  ASSERT_EQ(q->numberOfUploadItems(), 2);
  EXPECT_EQ(q->getUploadItem(0)->uploadQueueItemID(), "0003");
  EXPECT_EQ(q->getUploadItem(1)->status(), ZEUploadQueueItem::kFailed);
  // Waiting items come before failed ones in the new index. 0003 already shows 3 because its
  // upload started as soon as it was loaded.
  EXPECT_EQ(readIndex(), (Strings{"0003", "3", "0004", "0"}));
}

TEST_F(UploadQueueTest, RemovingKeepsTheOtherPairsAndClearAllEmptiesTheIndex) {
  auto q = queue();
  for (const char* t : {"fail 1", "fail 2", "fail 3"}) add(uploadTask(t));
  ASSERT_TRUE(waitFor([&] { return q->numberOfFailedItems(false) == 3; }));
  q->removeUploadItem("0002");
  EXPECT_EQ(readIndex(), (Strings{"0001", "0", "0003", "0"}));
  EXPECT_FALSE(itemFileExists("0002"));

  auto info = q->getUploadItemInfo(q->getUploadItemById("0003"));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->description(), "fail 3");
  // No number is passed here: the item is found through its detail info alone.
  q->removeUploadItemByDetailInfo(*info);
  EXPECT_EQ(readIndex(), (Strings{"0001", "0"}));

  q->removeAll();
  EXPECT_EQ(q->numberOfUploadItems(), 0);
  // The order is that of the removals: 0002 and 0003 one by one, then 0001 with removeAll().
  EXPECT_TRUE(readIndex().empty());
  // What the category kept beside each dropped task went with it.
  EXPECT_EQ(ZETestUploadData::discarded(), (Strings{"fail 2", "fail 3", "fail 1"}));
  EXPECT_EQ(filesIn(ZEUploadQueueItemsManager::uploadItemsDir()), (Strings{"uploaditems"}));
  // With the queue empty, numbering starts again at 0001.
  EXPECT_EQ(add(uploadTask("fail again")), "0001");
  ASSERT_TRUE(waitForStatus("0001", ZEUploadQueueItem::kFailed));
  EXPECT_EQ(readIndex(), (Strings{"0001", "0"}));
}

// A removal scheduled for a finished item never takes a new item that got its number.
TEST_F(UploadQueueTest, ALateRemovalLeavesANewItemOfTheSameNumberAlone) {
  auto q = queue();
  add(uploadTask("ok"));
  // The success has set a removal for one second later, and the clock does not move before the
  // advance() below.
  ASSERT_TRUE(waitForStatus("0001", ZEUploadQueueItem::kSucceeded));
  q->removeAll();
  // 0001 is free again, so the new item gets the number that the pending removal was made for.
  add(uploadTask("fail new"));
  ASSERT_TRUE(waitForStatus("0001", ZEUploadQueueItem::kFailed));
  // The old removal comes due now. If it went by number alone it would take the new item and its
  // file.
  advance(1.0);
  EXPECT_EQ(q->numberOfUploadItems(), 1);
  EXPECT_TRUE(itemFileExists("0001"));
}

TEST_F(UploadQueueTest, SignOutCancelsTheRunningUploadAndEmptiesTheQueue) {
  auto q = queue();
  add(uploadTask("held post"));
  add(uploadTask("waiting post"));
  ASSERT_TRUE(q->isUploading());
  ZAUtils_EventBus::dispatchEvent("notify_user_logout");
  // All of this holds as soon as the event returns; the queue does not wait for the running
  // request to end.
  EXPECT_FALSE(q->isUploading());
  EXPECT_EQ(q->numberOfUploadItems(), 0);
  // The whole folder goes, index included, because no other user has an item in it.
  EXPECT_FALSE(fs::exists(ZEUploadQueueItemsManager::uploadItemsDir()));
  EXPECT_EQ(ZETestUploadData::discarded(), (Strings{"held post", "waiting post"}));
  EXPECT_EQ(ZETestUploadData::discardedFor(), "10001");  // before the session was cleared
  EXPECT_FALSE(ZAConfigs::sharedInstance().uid());
  // The cancelled request tells nobody and nothing else is sent.
  EXPECT_TRUE(waitFor([] { return ZEEngine::sharedInstance().getAllRequest().empty(); }));
  base::RunLoop::main().runUntil([] { return false; }, 0.5);
  EXPECT_EQ(q->numberOfUploadItems(), 0);
  // Only the waiting item is ruled out: the held one had already been sent and may be in the log.
  for (const auto& r : uploadLog().calls()) EXPECT_NE(r.text, "waiting post");
}

TEST_F(UploadQueueTest, ATaskStoredAcrossASignOutIsDiscarded) {
  auto q = queue();
  bool done = false;
  std::optional<base::Error> error;
  // The task is stored away from the main thread and the completion comes back through the run
  // loop. As the loop does not turn before the next statement, reset() falls between the two.
  uploadTask("late")->addToUploadQueue([&](const std::optional<base::Error>& e, const std::string&) {
    done = true;
    error = e;
  });
  q->reset();  // before the stored task comes back to the main thread
  ASSERT_TRUE(waitFor([&] { return done; }));
  ASSERT_TRUE(error);
  // The caller is told of the discard through the error and is not left waiting for an answer.
  EXPECT_EQ(error->code, ZEUploadQueueItemsManager::kErrorDiscarded);
  EXPECT_EQ(q->numberOfUploadItems(), 0);
  // The file may have been written before the reset was noticed, so the discard has to cover it as
  // well.
  EXPECT_FALSE(itemFileExists("0001"));
}

// Loading deleted every item of an owner other than the signed-in user: a damaged
// preferences file, a lost session or another account cost every queued post.
TEST_F(UploadQueueTest, ItemsOfAnotherUserWaitForTheirOwner) {
  writeItem("0001", "theirs", "10002");
  writeItem("0002", "fail mine");
  writeIndex({"0001", "1", "0002", "0"});
  auto q = queue();
  ASSERT_EQ(q->numberOfUploadItems(), 1);  // never shown or counted for another user
  EXPECT_EQ(q->getUploadItem(0)->uploadQueueItemID(), "0002");
  // Held items are pairs of number and status, kept apart from the list the user sees but with
  // their status intact.
  EXPECT_EQ(q->heldItems(), (std::vector<std::pair<std::string, std::int32_t>>{{"0001", 1}}));
  EXPECT_TRUE(itemFileExists("0001"));
  // The held pair has moved behind the loaded one although it came first in the file.
  EXPECT_EQ(readIndex(), (Strings{"0002", "0", "0001", "1"}));

  // Signing out takes the leaving user's items only.
  ZAUtils_EventBus::dispatchEvent("notify_user_logout");
  EXPECT_FALSE(itemFileExists("0002"));
  // The folder has to stay this time, because the file and the index entry of the other user are
  // in it.
  EXPECT_TRUE(itemFileExists("0001"));
  EXPECT_EQ(readIndex(), (Strings{"0001", "1"}));
  base::RunLoop::main().runUntil([] { return false; }, 0.3);
  // A held item is not sent while its owner is signed out.
  EXPECT_EQ(uploadLog().count(), 0u);

  // Its owner signs in: the post joins the queue and goes out in that user's name.
  auto token = server_->database().issueToken(10002);
  // The new session is set before the event goes out, because the event names no user and the
  // queue can only go by the session it finds.
  ZAConfigs::sharedInstance().setupOAuthSuccesWithToken(token.token, token.secret, "10002");
  ZAUtils_EventBus::dispatchEvent("notify_user_login");
  ASSERT_TRUE(waitFor([] { return uploadLog().count() == 1; }));
  EXPECT_EQ(uploadLog().calls()[0].text, "theirs");
  EXPECT_EQ(uploadLog().calls()[0].uid, 10002);
  // Once taken over, the item must leave the held list, or it would be written to the index twice.
  EXPECT_TRUE(q->heldItems().empty());
}

TEST_F(UploadQueueTest, WithNobodySignedInEveryItemIsKept) {
  writeItem("0001", "mine");
  writeItem("0002", "legacy", "", false);
  writeItem("0003", "orphan");  // complete, but never made it into the index
  writeIndex({"0001", "0", "0002", "1"});
  // Three empty values leave the configuration without a signed-in user.
  ZAConfigs::sharedInstance().setupOAuthSuccesWithToken(std::nullopt, std::nullopt, std::nullopt);
  auto q = queue();
  EXPECT_EQ(q->numberOfUploadItems(), 0);
  // Even the item without an owner is held: with nobody signed in there is no one it could be
  // given to.
  EXPECT_EQ(q->heldItems().size(), 3u);
  for (const char* id : {"0001", "0002", "0003"}) EXPECT_TRUE(itemFileExists(id)) << id;
  // The orphan gets an index entry as waiting although it is only held, so its state is known from
  // now on.
  EXPECT_EQ(readIndex(), (Strings{"0001", "0", "0002", "1", "0003", "1"}));

  signIn();
  ZAUtils_EventBus::dispatchEvent("notify_user_login");
  // All three join, including the one without a recorded owner.
  EXPECT_EQ(q->numberOfUploadItems(), 3);
  ASSERT_TRUE(waitFor([] { return uploadLog().count() == 2; }));  // the failed one waits for a retry
  EXPECT_EQ(q->getUploadItemById("0001")->status(), ZEUploadQueueItem::kFailed);
}

// Damaged item files were deleted without a word.
TEST_F(UploadQueueTest, DamagedItemFilesAreMovedAsideAndLogged) {
  std::vector<std::string> log;
  // The sink writes into a local vector and is taken out again right after the queue has loaded.
  base::Log::setSink([&](base::Log::Level, std::string_view line) { log.emplace_back(line); });
  writeItem("0001", "whole");
  auto whole = base::FileUtil::readFile(ZEUploadQueueItemsManager::itemFilePath("0001"));
  ASSERT_TRUE(whole);
  fs::create_directories(ZEUploadQueueItemsManager::uploadItemsDir());
  // The first 90 bytes of a valid file stand for a write that was cut short.
  ASSERT_TRUE(
      base::FileUtil::writeAtomically(ZEUploadQueueItemsManager::itemFilePath("0002"), whole->substr(0, 90)));
  ASSERT_TRUE(base::FileUtil::writeAtomically(ZEUploadQueueItemsManager::itemFilePath("0003"),
                                              std::string("\x17\x9c random")));
  // A folder under an item's name cannot be read as a file, but it can be moved like one.
  fs::create_directory(ZEUploadQueueItemsManager::itemFilePath("0004"));
  // The link leads to a complete item, so reading through it would work and load the same post
  // twice.
  fs::create_symlink(ZEUploadQueueItemsManager::itemFilePath("0001"),
                     ZEUploadQueueItemsManager::itemFilePath("0005"));
  writeItem("0006", "state unknown");
  ASSERT_TRUE(base::FileUtil::writeAtomically(ZEUploadQueueItemsManager::itemFilePath("0007"),
                                              std::string("stray junk")));
  // 7 is no known status, so 0006 counts as damaged although its file is whole. 0007 is not listed
  // and is found only by looking through the folder.
  writeIndex({"0001", "0", "0002", "1", "0003", "1", "0004", "0", "0005", "0", "0006", "7"});

  auto q = queue();
  base::Log::setSink({});
  ASSERT_EQ(q->numberOfUploadItems(), 1);
  EXPECT_EQ(q->getUploadItem(0)->uploadQueueItemID(), "0001");
  EXPECT_EQ(filesIn(ZEUploadQueueItemsManager::damagedDir()),
            (Strings{"0002.dat", "0003.dat", "0004.dat", "0005.dat", "0006.dat", "0007.dat"}));
  // The link itself was moved; had it been followed, the file of 0001 would have gone with it.
  EXPECT_TRUE(fs::is_symlink(fs::path(ZEUploadQueueItemsManager::damagedDir()) / "0005.dat"));
  // The damaged content is kept byte for byte, so it can still be examined.
  EXPECT_EQ(base::FileUtil::readFile(fs::path(ZEUploadQueueItemsManager::damagedDir()) / "0002.dat"),
            whole->substr(0, 90));
  EXPECT_EQ(readIndex(), (Strings{"0001", "0"}));
  for (const char* id : {"0002", "0003", "0004", "0005", "0006", "0007"}) {
    bool logged = std::any_of(log.begin(), log.end(), [&](const std::string& l) {
      // Each moved file must be named in the log by its number.
      return l.find(std::string("item ") + id) != std::string::npos;
    });
    EXPECT_TRUE(logged) << id;
  }
  // The index itself, when damaged, goes the same way; the items are found again.
  ASSERT_TRUE(base::FileUtil::writeAtomically(ZEUploadQueueItemsManager::indexFilePath(),
                                              std::string("bplist00 junk")));
  // Without a usable index 0001 counts as a complete file that is not listed, which is how it gets
  // back into the queue.
  q = restart();
  EXPECT_EQ(q->numberOfUploadItems(), 1);
  EXPECT_TRUE(fs::exists(fs::path(ZEUploadQueueItemsManager::damagedDir()) / "uploaditems"));
}

TEST_F(UploadQueueTest, CountsAndLookupsAtTheEdges) {
  auto q = queue();
  add(uploadTask("fail loud"));
  // The "silent" argument marks an upload the user is not told about.
  add(uploadTask("fail quiet", {{"silent", "1"}}));
  ASSERT_TRUE(waitFor([&] { return q->numberOfFailedItems(false) == 2; }));
  // True leaves silent items out of the count, false counts them as well.
  EXPECT_EQ(q->numberOfFailedItems(true), 1);
  EXPECT_FALSE(q->getUploadItem(2));
  EXPECT_FALSE(q->getUploadItem(-1));
  // A position outside the list reads as failed instead of going wrong.
  EXPECT_EQ(q->getUploadItemState(2), ZEUploadQueueItemsManager::kStateFailed);
  EXPECT_FALSE(q->getUploadItemById("0003"));
  EXPECT_FALSE(q->getUploadItemInfo(nullptr));
  EXPECT_FALSE(q->getDetailInfo(nullptr));
  struct Case {
    std::int32_t status;
    int state;
  };
  // Display states are numbered differently from stored ones: waiting is 1 in the index but 3 on
  // display, uploading is 3 and 1. Unknown values such as 4 or -1 show as failed.
  for (auto c : {Case{0, 0}, Case{1, 3}, Case{2, 2}, Case{3, 1}, Case{4, 0}, Case{-1, 0}})
    EXPECT_EQ(ZEUploadQueueItemsManager::displayStateForStatus(c.status), c.state) << c.status;
  // Ids from files or callers never reach a path unless they are plain numbers.
  for (const char* bad : {"", "../x", "00a1", "0001.dat", "/etc"})
    EXPECT_FALSE(ZEUploadQueueItemsManager::isValidUploadId(bad)) << bad;
  // An id that is not a plain number is ignored before any path is made from it, so the index is
  // untouched.
  q->removeUploadItem("../uploaditems");
  EXPECT_TRUE(fs::exists(ZEUploadQueueItemsManager::indexFilePath()));
}

TEST_F(UploadQueueTest, SilentItemsShowNothingOnTheStatusBar) {
  auto q = queue();
  add(uploadTask("quiet", {{"silent", "1"}}));
  ASSERT_TRUE(waitForStatus("0001", ZEUploadQueueItem::kSucceeded));
  // The upload runs its full course, yet neither the progress text nor the success text appears.
  EXPECT_EQ(ui::StatusBarOverlay::shared().message(), "");
}

TEST(ZEUploadQueueItemDetailInfo, EqualityIgnoresTheIcon) {
  // Each call makes a new object with one run in it, so equality cannot come from comparing
  // addresses.
  auto make = [](std::string text, double time, bool silent) {
    auto i = std::make_shared<ZEUploadQueueItemDetailInfo>();
    i->setDescription(std::move(text));
    i->setUploadtime(time);
    i->setIsSilence(silent);
    i->addRun(1, "a");
    return i;
  };
  auto a = make("t", 1.5, false);
  EXPECT_TRUE(a->isEqual(*make("t", 1.5, false)));
  auto withIcon = make("t", 1.5, false);
  withIcon->setIconImage(gfx::Image::create(2, 2));
  EXPECT_TRUE(a->isEqual(*withIcon));
  EXPECT_FALSE(a->isEqual(*make("u", 1.5, false)));
  // Times are compared exactly, without tolerance; a difference of a ten-millionth of a second is
  // enough.
  EXPECT_FALSE(a->isEqual(*make("t", 1.5000001, false)));
  EXPECT_FALSE(a->isEqual(*make("t", 1.5, true)));
  auto otherRuns = make("t", 1.5, false);
  otherRuns->addRun(0, "b");
  EXPECT_FALSE(a->isEqual(*otherRuns));
  // An object of another type is unequal, and the comparison must check the type before it reads
  // any field.
  EXPECT_FALSE(a->isEqual(base::Object()));
  EXPECT_EQ(a->description(), "t");
}

TEST(ZEUploadQueueItem, ProgressIsStoredAndPassedOn) {
  struct Receiver : ZEUploadQueueItem::ProgressDelegate {
    void setProgress(float p) override { last = p; }
    // -1 lies outside the range of progress values, so it shows that nothing has been received
    // yet.
    float last = -1;
  };
  auto receiver = std::make_shared<Receiver>();
  ZEUploadQueueItem item("0001", nullptr, ZEUploadQueueItem::kWaiting);
  item.setProgress(0.25f);
  // Without a delegate the value is only stored.
  EXPECT_EQ(receiver->last, -1);
  item.setProgressDelegate(receiver);
  // 50 of 200 is 0.25, the value already stored. It still reaches the delegate, so an unchanged
  // value is not held back.
  item.setProgress(50, 200);
  EXPECT_FLOAT_EQ(item.progress(), 0.25f);
  EXPECT_FLOAT_EQ(receiver->last, 0.25f);
}

}  // namespace
