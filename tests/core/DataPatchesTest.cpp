// Patches of held data after the user's own change went through: they belong to the
// category that holds the data, run once per finished task however many screens
// hear of it, and run before those screens do, which then only redraw.

#include <gtest/gtest.h>

#include <thread>

#include "EngineTestSupport.h"
#include "core/ZEDataManager.h"
#include "platform/base/ClassRegistry.h"

namespace {

using engine_test::RecordingObserver;

constexpr const char* kUpload = "TestPatchUpload";
constexpr const char* kList = "TestPatchedList";

// A list per id that the uploads of kUpload add a row to ("id": the list), and a
// count that screens ask it to raise with the finished task (the older form).
class TestPatchedList : public ZEBaseData {
 public:
  void initializeCategory(const CategoryName& name) override {
    ZEBaseData::initializeCategory(name);
    patchOnSuccessOf(kUpload, &TestPatchedList::addRow);
  }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }

  void countUp(const std::shared_ptr<ZETask>& task, std::int64_t id) {
    patchOnce(
        task, "count", id,
        [&] {
          ZEJson held = getZEJsonObjectForID(id);
          held.setDataForKey(base::Value(held.getIntForKey("count") + 1), "count");
          return true;
        },
        Announce::Success);
  }
  std::vector<std::int64_t> addRow(const ZETask& task) {
    std::int64_t id = task.argDict()->get("id").intValue();
    ZEJson held = getZEJsonObjectForID(id);
    if (!held.json().isDictionary()) return {};
    auto rows = held.getObjectForKey("rows").arrayValue();
    if (!rows) held.setDataForKey(base::Value(rows = base::Array::make()), "rows");
    rows->push(task.argDict()->get("text"));
    return {id};
  }
};

// An open page: on the upload's success it asks for the count patch (as the pages
// of the Parts do) and notes what the list held at that moment.
class Page : public RecordingObserver {
 public:
  explicit Page(std::shared_ptr<TestPatchedList> list) : list_(std::move(list)) {}
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override {
    RecordingObserver::requestSuccessForTask(task);
    if (task->dataCategory().text() != kUpload) return;
    rowsSeen = list_->getZEJsonObjectForID(7).getJsonForKey("rows").count();
    list_->countUp(task, 7);
  }
  std::size_t rowsSeen = 0;

 private:
  std::shared_ptr<TestPatchedList> list_;
};

}  // namespace

TAVELO_REGISTER_CLASS_NAMED(TestPatchedList, "TestPatchedList");

namespace {

TEST(DataPatchesTest, TwoOpenPagesPatchTheListOnceAndBothRedraw) {
  engine_test::DataFolder folder;
  auto list =
      std::dynamic_pointer_cast<TestPatchedList>(ZEDataManager::sharedInstance().getZEDataForCategory(kList));
  ASSERT_TRUE(list);
  list->getZEJsonObjectForID(7);  // the page's list is held
  auto& engine = ZEEngine::sharedInstance();
  std::vector<std::shared_ptr<Page>> pages = {std::make_shared<Page>(list), std::make_shared<Page>(list)};
  for (const auto& page : pages) {
    engine.addDataObserver(page, kUpload);
    engine.addDataObserver(page, kList);
  }

  auto upload = ZETask::createWithSender(nullptr, kUpload, 0, 0);
  upload->setArgDict(base::Dictionary::make({{"id", 7}, {"text", "hi"}}));
  engine.notifyRequestSuccessForTask(upload);
  // The same finished task told again (a retry's late answer) changes nothing more.
  engine.notifyRequestSuccessForTask(upload);
  base::RunLoop::main().runUntilIdle();

  ZEJson held = list->getZEJsonObjectForID(7);
  EXPECT_EQ(held.getJsonForKey("rows").count(), 1u);
  EXPECT_EQ(held.getIntForKey("count"), 1);
  for (const auto& page : pages) {
    EXPECT_EQ(page->rowsSeen, 1u);  // patched before the page heard of the upload
    // One data-modify for the row and one success for the count: each page redraws on each.
    EXPECT_EQ(page->count("modify"), 1u);
    std::size_t listSuccesses = 0;
    for (const auto& e : page->events())
      listSuccesses += e.kind == "success" && e.task->dataCategory().text() == kList && e.task->dataID() == 7;
    EXPECT_EQ(listSuccesses, 1u);
  }

  // Another upload patches again; a list nobody holds is left alone.
  auto second = ZETask::createWithSender(nullptr, kUpload, 0, 0);
  second->setArgDict(base::Dictionary::make({{"id", 7}, {"text", "again"}}));
  engine.notifyRequestSuccessForTask(second);
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(held.getJsonForKey("rows").count(), 2u);
  EXPECT_EQ(held.getIntForKey("count"), 2);
  for (const auto& page : pages) engine.removeDataObserver(page);
  ZEDataManager::sharedInstance().clearAllMemory();
}

TEST(DataPatchesTest, APatchCalledOffTheMainThreadWaitsForIt) {
  engine_test::DataFolder folder;
  auto list =
      std::dynamic_pointer_cast<TestPatchedList>(ZEDataManager::sharedInstance().getZEDataForCategory(kList));
  ASSERT_TRUE(list);
  list->getZEJsonObjectForID(3);
  auto upload = ZETask::createWithSender(nullptr, kUpload, 0, 0);
  upload->setArgDict(base::Dictionary::make({{"id", 3}, {"text", "x"}}));
  std::thread([&] { list->applySuccessPatches(upload); }).join();
  EXPECT_EQ(list->getZEJsonObjectForID(3).getJsonForKey("rows").count(), 0u);
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(list->getZEJsonObjectForID(3).getJsonForKey("rows").count(), 1u);
  ZEDataManager::sharedInstance().clearAllMemory();
}

}  // namespace
