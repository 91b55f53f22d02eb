/*
 * Runs the shared engine against a local sandbox server and watches the results through a
 * recording observer. A small test category turns each task's arguments into a request, so a test
 * can choose path, queue and host per task. Tasks go in through addTask, the network work happens
 * elsewhere, and the events arrive while waitFor turns the main loop. The tests cover merging,
 * replacement, queue limits, error reporting, sign-out and cancellation. The engine outlives each
 * test, so observers and logout handlers are taken off again at the end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "EngineSandbox.h"
#include "core/ZAProjectData.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Json.h"

namespace {

using engine_test::EngineSandboxTest;
using engine_test::kDemoUid;
using engine_test::RecordingObserver;

// The friend list's inner path, which the sandbox answers.
constexpr const char* kFriendListPath =
    "/zeapi/friend/"
    "friendlist_ze.php?&uid=&n=5000&lg=1&vn=40&hidepy=1&hidestate=1&usecache=1&uniq=1345087169";

// A category whose request names its inner path, queue and host in the task's
// arguments, and which stores every accepted answer whole.
class TestEngineData : public ZAProjectData {
 public:
  // The same kind for each id, matching the dictionary merge in processJson.
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  // Builds the request from argDict. Missing arguments read as empty or 0, so a task without any
  // asks for the friend list on queue 0.
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override {
    ZEJson args = ZEJson::jsonWithObject(base::Value(task->argDict()));
    std::string path = args.getStringForKey("path");
    auto request = agentRequest(task, path.empty() ? kFriendListPath : path);
    request->setQueueType(args.getIntForKey("queue"));
    // A task with a url leaves the agent address behind: the api part and rurl are blanked and the
    // request aims at the given address. The tests use this for the 404 page and for a second
    // server.
    if (std::string url = args.getStringForKey("url"); !url.empty()) {
      request->setRequestApi("");
      request->setRequestUrl(url);
      request->requestParams()->set("rurl", "");
      request->requestParams()->set("third", "1");
    }
    return request;
  }
  // Merges the answer into the object stored under the task's data id. The result of the merge is
  // passed back as the verdict on the answer.
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override {
    return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
  }
};
// Tasks carry their category only as a name, so the class has to be registered for the engine to
// find it.
TAVELO_REGISTER_CLASS(TestEngineData);

// Creates a task and copies the extra arguments into its dictionary one by one. Kind 0 is a
// refresh and kind 1 a get-more in the tests below.
std::shared_ptr<ZETask> task(const char* category, std::int32_t kind, std::int64_t id,
                             std::initializer_list<base::Dictionary::Entry> args = {},
                             base::ObjectRef sender = nullptr) {
  auto t = ZETask::createWithSender(std::move(sender), category, kind, id);
  for (const auto& [k, v] : args) t->argDict()->set(k, v);
  return t;
}

TEST_F(EngineSandboxTest, DuplicateTasksShareOneRequest) {
  auto observer = std::make_shared<RecordingObserver>();
  auto& engine = ZEEngine::sharedInstance();
  engine.addDataObserver(observer, "TestEngineData");
  auto first = std::make_shared<base::Object>();
  auto second = std::make_shared<base::Object>();
  // The slow path keeps this request open long enough for the second task to find it and join.
  auto a = task("TestEngineData", 1, 1, {{"path", "/test/slow.php?"}, {"n", 1}}, first);
  auto b = task("TestEngineData", 1, 1, {{"path", "/test/slow.php?"}, {"n", "1"}},
                second);  // numbers become text before comparing
  ASSERT_TRUE(engine.addTask(a));
  ASSERT_TRUE(engine.addTask(b));
  EXPECT_EQ(engine.requestsOfQueue(0).size(), 1u);
  // The second task is folded into the first: the first one's sender set grows, and no second
  // request is queued.
  EXPECT_TRUE(a->senders()->contains(first.get()));
  EXPECT_TRUE(a->senders()->contains(second.get()));
  ASSERT_TRUE(waitFor([&] { return observer->count("success") == 1; }));
  // Drains the loop after the first success, so that a duplicate event would be counted by the
  // checks below.
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(observer->count("added"), 1u);
  EXPECT_EQ(observer->count("success"), 1u);

  // A different kind or different arguments is another request.
  ASSERT_TRUE(waitFor([&] { return engine.getAllRequest().empty(); }));
  // The earlier wait for an empty request list matters: a leftover request would spoil the count
  // of 2. These two tasks differ from the first in n and from each other only in kind.
  ASSERT_TRUE(engine.addTask(task("TestEngineData", 1, 1, {{"path", "/test/slow.php?"}, {"n", 2}})));
  ASSERT_TRUE(engine.addTask(task("TestEngineData", 2, 1, {{"path", "/test/slow.php?"}, {"n", 2}})));
  EXPECT_EQ(engine.requestsOfQueue(0).size(), 2u);
  // One success from the shared request and two from this pair.
  ASSERT_TRUE(waitFor([&] { return observer->count("success") == 3; }));
  engine.removeDataObserver(observer);
}

TEST_F(EngineSandboxTest, ARefreshReplacesOlderRequestsOfItsCategorySilently) {
  auto observer = std::make_shared<RecordingObserver>();
  auto& engine = ZEEngine::sharedInstance();
  engine.addDataObserver(observer, "TestEngineData");
  // A get-more is started first, so that the refresh on the next line has something older to
  // replace.
  ASSERT_TRUE(engine.addTask(task("TestEngineData", 1, 7, {{"path", "/test/slow.php?"}})));
  ASSERT_TRUE(engine.addTask(task("TestEngineData", 0, 7, {{"path", "/test/slow.php?"}})));
  ASSERT_TRUE(waitFor([&] { return observer->count("success") == 1; }));
  // Give a cancelled answer every chance to arrive: it never does.
  engine.waitForNetworkThread();
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(observer->count("success"), 1u);
  // Silent replacement means that the dropped task produces no failure event either.
  EXPECT_EQ(observer->count("failed"), 0u);
  EXPECT_EQ(observer->events().back().task->dataRequestType(), 0);

  // A get-more leaves a running refresh alone; a name read back from storage is
  // another category name object, so it replaces nothing either.
  auto stored = task("TestEngineData", 0, 8, {{"path", "/test/slow.php?"}});
  // Category names are matched by object, not by text, so this equal-looking name counts as a
  // different category. It is queued last on purpose: with the shared name, this refresh would
  // replace the get-more before it, and the count of 3 would fail.
  stored->setDataCategory(CategoryName::fresh("TestEngineData"));
  ASSERT_TRUE(engine.addTask(task("TestEngineData", 0, 7, {{"path", "/test/slow.php?"}})));
  ASSERT_TRUE(engine.addTask(task("TestEngineData", 1, 7, {{"path", "/test/slow.php?"}})));
  ASSERT_TRUE(engine.addTask(stored));
  EXPECT_EQ(engine.requestsOfQueue(0).size(), 3u);
  // The one success from the first half plus the three requests still alive.
  ASSERT_TRUE(waitFor([&] { return observer->count("success") == 4; }));
  engine.removeDataObserver(observer);
}

// Queues 6 tasks on each of 3 queues, 18 in all. Each has its own id and i argument, so that none
// is merged with another.
TEST_F(EngineSandboxTest, ThreeQueuesRunAtMostFourRequestsEach) {
  auto observer = std::make_shared<RecordingObserver>();
  auto& engine = ZEEngine::sharedInstance();
  engine.addDataObserver(observer, "TestEngineData");
  for (int queue = 0; queue < 3; ++queue)
    for (int i = 0; i < 6; ++i)
      ASSERT_TRUE(engine.addTask(
          task("TestEngineData", 1, i, {{"path", "/test/slow.php?"}, {"queue", queue}, {"i", i}})));
  for (int queue = 0; queue < 3; ++queue) {
    // The list holds waiting requests as well as running ones: all 6 are listed while at most 4
    // run.
    EXPECT_EQ(engine.requestsOfQueue(queue).size(), 6u);
    EXPECT_LE(engine.runningCountOfQueue(queue), 4u);
  }
  // The peak is sampled each time the wait checks its condition, so the limit is watched during
  // the whole run and not only at the start.
  std::size_t most = 0;
  ASSERT_TRUE(waitFor([&] {
    for (int queue = 0; queue < 3; ++queue) most = std::max(most, engine.runningCountOfQueue(queue));
    return observer->count("success") == 18;
  }));
  EXPECT_LE(most, 4u);
  EXPECT_EQ(observer->count("failed"), 0u);
  engine.removeDataObserver(observer);
}

TEST_F(EngineSandboxTest, RefusedAnswersBecomeErrorsForTheObservers) {
  auto observer = std::make_shared<RecordingObserver>();
  auto& engine = ZEEngine::sharedInstance();
  engine.addDataObserver(observer, "TestEngineData");
  int logouts = 0;
  ZEEngine::setLogoutHandler([&] { ++logouts; });

  // An inner call the server does not know: "1:..." gives code 1 with the text.
  ASSERT_TRUE(engine.addTask(task("TestEngineData", 0, 1, {{"path", "/no/such/call.php?"}})));
  ASSERT_TRUE(waitFor([&] { return observer->count("failed") == 1; }));
  // Copied out of the event list, because the variable is reused for the second failure.
  base::Error error = observer->events().back().error;
  EXPECT_EQ(error.domain, ZEEngine::kTaveloErrorDomain);
  EXPECT_EQ(error.code, 1);
  EXPECT_NE(error.userInfo->get("errorString").stringValue().find("invalid json return, the json is:\r\n"),
            std::string::npos);

  // A body that is not JSON (the server's plain 404 page).
  ASSERT_TRUE(engine.addTask(task("TestEngineData", 0, 2, {{"url", server_->baseUrl() + "/not-here.html"}})));
  ASSERT_TRUE(waitFor([&] { return observer->count("failed") == 2; }));
  error = observer->events().back().error;
  // A body that cannot be parsed has no server code to report, so it gets the HTTP result domain
  // and code 0 instead of the API's own domain.
  EXPECT_EQ(error.domain, ZEEngine::kHttpResultErrorDomain);
  EXPECT_EQ(error.code, 0);
  EXPECT_EQ(logouts, 0);
  // The handler refers to a local counter, so it must be cleared before the test returns.
  ZEEngine::setLogoutHandler({});
  engine.removeDataObserver(observer);
}

TEST_F(EngineSandboxTest, TokenErrorsFromTheApiHostSignTheUserOutBeforeObserversHear) {
  auto observer = std::make_shared<RecordingObserver>();
  auto& engine = ZEEngine::sharedInstance();
  engine.addDataObserver(observer, "TestEngineData");
  // Each logout records how many failures the observer had heard of by then. This one list shows
  // both the number of logouts and their order relative to the notifications.
  std::vector<std::size_t> failuresSeenAtLogout;
  ZEEngine::setLogoutHandler([&] { failuresSeenAtLogout.push_back(observer->count("failed")); });

  // The same unsigned call to another host answers 40101: not our session, no logout.
  sandbox::SandboxServer::Options options;
  options.consumers = {{"other", "other"}};
  sandbox::SandboxServer other(options);
  ASSERT_TRUE(other.start());
  ASSERT_TRUE(
      engine.addTask(task("TestEngineData", 0, 1, {{"url", other.baseUrl() + "/mobile/agent3.json"}})));
  ASSERT_TRUE(waitFor([&] { return observer->count("failed") == 1; }));
  EXPECT_EQ(observer->events().back().error.code, 40101)
      << observer->events().back().error.domain << " " << observer->events().back().error.message
      << observer->events().back().error.userInfo->get("errorString").stringValue();
  EXPECT_TRUE(failuresSeenAtLogout.empty());
  other.stop();

  // A session the server no longer knows.
  ZAConfigs::sharedInstance().setupOAuthSuccesWithToken("stale-token", "stale-secret", "10001");
  // Has no arguments, so it goes to the API host with the stale token and the default path.
  ASSERT_TRUE(engine.addTask(task("TestEngineData", 0, 2)));
  ASSERT_TRUE(waitFor([&] { return observer->count("failed") == 2; }));
  const base::Error error = observer->events().back().error;
  EXPECT_EQ(error.domain, ZEEngine::kTaveloErrorDomain);
  EXPECT_EQ(error.code, 40102);
  EXPECT_EQ(ZEJson::jsonWithObject(error.userInfo->get("errorJson")).getStringForKey("error"),
            "40102:令牌无效");
  ASSERT_EQ(failuresSeenAtLogout.size(), 1u);
  // The 1 is the failure from the other host. A 2 would mean that observers were told before the
  // sign-out.
  EXPECT_EQ(failuresSeenAtLogout[0], 1u);  // before the observers heard of this failure
  ZEEngine::setLogoutHandler({});
  engine.removeDataObserver(observer);
}

// Two senders share one request and the first also has one alone. Withdrawing the first leaves the
// shared request running, and cancelling the network then fails it.
TEST_F(EngineSandboxTest, CancellingTheQueuesFailsEveryRequestAndSendersCanWithdraw) {
  auto observer = std::make_shared<RecordingObserver>();
  auto& engine = ZEEngine::sharedInstance();
  engine.addDataObserver(observer, "TestEngineData");
  auto one = std::make_shared<base::Object>();
  auto two = std::make_shared<base::Object>();
  auto shared = task("TestEngineData", 1, 1, {{"path", "/test/slow.php?"}, {"k", "shared"}}, one);
  ASSERT_TRUE(engine.addTask(shared));
  ASSERT_TRUE(
      engine.addTask(task("TestEngineData", 1, 1, {{"path", "/test/slow.php?"}, {"k", "shared"}}, two)));
  ASSERT_TRUE(
      engine.addTask(task("TestEngineData", 1, 1, {{"path", "/test/slow.php?"}, {"k", "alone"}}, one)));
  // Senders are identified by address. Only a request whose last sender leaves is dropped.
  engine.cancelAllTaskBySender(one.get());
  // The shared request keeps its other sender; the one only `one` wanted is gone, silently.
  EXPECT_TRUE(waitFor([&] { return engine.requestsOfQueue(0).size() == 1; }));
  EXPECT_FALSE(shared->senders()->contains(one.get()));
  EXPECT_TRUE(shared->senders()->contains(two.get()));
  engine.cancelAllNetWork();
  ASSERT_TRUE(waitFor([&] { return observer->count("failed") == 1; }));
  // Lets late events arrive, so that a failure reported for the withdrawn request would raise the
  // count above 1.
  engine.waitForNetworkThread();
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(observer->count("failed"), 1u);
  EXPECT_EQ(observer->count("success"), 0u);
  // The event carries the task that opened the request, not the second one that was folded into
  // it.
  EXPECT_EQ(observer->events().back().task, shared);
  EXPECT_EQ(observer->events().back().error.domain, ZEEngine::kHttpResultErrorDomain);
  EXPECT_EQ(observer->events().back().error.code, 0);
  engine.removeDataObserver(observer);
}

TEST_F(EngineSandboxTest, TasksTheEngineCannotServeAreRefused) {
  auto& engine = ZEEngine::sharedInstance();
  EXPECT_FALSE(engine.addTask(nullptr));
  EXPECT_FALSE(engine.addTask(task("NoSuchCategory", 0, 1)));
  // A refused task must leave no request behind in a queue.
  EXPECT_TRUE(engine.getAllRequest().empty());
}

}  // namespace
