/*
 * Drives topic taps in a list through the lookup that decides which page opens. A tap goes to the
 * list controller, which asks the sandbox server about the title, and the answer leads to either
 * the debate page or the topic page on the navigation stack. The controller needs its context and
 * current screen before the first tap, so SetUp pushes Root first. The push after an answer
 * depends on the manual clock, so opened() drains the requests before it moves the time and reads
 * the top page.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "core/EngineSandbox.h"
#include "detail/ZAPKIDInfoData.h"
#include "frame/ObjectListModelController.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZENavigationController.h"
#include "layout/Uniview.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Json.h"
#include "sandbox/ListRoutes.h"
#include "support/ScopedManualClock.h"

namespace {

class PlainScreen : public ZEBaseViewController {};
class TopicPage : public ZEBaseViewController {};

}  // namespace

TAVELO_REGISTER_CLASS_NAMED(PlainScreen, "TestPlainScreen");
TAVELO_REGISTER_CLASS_NAMED(TopicPage, "ZATopicFinalViewController");

namespace {

using base::Dictionary;

class TopicLookupTest : public engine_test::EngineSandboxTest {
 protected:
  void SetUp() override {
    EngineSandboxTest::SetUp();
    auto rows = base::Array::make();
    for (const char* id : {"Root", "ZAPKActivityController"})
      rows->push(Dictionary::make({{"uuid", id}, {"class", "TestPlainScreen"}}));
    rows->push(
        Dictionary::make({{"uuid", "ZATopicFinalViewController"}, {"class", "ZATopicFinalViewController"}}));
    ZENavigationController::setRegistryRows(rows);
    ASSERT_TRUE(stack_->pushWidget(nullptr, "Root", false));
    list_->setContext(stack_.get());
    list_->setCurrentController(stack_->currentWidget().get());
  }
  void TearDown() override {
    // list_ is a member and lives on until the fixture is destroyed, which is after the base
    // teardown, so its observer is taken off first.
    list_->removeDataObserver();
    EngineSandboxTest::TearDown();
  }
  void tapTopic(const char* title) {
    Uniview view;
    list_->touchUpUniview(
        view,
        Dictionary::make(
            {{"touch_type", 4}, {"touch_info", Dictionary::make({{"UINVIEW_TOPIC_TITLE", title}})}}),
        {});
  }
  // What the stack shows once the lookup has been answered and the push has run.
  std::string opened() {
    // The order counts: the requests drain, the loop handles the answer, half a second on the
    // manual clock lets the push go on, and the last run finishes it. The result is the page id, a
    // space and the page's data as JSON.
    waitFor([] { return ZEEngine::sharedInstance().getAllRequest().empty(); });
    base::RunLoop::main().runUntilIdle();
    clock_->advance(0.5);
    base::RunLoop::main().runUntilIdle();
    auto w = stack_->currentWidget();
    return w->uuid() + " " + base::Json::write(w->data()).value_or("");
  }

  testing_support::ScopedManualClock clock_;
  std::shared_ptr<ZENavigationController> stack_ =
      std::make_shared<ZENavigationController>(gfx::Rect(0, 0, 320, 460));
  std::shared_ptr<ObjectListModelController> list_ = ObjectListModelController::create();
};

TEST_F(TopicLookupTest, ATopicTitleTravelsWholeWhateverItHolds) {
  std::mutex mutex;
  std::vector<std::string> asked;
  // Keeps the topic as the server decoded it. The mutex is there because the route may run on
  // another thread than the test.
  server_->addInnerRoute(sandbox::ListRoutes::kTopicInfoMethod,
                         [&](const sandbox::InnerCall& call, sandbox::SandboxDatabase&) {
                           std::lock_guard lock(mutex);
                           asked.push_back(call.arg("topic"));
                           return base::Value(Dictionary::make({{"ret", 1}, {"data", Dictionary::make()}}));
                         });
  auto task = ZETask::createWithSender(list_, "ZAPKIDInfoData", 0, engine_test::kDemoUid);
  // The title holds characters that would end or split a query value if they were sent raw: "&",
  // "=", "#" and a space.
  task->argDict()->set("topic", "a&b=c#d 周末");
  ASSERT_TRUE(ZEEngine::sharedInstance().addTask(task));
  waitFor([] { return ZEEngine::sharedInstance().getAllRequest().empty(); });
  std::lock_guard lock(mutex);
  EXPECT_EQ(asked, std::vector<std::string>{"#a&b=c#d 周末#"});
  // The route above refers to this test's local mutex and vector, so the usual routes are
  // installed again before those go away.
  sandbox::ListRoutes::install(*server_);
}

TEST_F(TopicLookupTest, ListTopicTapsOpenTheDebateOrTheTopicPage) {
  // Nothing stands between the two marks, so there is no topic to ask about and no request may
  // start.
  tapTopic("##");
  base::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(ZEEngine::sharedInstance().getAllRequest().empty());

  tapTopic("#红蓝大战#");
  // The debate page gets the title without its "#" marks, together with the id from the answer;
  // the topic page further down gets it with the marks.
  EXPECT_EQ(opened(), R"(ZAPKActivityController {"topicid":"301","topic":"红蓝大战"})");
  auto stored = ZEDataManager::sharedInstance()
                    .getZEDataForCategory("ZAPKIDInfoData")
                    ->getZEJsonObjectForID(engine_test::kDemoUid);
  EXPECT_EQ(stored.getJsonForKey("data").getStringForKey("type"), "3");

  stack_->popWidget(stack_->currentWidget().get(), false);
  tapTopic("#周末#");
  EXPECT_EQ(opened(), R"(ZATopicFinalViewController {"UINVIEW_TOPIC_TITLE":"#周末#"})");

  // From the topic page itself a topic tap asks nothing.
  tapTopic("#红蓝大战#");
  base::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(ZEEngine::sharedInstance().getAllRequest().empty());

  // A failed lookup still opens the topic page.
  stack_->popWidget(stack_->currentWidget().get(), false);
  // The topic page was popped just before, because a tap made from it sends no lookup and this
  // failure would never happen.
  server_->setFaults({0, 1});
  tapTopic("#ab#");
  EXPECT_EQ(opened(), R"(ZATopicFinalViewController {"UINVIEW_TOPIC_TITLE":"#ab#"})");
  server_->setFaults({});
}

}  // namespace
