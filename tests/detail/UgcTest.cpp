// Deleting the user's own content: the patches of every stored list that can show
// the item, each run on its own, and the deletion's round trip to the sandbox.

#include <gtest/gtest.h>

#include "../core/EngineSandbox.h"
#include "core/ZAProjectData.h"
#include "core/ZEDataManager.h"
#include "core/ZEDataObserver.h"
#include "detail/Ugc.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Json.h"
#include "sandbox/RepasteRoutes.h"

namespace {

// Stand-ins for the lists of screens not built here (profile feed, album photos).
template <const char* Key>
class TestStoredList : public ZAProjectData {
 public:
  // Keeps these lists out of automatic caching.
  bool isAutoCache() const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  // Names the key under which the list sits in the stored dictionary: "news" for the feed,
  // "photos" for the album.
  std::optional<std::string> objectListKeyForID(std::int64_t) const override { return std::string(Key); }
};
// Named arrays are needed because a string literal cannot be a template argument.
constexpr char kNews[] = "news";
constexpr char kPhotos[] = "photos";
using TestProfileFeed = TestStoredList<kNews>;
using TestAlbumList = TestStoredList<kPhotos>;

}  // namespace

// Registered under the category names, by which the data manager finds the class for a category.
TAVELO_REGISTER_CLASS_NAMED(TestProfileFeed, "ZAProfileDynamicData");
TAVELO_REGISTER_CLASS_NAMED(TestAlbumList, "ZAAlbumPhotoListData");

namespace {

using engine_test::kDemoUid;
constexpr std::int64_t kOther = 20002;

class Announcements : public ZEDataObserver {
 public:
  // Notes category and id together, such as "DynamicData:10001", so a test can check both at once.
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override {
    seen.push_back(task->dataCategory().text() + ":" + std::to_string(task->dataID()));
  }
  std::vector<std::string> seen;
};

// Writes down the delegate calls in order. A deletion adds two entries, prepare and then the
// outcome, so the tests wait for 2, 4 and 6 entries to know that the first, second and third
// deletions have finished.
class Pages : public UgcDelegate {
 public:
  // Starts the overlay from within the call, so loading() is true as soon as deleteRecord returns.
  // The outcome methods below do not stop it; Ugc has to do that itself.
  void deleteRecordPrepare(std::int64_t rid, std::int64_t) override {
    calls.push_back("prepare record " + std::to_string(rid));
    Ugc::sharedInstance()->startLoading();
  }
  void deleteRecordFinished(std::int64_t rid, std::int64_t, bool ok) override {
    calls.push_back("record " + std::to_string(rid) + (ok ? " done" : " failed"));
  }
  void deleteRepastePrepare(std::int64_t urpid, std::int64_t) override {
    calls.push_back("prepare repaste " + std::to_string(urpid));
  }
  void deleteRepasteFinished(std::int64_t urpid, std::int64_t, bool ok) override {
    calls.push_back("repaste " + std::to_string(urpid) + (ok ? " done" : " failed"));
  }
  std::vector<std::string> calls;
};

class UgcTest : public engine_test::EngineSandboxTest {
 protected:
  // The shared object goes before the engine does, and with it the delegate and the failed
  // patches, which would otherwise carry over into the next test.
  void TearDown() override {
    Ugc::purgeSharedInstance();
    EngineSandboxTest::TearDown();
  }
  static ZEBaseDataRef data(const char* category) {
    return ZEDataManager::sharedInstance().getZEDataForCategory(category);
  }
  // Stores `list` as the category's list of the id.
  static void store(const char* category, std::int64_t id, const char* list) {
    auto d = data(category);
    ASSERT_TRUE(d) << category;
    auto root = d->getZEJsonObjectForID(id).json().dictionaryValue();
    // The category must have a list key, since the optional is dereferenced unchecked. The copy
    // made with true can be edited, which the patches need because they change the stored list in
    // place.
    root->set(*d->objectListKeyForID(id), base::Json::parse(list).value().deepCopy(true));
  }
  static std::string stored(const char* category, std::int64_t id) {
    // Reads the list through the same key that store() writes to. A list that cannot be written as
    // JSON gives an empty string, which matches none of the expected texts.
    return base::Json::write(data(category)->objectListDataForID(id).json()).value_or("");
  }
  // Used where no delegate call marks the end of a request, and to drain requests before a test
  // ends.
  bool idle() {
    return waitFor([] { return ZEEngine::sharedInstance().getAllRequest().empty(); });
  }
};

TEST_F(UgcTest, EachListPatchRemovesOnlyWhatItShould) {
  // One row of the table: store `before`, run `patch`, compare with `after`. `what` is printed
  // when a check fails, and `dataId` is both the id the list is stored under and the id expected
  // in the announcement.
  struct Case {
    const char* what;
    const char* category;
    std::int64_t dataId;
    const char* before;
    std::function<bool(Ugc&)> patch;
    const char* after;
  };
  const std::int64_t me = kDemoUid;
  // A call removes the first match and stops. In the first row the second item goes, although its
  // rid is a number and its fuid text, and the equal third item stays. The repaste row shows the
  // same: of two items with id 5 the first goes, even though its owner is 20002. In the photo rows
  // "3张" loses its digit when one photo goes, while "12张" is left as it is.
  const Case cases[] = {
      {"a record goes by rid and owner; another user's item with that id stays", "DynamicData", me,
       R"([{"rid":"7","fuid":20002},{"rid":7,"fuid":"10001"},{"rid":"7","fuid":10001}])",
       [&](Ugc& u) { return u.refreshDynamicDataRid(me, 7); },
       R"([{"rid":"7","fuid":20002},{"rid":"7","fuid":10001}])"},
      {"the record list: the same rule", "ZARecordGetList", me,
       R"([{"rid":7,"fuid":20002},{"rid":7,"fuid":10001}])",
       [&](Ugc& u) { return u.refreshRecordListRid(me, 7); }, R"([{"rid":7,"fuid":20002}])"},
      {"a diary or check-in goes by id", "DynamicData", me,
       R"([{"id":"9","fuid":10001},{"id":"8","fuid":10001}])",
       [&](Ugc& u) { return u.refreshDynamicDataWid(me, 9); }, R"([{"id":"8","fuid":10001}])"},
      {"a repaste leaves its group and the group stays", "DynamicData", me,
       R"([{"fuid":10001,"replist":[{"id":1},{"id":2},{"id":3}]}])",
       [&](Ugc& u) { return u.refreshDynamicDataUrpid(me, 2); },
       R"([{"fuid":10001,"replist":[{"id":1},{"id":3}]}])"},
      {"a group left empty goes; others' groups are not looked at", "DynamicData", me,
       R"([{"fuid":20002,"replist":[{"id":4}]},{"fuid":10001,"replist":[{"id":4}]}])",
       [&](Ugc& u) { return u.refreshDynamicDataUrpid(me, 4); }, R"([{"fuid":20002,"replist":[{"id":4}]}])"},
      {"a photo leaves its upload, whose one-digit count goes; other uploads stay as they are", "DynamicData",
       me,
       R"([{"intro":"上传了3张照片","imglist":[{"pid":5,"uid":10001},{"pid":6,"uid":10001}]},)"
       R"({"intro":"上传了2张照片","imglist":[{"pid":8,"uid":10001},{"pid":9,"uid":10001}]}])",
       [&](Ugc& u) { return u.refreshDynamicDataPid(me, 5); },
       R"([{"intro":"上传了照片","imglist":[{"pid":6,"uid":10001}]},)"
       R"({"intro":"上传了2张照片","imglist":[{"pid":8,"uid":10001},{"pid":9,"uid":10001}]}])"},
      {"a two-digit count stays; the only photo takes its item along", "ZAProfileDynamicData", me,
       R"([{"intro":"上传了12张照片","imglist":[{"pid":5,"uid":10001},{"pid":6,"uid":10001}]},)"
       R"({"imglist":[{"pid":7,"uid":10001}]}])",
       [&](Ugc& u) { return u.refreshProfileDynamicDataPid(me, 5) && u.refreshProfileDynamicDataPid(me, 7); },
       R"([{"intro":"上传了12张照片","imglist":[{"pid":6,"uid":10001}]}])"},
      {"the album list has no owner check and counts down only what it found", "ZAAlbumPhotoListData", 33,
       R"([{"pid":5},{"pid":6}])",
       [&](Ugc& u) {
         // The first call succeeds although the owner passed is not the user. The second looks for
         // photo 99, which is not there, and still returns true, so a patch with nothing to remove
         // counts as done.
         return u.refreshAlbumListPidAlbumId(kOther, 5, 33) && u.refreshAlbumListPidAlbumId(me, 99, 33);
       },
       R"([{"pid":6}])"},
      {"the repaste list has no owner check", "ZARepasteListData", me,
       R"([{"id":"5","fuid":20002},{"id":"5"}])", [&](Ugc& u) { return u.refreshRepasteListUrpid(me, 5); },
       R"([{"id":"5"}])"},
      {"nothing stored: nothing to do", "DynamicData", me, R"([])",
       [&](Ugc& u) { return u.refreshDynamicDataDid(me, 1); }, R"([])"},
  };
  auto announced = std::make_shared<Announcements>();
  // The observer is added for each category that occurs in the table, as announcements are
  // received per category.
  for (const char* c : {"DynamicData", "ZAProfileDynamicData", "ZAAlbumPhotoListData", "ZARepasteListData",
                        "ZARecordGetList"})
    ZEEngine::sharedInstance().addDataObserver(announced, c);
  for (const Case& c : cases) {
    // Replaces the list left by the previous row, so rows that share a category do not affect each
    // other.
    store(c.category, c.dataId, c.before);
    // store() sets the list and not the count beside it, so the total is set here by hand for the
    // check after the loop.
    if (std::string(c.category) == "ZAAlbumPhotoListData")
      data(c.category)->getZEJsonObjectForID(33).json().dictionaryValue()->set("total", 2);
    // Cleared after storing and just before the patch, so what is seen next belongs to this row.
    announced->seen.clear();
    EXPECT_TRUE(c.patch(*Ugc::sharedInstance())) << c.what;
    // Both sides are written by the same JSON writer, so spacing in the table does not matter,
    // while the difference between 7 and "7" still does.
    EXPECT_EQ(stored(c.category, c.dataId), base::Json::write(base::Json::parse(c.after).value()).value())
        << c.what;
    // Runs the work waiting on the main loop, so that an announcement posted there has arrived
    // before it is checked.
    base::RunLoop::main().runUntilIdle();
    // Every patch announces its list, found or not.
    EXPECT_FALSE(announced->seen.empty()) << c.what;
    // Rows that patch twice may announce twice, so the first entry is compared and the number is
    // left open.
    EXPECT_EQ(announced->seen.front(), std::string(c.category) + ":" + std::to_string(c.dataId)) << c.what;
  }
  // Photo 5 was found and takes one off, photo 99 was not and takes off nothing: 2 - 1 = 1.
  EXPECT_EQ(data("ZAAlbumPhotoListData")->getZEJsonObjectForID(33).getIntForKey("total"), 1);
  ZEEngine::sharedInstance().removeDataObserver(announced);
}

TEST_F(UgcTest, ADeletedRecordLeavesTheListsAndTheServer) {
  // An own record in the sandbox's feed and in the stored lists.
  const char* item = R"({"rid":"4242","fuid":10001,"ntype":1018,"ctime":1700000100})";
  // Counted before the item is added. The same number after the deletion means that the server
  // dropped the added item and no other.
  std::int64_t feedBefore = server_->database().feedCount(kDemoUid);
  ASSERT_TRUE(server_->database().addFeedItems({{0, kDemoUid, 1700000100, item}}));
  // The second record, rid 1, shows that the feed loses one item and not its whole list; the
  // profile feed holds just the deleted one and ends up empty.
  store("DynamicData", kDemoUid, (std::string("[") + item + R"(,{"rid":"1","fuid":10001}])").c_str());
  store("ZAProfileDynamicData", kDemoUid, (std::string("[") + item + "]").c_str());

  auto pages = std::make_shared<Pages>();
  auto ugc = Ugc::sharedInstance();
  ugc->setDelegate(pages);
  ugc->deleteRecord(4242, kDemoUid);
  // Checked without waiting: the prepare call comes from inside deleteRecord, before the answer.
  EXPECT_EQ(pages->calls, std::vector<std::string>{"prepare record 4242"});
  EXPECT_TRUE(ugc->loading());
  ASSERT_TRUE(waitFor([&] { return pages->calls.size() == 2; }));
  EXPECT_EQ(pages->calls.back(), "record 4242 done");
  // The delegate never stops the overlay, so this shows that Ugc ends it once the answer is in.
  EXPECT_FALSE(ugc->loading());
  EXPECT_EQ(stored("DynamicData", kDemoUid), R"([{"rid":"1","fuid":10001}])");
  EXPECT_EQ(stored("ZAProfileDynamicData", kDemoUid), "[]");
  EXPECT_TRUE(ugc->lastFailedPatches().empty());
  EXPECT_EQ(server_->database().feedCount(kDemoUid), feedBefore);

  // Refused by the server (not the user's own any more) and lost in transport: the
  // lists keep the item.
  store("DynamicData", kDemoUid, item);
  // The first deletion already took this record off the server, so the same request now comes back
  // refused.
  ugc->deleteRecord(4242, kDemoUid);
  ASSERT_TRUE(waitFor([&] { return pages->calls.size() == 4; }));
  EXPECT_EQ(pages->calls.back(), "record 4242 failed");
  server_->setFaults({0, 1});
  ugc->deleteRecord(1, kDemoUid);
  ASSERT_TRUE(waitFor([&] { return pages->calls.size() == 6; }));
  server_->setFaults({});
  EXPECT_EQ(pages->calls.back(), "record 1 failed");
  EXPECT_FALSE(ugc->loading());
  EXPECT_EQ(stored("DynamicData", kDemoUid), base::Json::write(base::Json::parse(item).value()).value());
  // Waits for the requests to drain before TearDown purges the shared object.
  ASSERT_TRUE(idle());
}

TEST_F(UgcTest, AListThatCannotBePatchedKeepsNoOtherFromIt) {
  // The feed's stored list cannot change; the profile feed's can.
  data("DynamicData")
      ->getZEJsonObjectForID(kDemoUid)
      .json()
      .dictionaryValue()
      ->set("news", base::Value(base::Array::make({base::Value(base::Dictionary::make(
                                    {{"fuid", kDemoUid}, {"replist", base::Array::make()}}))}))
                        .deepCopy(false));
  // The group holds just the repaste to be deleted, so the group goes with it and the list ends up
  // empty.
  store("ZAProfileDynamicData", kDemoUid, R"([{"fuid":10001,"replist":[{"id":5003}]}])");
  auto pages = std::make_shared<Pages>();
  auto ugc = Ugc::sharedInstance();
  ugc->setDelegate(pages);
  ugc->deleteRepaste(5003, kDemoUid);
  // A repaste deletion shows its overlay through the delegate too.
  EXPECT_EQ(pages->calls, std::vector<std::string>{"prepare repaste 5003"});
  ASSERT_TRUE(waitFor([&] { return pages->calls.size() == 2; }));
  // The outcome follows the server's answer and not the patches: it says done although one list
  // could not be changed. Which one is found in lastFailedPatches, by category.
  EXPECT_EQ(pages->calls.back(), "repaste 5003 done");
  EXPECT_EQ(stored("ZAProfileDynamicData", kDemoUid), "[]");
  EXPECT_EQ(ugc->lastFailedPatches(), std::vector<std::string>{"DynamicData"});

  // With no delegate the answer reaches nobody and no overlay stays.
  ugc->startLoading();
  // Dropping the delegate also ends the overlay, since no page is left to show it.
  ugc->setDelegate(nullptr);
  EXPECT_FALSE(ugc->loading());
  ugc->deleteRepaste(5008, kDemoUid);
  // Without a delegate there are no calls to wait for, so the test waits for the engine. The
  // request is still sent, and the count stays at the 2 entries from before.
  ASSERT_TRUE(idle());
  EXPECT_EQ(pages->calls.size(), 2u);
}

TEST_F(UgcTest, APageThatLetsGoUnhooksOnlyItself) {
  auto ugc = Ugc::sharedInstance();
  auto first = std::make_shared<Pages>();
  auto second = std::make_shared<Pages>();
  // Each handle ties a page to the shared object for as long as the handle lives. Taking the
  // second one makes `second` the delegate in place of `first`.
  auto firstDelegation = ugc->delegation(first);
  auto secondDelegation = ugc->delegation(second);
  ugc->startLoading();
  // The first page is no longer the delegate: the second keeps it and its overlay.
  firstDelegation.reset();
  EXPECT_EQ(ugc->delegate(), second);
  EXPECT_TRUE(ugc->loading());
  // This page is still the delegate, so letting go clears the delegate and ends the overlay, which
  // the first handle's reset did not do.
  secondDelegation.reset();
  EXPECT_FALSE(ugc->delegate());
  EXPECT_FALSE(ugc->loading());
}

}  // namespace
