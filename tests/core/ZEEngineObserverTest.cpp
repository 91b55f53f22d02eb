/*
 * Exercises the engine's observer lists and its error decoding directly, without a server. The
 * first test registers observers under category names, drops its own reference to one of them, and
 * shows that a removal on the main thread clears out what nobody else holds. It then sends
 * notifications to the observers that are left. The second test feeds answer texts to the error
 * builder and checks the codes that count as token errors. The engine is a shared instance, so the
 * observer test unregisters what it added.
 */
#include <gtest/gtest.h>

#include <thread>

#include "EngineTestSupport.h"
#include "core/ZEEngine.h"

namespace {

using engine_test::RecordingObserver;

TEST(ZEEngineObserverTest, ObserversOnlyTheEngineKeepsAreSweptOnTheMainThread) {
  auto& engine = ZEEngine::sharedInstance();
  auto kept = std::make_shared<RecordingObserver>();
  auto forgotten = std::make_shared<RecordingObserver>();
  std::weak_ptr<RecordingObserver> watch = forgotten;
  engine.addDataObserver(kept, "SweepA");
  engine.addDataObserver(forgotten, "SweepA");
  engine.addDataObserver(forgotten, "SweepB");
  engine.addDataObserver(forgotten, "SweepB");  // no duplicates
  EXPECT_EQ(engine.observersOf("SweepB").size(), 1u);
  // From here the engine's lists hold the last references, which the weak pointer can reveal
  // without adding one of its own.
  forgotten.reset();

  // Off the main thread only the named observer goes.
  std::thread([&] { engine.removeDataObserver(kept); }).join();
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(engine.observersOf("SweepA").size(), 1u);

  engine.addDataObserver(kept, "SweepA");
  // Names no observer, yet on the main thread it still runs the sweep: the forgotten one goes from
  // both categories, while kept survives because the test holds it too.
  engine.removeDataObserver(nullptr);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(engine.observersOf("SweepA").size(), 1u);
  EXPECT_TRUE(engine.observersOf("SweepB").empty());

  // Deliveries walk a copy: an observer may remove itself while being told.
  class SelfRemoving : public ZEDataObserver {
   public:
    void requestSuccessForTask(const std::shared_ptr<ZETask>&) override {
      ++calls;
      ZEEngine::sharedInstance().removeDataObserver(self.lock(), "SweepA");
    }
    // Weak, because a strong pointer to itself would keep the object alive for good.
    std::weak_ptr<ZEDataObserver> self;
    int calls = 0;
  };
  auto selfRemoving = std::make_shared<SelfRemoving>();
  selfRemoving->self = selfRemoving;
  engine.addDataObserver(selfRemoving, "SweepA");
  engine.notifyRequestSuccessForTask(ZETask::createWithSender(nullptr, "SweepA"));
  engine.notifyRequestDataModify("SweepA", ZETask::createWithSender(nullptr, "SweepA"));
  EXPECT_EQ(kept->count("modify"), 1u);  // at once, on the calling thread
  // Success travels through the main run loop, so the loop has to turn before the count changes.
  ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return kept->count("success") == 1; }));
  EXPECT_EQ(selfRemoving->calls, 1);
  engine.removeDataObserver(kept);
}

// Decodes the number in front of the colon. "40101:token expired" gives 40101, a text without a
// colon is read whole, and a missing error or "oops:1" gives 0. Code 1 files its detail under
// errorString, the other cases under errorJson.
TEST(ZEEngineErrorTest, ErrorCodesComeFromTheTextBeforeTheColon) {
  struct Case {
    const char* answer;
    long long code;
    const char* infoKey;
  } cases[] = {
      {R"({"ret":0,"error":"40101:token expired"})", 40101, "errorJson"},
      {R"({"ret":0,"error":"1:bad call"})", 1, "errorString"},
      {R"({"ret":0,"error":"4001105"})", 4001105, "errorJson"},
      {R"({"ret":0})", 0, "errorJson"},
      {R"({"ret":0,"error":"oops:1"})", 0, "errorJson"},
  };
  for (const auto& c : cases) {
    auto error = ZEEngine::errorForAnswer(ZEJson::jsonWithJsonString(c.answer), c.answer, true, std::nullopt);
    EXPECT_EQ(error.domain, ZEEngine::kTaveloErrorDomain) << c.answer;
    EXPECT_EQ(error.code, c.code) << c.answer;
    EXPECT_TRUE(error.userInfo->contains(c.infoKey)) << c.answer;
    EXPECT_EQ(error.message.find("error"), std::string::npos) << "the answer stays out of the message";
  }
  for (long long code : {40051LL, 40101LL, 40102LL, 40103LL, 40109LL, 40110LL})
    EXPECT_TRUE(ZEEngine::isTokenErrorCode(code));
  // Close neighbours of the accepted codes, so that a widened range such as 40101 to 40110 would
  // fail here.
  for (long long code : {0LL, 1LL, 40100LL, 40104LL, 40108LL, 40111LL})
    EXPECT_FALSE(ZEEngine::isTokenErrorCode(code));
}

}  // namespace
