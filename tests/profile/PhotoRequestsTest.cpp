// The photo page's two reading calls: ids sent whole whatever form they come in,
// and the answers kept for the observers, against the sandbox.

#include <gtest/gtest.h>

#include <set>

#include "../core/EngineSandbox.h"
#include "core/ZAConfigs.h"
#include "core/ZEDataManager.h"
#include "core/ZETask.h"
#include "profile/ZAPhotoDetail.h"
#include "sandbox/DemoWorld.h"
#include "sandbox/PhotoRoutes.h"

namespace {

// Checks the two requests that read a photo, first as address text and then as answers from the
// sandbox server. The first test never sends anything. The second sends both requests while an
// observer counts the outcomes, and the third signs in as one viewer after another to see which
// albums each may look into. Photo ids are not looked up but computed from the album's id with the
// sandbox's own constants, so they follow its seeding rule.
class PhotoRequestsTest : public engine_test::EngineSandboxTest {};

// Counts outcomes without looking at which task they belong to. One observer can so serve both
// categories, and the order in which the answers arrive does not matter.
class Observer : public base::Object, public ZEDataObserver {
 public:
  void requestSuccessForTask(const std::shared_ptr<ZETask>&) override { ++successes; }
  void requestFailedForTask(const std::shared_ptr<ZETask>&, const base::Error&) override { ++failures; }
  int successes = 0, failures = 0;
};

std::string rurl(const char* category, const base::Value& uid, const base::Value& pid) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  auto task = ZETask::createWithSender(nullptr, std::string_view(category));
  task->setArgDict(base::Dictionary::make({{"uid", uid}, {"pid", pid}}));
  auto request = data->getDataRequestForTask(task);
  // A refused request comes back as null and is turned into an empty string, so a caller can test
  // for refusal with a plain comparison.
  return request ? std::string(request->requestParams()->get("rurl").stringValue()) : std::string();
}

TEST_F(PhotoRequestsTest, IdsGoOutWholeFromNumbersAndText) {
  for (const char* category : {ZAPhotoDetail::kCategory, ZAPhotoGetPhotoInfo::kCategory}) {
    // Turning one side into a string makes this a comparison of text and not of two pointers.
    std::string method =
        category == std::string(ZAPhotoDetail::kCategory) ? "Photo.getPhotoDetail" : "Photo.getPhotoInfo";
    // 3000000017 is above 2147483647, the largest signed 32-bit number, so an id squeezed through
    // an int on the way would come out changed.
    std::string fromNumbers = rurl(category, base::Value(10007LL), base::Value(3000000017LL));
    EXPECT_EQ(fromNumbers, rurl(category, base::Value("10007"), base::Value("3000000017")));
    EXPECT_NE(fromNumbers.find("/capi/rest.php?&method=" + method + "&ouid=10007&pid=3000000017"),
              std::string::npos)
        << fromNumbers;
    // "3e9" could be read as a number, but it is not a plain id. No request may be made from it,
    // rather than one for photo 3 or 3000000000.
    EXPECT_EQ(rurl(category, base::Value("10007"), base::Value("3e9")), "");
  }
}

TEST_F(PhotoRequestsTest, AnswersAreKeptForTheObserversAndAHiddenPhotoFails) {
  auto observer = std::make_shared<Observer>();
  auto& engine = ZEEngine::sharedInstance();
  engine.addDataObserver(observer, ZAPhotoDetail::kCategory);
  engine.addDataObserver(observer, ZAPhotoGetPhotoInfo::kCategory);
  // The first photo of the peer's first album, and of its password album.
  std::int64_t open = 0, hidden = 0;
  for (const auto& a : server_->database().albumsOf(sandbox::DemoWorld::kPeerUid)) {
    // Each album owns a block of kPhotosPerAlbum ids, and the block's first id is its first photo.
    std::int64_t pid = sandbox::PhotoRoutes::kSeededPhotoBase + a.id * sandbox::PhotoRoutes::kPhotosPerAlbum;
    if (a.privacy == 0 && !open) open = pid;
    if (a.privacy == 2) hidden = pid;
  }
  // Zero doubles as "not found", so this stops the test if the seeded albums lack either kind.
  ASSERT_TRUE(open && hidden);
  // Only queues the task and returns at once; the caller has to wait on the observer's counts. The
  // photo id goes as text and the user's as a number, both of which the requests accept.
  auto send = [&](const char* category, std::int64_t pid) {
    auto task = ZETask::createWithSender(nullptr, std::string_view(category));
    task->setArgDict(base::Dictionary::make(
        {{"uid", static_cast<long long>(sandbox::DemoWorld::kPeerUid)}, {"pid", std::to_string(pid)}}));
    task->addToEngine();
  };
  // One like, which the photo's information counts.
  ASSERT_TRUE(server_->database().addLike(engine_test::kDemoUid, "praise", "1", std::to_string(open)));
  send(ZAPhotoDetail::kCategory, open);
  send(ZAPhotoGetPhotoInfo::kCategory, open);
  // Both answers must be in before either store is read; two successes can only be one for each
  // request.
  ASSERT_TRUE(waitFor([&] { return observer->successes == 2; }));
  auto detail = std::dynamic_pointer_cast<ZAPhotoDetail>(
      ZEDataManager::sharedInstance().getZEDataForCategory(ZAPhotoDetail::kCategory));
  EXPECT_TRUE(detail->success());
  ZEJson photo = ZEJson::jsonWithObject(detail->dictionary());
  EXPECT_EQ(photo.getLongLongForKey("pid"), open);
  EXPECT_EQ(photo.getJsonForKey("user").getLongLongForKey("uid"), sandbox::DemoWorld::kPeerUid);
  // The photo page reads the same from the store of the task's id.
  EXPECT_EQ(detail->getZEJsonObjectForID(0).getLongLongForKey("pid"), open);
  auto info = std::dynamic_pointer_cast<ZAPhotoGetPhotoInfo>(
      ZEDataManager::sharedInstance().getZEDataForCategory(ZAPhotoGetPhotoInfo::kCategory));
  // The count is exactly the one like added above, which had to be in the database before the
  // request went out.
  EXPECT_EQ(ZEJson::jsonWithObject(info->value()).getLongLongForKey("zan"), 1);

  // The password album's photo is asked for without a password, so the server refuses it.
  send(ZAPhotoDetail::kCategory, hidden);
  ASSERT_TRUE(waitFor([&] { return observer->failures == 1; }));
  // A failure leaves the last answer in place.
  EXPECT_EQ(ZEJson::jsonWithObject(detail->dictionary()).getLongLongForKey("pid"), open);
  // The engine is shared and outlives the test, so the observer is taken out again.
  engine.removeDataObserver(observer);
}

TEST_F(PhotoRequestsTest, APhotoIsSeenByWhoMaySeeItsAlbum) {
  auto& db = server_->database();
  const std::int64_t peer = sandbox::DemoWorld::kPeerUid;
  const std::int64_t stranger = db.userByAccount(sandbox::DemoWorld::kGuardedAccount)->uid;
  // The two tables of expected answers hold only if the demo user is a friend of the peer and the
  // other account is not.
  ASSERT_TRUE(db.areFriends(engine_test::kDemoUid, peer));
  ASSERT_FALSE(db.areFriends(stranger, peer));
  // Signs in as the viewer with a fresh token before sending, so the server judges that user. The
  // viewer stays signed in afterwards, which is why each check goes through here.
  auto seen = [&](std::int64_t viewer, std::int64_t pid) {
    auto token = db.issueToken(viewer);
    ZAConfigs::sharedInstance().setupOAuthSuccesWithToken(token.token, token.secret, std::to_string(viewer));
    auto task = ZETask::createWithSender(nullptr, std::string_view(ZAPhotoDetail::kCategory));
    task->setArgDict(
        base::Dictionary::make({{"uid", static_cast<long long>(peer)}, {"pid", std::to_string(pid)}}));
    return sendAndWait(task);
  };
  // privacy: 0 everybody, 1 friends, 2 with the password, 3 only the owner.
  const bool friendSees[] = {true, true, false, false}, strangerSees[] = {true, false, false, false};
  std::set<int> privacies;
  for (const auto& a : db.albumsOf(peer)) {
    // Takes one album for each privacy. The empty ones are skipped before their privacy is
    // recorded, so a later album with photos can still stand for that level.
    if (a.seededPhotos == 0 || !privacies.insert(a.privacy).second) continue;
    std::int64_t pid = sandbox::PhotoRoutes::kSeededPhotoBase + a.id * sandbox::PhotoRoutes::kPhotosPerAlbum;
    EXPECT_EQ(seen(engine_test::kDemoUid, pid), friendSees[a.privacy]) << a.title;
    EXPECT_EQ(seen(stranger, pid), strangerSees[a.privacy]) << a.title;
    // The owner sees the photo at each level, without a password even at level 2.
    EXPECT_TRUE(seen(peer, pid)) << a.title;
  }
  // Without this, a level missing from the seeded albums would pass unnoticed, as the loop would
  // simply never check it.
  EXPECT_EQ(privacies.size(), 4u);
}

}  // namespace
