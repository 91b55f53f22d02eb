// One user's record list: pages by the count held, and the list's own patches
// announced under its own name.

#include "../core/EngineSandbox.h"
#include "detail/ZARecordGetList.h"

namespace {

using engine_test::kDemoUid;

// Notes each announced change as "category:id", which lets the test check both the name a patch is
// announced under and whose list it touched.
class Modifications : public ZEDataObserver {
 public:
  void requestDataModifyForTask(const std::shared_ptr<ZETask>& task) override {
    seen.push_back(task->dataCategory().text() + ":" + std::to_string(task->dataID()));
  }
  std::vector<std::string> seen;
};

class RecordListDataTest : public engine_test::EngineSandboxTest {
 protected:
  ZEBaseDataRef data() {
    return ZEDataManager::sharedInstance().getZEDataForCategory(ZARecordGetList::kCategory);
  }
  // Type 0 asks for the first page and type 1 for a further one. The wait ends when the engine has
  // no request left, so the stored list can be read right after it.
  bool load(std::int32_t type, std::int64_t fuid) {
    ZETask::createWithSender(nullptr, ZARecordGetList::kCategory, type, fuid)->addToEngine();
    return waitFor([] { return ZEEngine::sharedInstance().getAllRequest().empty(); });
  }
};

TEST_F(RecordListDataTest, PagesStartAtTheCountHeldAndPatchesAnnounceTheRecordList) {
  // The first argument is the count already held and goes into start unchanged.
  EXPECT_EQ(ZARecordGetList::innerPath(40, 10002),
            "/capi/rest.php?&method=Record.getList&start=40&fuid=10002");
  // The demo feed's records of one friend, all of them that user's records.
  ASSERT_TRUE(load(0, kDemoUid + 1));
  // This is a view of the stored list, not a snapshot: the patch made further down is read back
  // through it.
  ZEJson list = data()->objectListDataForID(kDemoUid + 1);
  ASSERT_GT(list.count(), 0u);
  for (std::size_t i = 0; i < list.count(); ++i) {
    EXPECT_EQ(list.getJsonForIndex(static_cast<int>(i)).getLongLongForKey("ntype"), 1018);
    EXPECT_EQ(list.getJsonForIndex(static_cast<int>(i)).getLongLongForKey("fuid"), kDemoUid + 1);
  }
  std::size_t first = list.count();
  ASSERT_TRUE(load(1, kDemoUid + 1));
  EXPECT_EQ(data()->objectListCountForID(kDemoUid + 1), static_cast<std::int32_t>(first));  // nothing more
  EXPECT_FALSE(data()->canGetMoreForID(kDemoUid + 1));

  auto seen = std::make_shared<Modifications>();
  ZEEngine::sharedInstance().addDataObserver(seen, ZARecordGetList::kCategory);
  std::string rid = list.getJsonForIndex(0).getStringForKey("rid");
  std::int64_t before = list.getJsonForIndex(0).getLongLongForKey("cnum");
  auto task = ZETask::createWithSender(nullptr, "ZAUploadCommentPost", 0, 0);
  task->argDict()->set("threadId", rid);
  task->argDict()->set("content", "@123(#Ann#) hi");
  // Stands in for a finished upload, so no comment reaches the server. The patch finds its record
  // through threadId, which must equal the record's rid.
  ZEEngine::sharedInstance().notifyRequestSuccessForTask(task);
  ASSERT_TRUE(waitFor([&] { return !seen->seen.empty(); }));
  // The task carries data id 0, yet the announcement names the owner of the list that changed.
  EXPECT_EQ(seen->seen.front(), "ZARecordGetList:" + std::to_string(kDemoUid + 1));
  EXPECT_EQ(list.getJsonForIndex(0).getLongLongForKey("cnum"), before + 1);
  EXPECT_EQ(list.getJsonForIndex(0).getJsonForKey("comments").getJsonForIndex(0).getStringForKey("abscont"),
            "@Ann hi");
  ZEEngine::sharedInstance().removeDataObserver(seen);
}

}  // namespace
