/*
 * Sends friend list refreshes through the shared engine to the sandbox server and follows each
 * answer to the places it reaches: the global JSON hook, the data observers, the store in memory
 * and the file on disk. Tasks go in through addTask, and waitFor holds the test until the expected
 * callbacks have come. Each test takes its observers off again, since the engine is shared.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "../core/EngineSandbox.h"
#include "core/ZEJson.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Paths.h"
#include "sandbox/DemoWorld.h"

// The friend list's whole road through the engine against the sandbox.

namespace {

using engine_test::EngineSandboxTest;
using engine_test::kDemoUid;
using engine_test::RecordingObserver;

// The arguments are copied one by one into the task's own dictionary. No sender is needed here,
// because the tests listen as observers of the category.
std::shared_ptr<ZETask> task(const char* category, std::int32_t kind, std::int64_t id,
                             std::initializer_list<base::Dictionary::Entry> args = {},
                             base::ObjectRef sender = nullptr) {
  auto t = ZETask::createWithSender(std::move(sender), category, kind, id);
  for (const auto& [k, v] : args) t->argDict()->set(k, v);
  return t;
}

// The hook is called off the main thread while the test polls it, hence the atomic fields.
class Hook : public ZEGlobalJsonHook {
 public:
  void globalJsonHook(const ZEJson& json, const std::shared_ptr<ZETask>&) override {
    onMain = base::RunLoop::isMainThread();
    friends = static_cast<int>(json.getJsonForKey("friends").count());
    // Counted last, so a test that sees the call also sees the two values stored before it.
    calls++;
  }
  std::atomic<int> calls{0};
  // Starts at -1, and onMain at true, so neither expectation can pass unless the hook really ran.
  std::atomic<int> friends{-1};
  std::atomic<bool> onMain{true};
};

TEST_F(EngineSandboxTest, FriendListRefreshIsMergedCachedAndToldOnTheMainThread) {
  auto observer = std::make_shared<RecordingObserver>();
  auto& engine = ZEEngine::sharedInstance();
  engine.addDataObserver(observer, "ZAMyFriendListData");
  Hook hook;
  engine.addGlobalJsonHook(&hook);

  ASSERT_TRUE(engine.addTask(task("ZAMyFriendListData", 0, kDemoUid)));
  ASSERT_TRUE(waitFor([&] { return observer->count("success") == 1; }));
  // Waited for separately, since the hook runs on another thread than the observer.
  EXPECT_TRUE(waitFor([&] { return hook.calls == 1; }));
  // The engine was given a plain pointer to a local object, so it has to be taken back before the
  // test returns.
  engine.removeGlobalJsonHook(&hook);
  EXPECT_FALSE(hook.onMain);
  const auto demoFriends = sandbox::DemoWorld::friendsOfDemo().size();
  EXPECT_EQ(hook.friends, static_cast<int>(demoFriends));
  EXPECT_EQ(observer->count("added"), 1u);
  EXPECT_EQ(observer->count("failed"), 0u);
  for (const auto& e : observer->events()) EXPECT_TRUE(e.onMainThread) << e.kind;

  auto list = ZEDataManager::sharedInstance().getZEDataForCategory("ZAMyFriendListData");
  ZEJson friends = list->objectListDataForID(kDemoUid);
  ASSERT_EQ(friends.count(), demoFriends);
  EXPECT_EQ(friends.getJsonForIndex(0).getStringForKey("fname"), "张伟");
  EXPECT_EQ(list->getDataStatusForID(kDemoUid)->onlineStatus(), 1);

  // The file is looked for only after the data thread has been flushed, so that a pending write is
  // done.
  engine_test::flushDataThread();
  // The folder is the user's and the file name is the list's id; for one's own friend list both
  // are 10001.
  auto file = base::Paths::documentsDir() / "10001" / "ZAMyFriendListData" / "10001.dat";
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(ZEJson::jsonWithJsonString(*base::FileUtil::readFile(file)).getJsonForKey("friends").count(),
            demoFriends);
  engine.removeDataObserver(observer);
}

// The observer adds the next refresh while it hears of the last one: the answered
// request may still be listed in its queue then, and must not swallow the new task.
TEST_F(EngineSandboxTest, ARefreshAddedWhileTheLastAnswerIsToldIsAnswered) {
  // The overlap depends on timing, so one round proves little; many rounds give it many chances to
  // occur.
  constexpr int kRounds = 300;
  class Chain : public ZEDataObserver {
   public:
    void requestSuccessForTask(const std::shared_ptr<ZETask>&) override {
      // The test adds the first task and this line the other 299. The 300th answer adds none, so
      // the count stops at exactly kRounds.
      if (++answers < kRounds) ZEEngine::sharedInstance().addTask(task("ZAMyFriendListData", 0, kDemoUid));
    }
    int answers = 0;
  };
  auto chain = std::make_shared<Chain>();
  auto& engine = ZEEngine::sharedInstance();
  engine.addDataObserver(chain, "ZAMyFriendListData");
  ASSERT_TRUE(engine.addTask(task("ZAMyFriendListData", 0, kDemoUid)));
  // One swallowed task breaks the chain for good: the wait then runs to its limit of 60, and the
  // printed count tells how far it got.
  EXPECT_TRUE(waitFor([&] { return chain->answers == kRounds; }, 60)) << chain->answers;
  engine.removeDataObserver(chain);
}

}  // namespace
