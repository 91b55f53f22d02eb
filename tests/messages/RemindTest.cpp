/*
 * Feeds reminder lists to ZARemindManager and checks what its alerts do. A list arrives either
 * from the fake server through startCheckRemindTask or directly through processRemind, and each
 * accepted item becomes an alert. Dismissing an alert with a button index stands for the user's
 * tap; its effects are then read from the log, the count of opened addresses and the files on
 * disk. One file remembers dismissed kinds, the other keeps a forced update that checkMustBeUpdate
 * shows again.
 */
#include <gtest/gtest.h>

#include "NoticeFixture.h"
#include "core/ZALogService.h"
#include "messages/MessageCenterData.h"
#include "messages/ZARemindManager.h"
#include "platform/base/FileUtil.h"
#include "platform/base/PropertyList.h"
#include "platform/ui/Application.h"

// Server reminders: the alerts of each kind, their buttons, and the two files.

namespace {

using namespace chat_test;

base::Value button(const char* name, const char* action, const char* target = "") {
  return base::Dictionary::make({{"name", name}, {"action", action}, {"target", target}});
}

// The order of the buttons matters: a button's place in this list is the index the tests pass to
// dismissWithClickedButtonIndex.
base::Value reminder(const char* kind, std::initializer_list<base::Value> buttons,
                     const char* title = "提醒") {
  return base::Dictionary::make(
      {{"oprtype", kind}, {"title", title}, {"content", "内容"}, {"buttonlist", base::Array::make(buttons)}});
}

// Adds a fresh reminder manager and log service to the notice fixture, whose server, clock and
// screen stack the tests go on using.
class RemindTest : public NoticeTest {
 protected:
  void SetUp() override {
    NoticeTest::SetUp();
    // A new log instance for each test, since the tests compare the logged actions as a complete
    // list.
    ZALogService::resetSharedInstance();
    ZALogService::sharedInstance().startService();
    remind_ = ZARemindManager::make();
    ui::Application::shared().setURLHandler({});
  }
  // Takes down in the reverse order of SetUp: alerts and observer go while the manager still
  // exists, and the base fixture goes last.
  void TearDown() override {
    for (const auto& a : remind_->alerts()) a->removeFromSuperview();
    ZEEngine::sharedInstance().removeDataObserver(remind_);
    remind_.reset();
    ZALogService::sharedInstance().stopService();
    ZALogService::resetSharedInstance();
    NoticeTest::TearDown();
  }
  // The manager also holds alerts that are waiting to be shown, so alerts() alone does not tell
  // what the user sees.
  std::vector<std::string> visibleTitles() const {
    std::vector<std::string> out;
    for (const auto& a : remind_->alerts())
      if (a->isVisible()) out.push_back(a->title());
    return out;
  }
  // Returns the first match or null, so alerts that a test looks up need distinct titles.
  std::shared_ptr<ui::AlertView> alertTitled(const std::string& title) const {
    for (const auto& a : remind_->alerts())
      if (a->title() == title) return a;
    return nullptr;
  }
  // Keeps only the entries of one log type, in logged order, so that other logging does not
  // disturb the comparisons.
  static std::vector<std::string> logged() {
    std::vector<std::string> out;
    for (const auto& e : *ZALogService::sharedInstance().entries()) {
      ZEJson entry = ZEJson::jsonWithObject(e);
      if (entry.getStringForKey("logtype") == "121") out.push_back(entry.getStringForKey("action"));
    }
    return out;
  }
  // The application object is shared, so tests compare this count with one taken beforehand and
  // not with a fixed number.
  static std::size_t opened() { return ui::Application::shared().openedURLs().size(); }

  std::shared_ptr<ZARemindManager> remind_;
};

TEST_F(RemindTest, TheFetchedListShowsEachKindAndTheLaterKindAfter180Seconds) {
  auto items = base::Array::make({reminder("0", {button("以后", "cancel")}, "一"),
                                  reminder("2", {button("不了", "cancel")}, "二"),
                                  reminder("5", {button("好", "cancel")}, "三")});
  sandbox::MessageCenterRoutes::setReminders(*server_, kDemoUid, items);
  remind_->startCheckRemindTask();
  ASSERT_TRUE(waitFor([&] { return remind_->alerts().size() == 3; }));
  // All three alerts exist already, but the one of kind "2" stays hidden until its delay has
  // passed.
  EXPECT_EQ(visibleTitles(), (std::vector<std::string>{"一", "三"}));
  clock_->advance(180.1);
  ASSERT_TRUE(waitFor([&] { return visibleTitles().size() == 3; }));
  // Empties the server's list for this user so that no later fetch brings these items back.
  sandbox::MessageCenterRoutes::setReminders(*server_, kDemoUid, base::Array::make());
}

// The dismissal is remembered by kind, not by title: a new item of kind "0" with another title is
// dropped, while kind "2" still gets its alert.
TEST_F(RemindTest, ACancelDismissesTheKindForThisVersion) {
  remind_->processRemind(ZEJson::jsonWithObject(base::Array::make({reminder(
      "0", {button("以后", "cancel"), button("更新", "goto_link", "https://tavelo.test/app")}, "一")})));
  auto alert = alertTitled("一");
  ASSERT_TRUE(alert);
  alert->dismissWithClickedButtonIndex(0, false);
  auto dismissed = base::PropertyList::readArray(ZARemindManager::remindPath());
  ASSERT_TRUE(dismissed);
  EXPECT_EQ(dismissed->count(), 1u);
  EXPECT_EQ(logged(), (std::vector<std::string>{"upcancel"}));
  // The next list: no kind "0", kind "2" still.
  remind_->processRemind(ZEJson::jsonWithObject(
      base::Array::make({reminder("0", {button("以后", "cancel")}, "再一"), reminder("2", {}, "二")})));
  EXPECT_FALSE(alertTitled("再一"));
  EXPECT_TRUE(alertTitled("二"));
}

TEST_F(RemindTest, LinksOpenOnlyAsWebAddressesAndAlertsAlwaysHaveAButton) {
  remind_->processRemind(ZEJson::jsonWithObject(
      base::Array::make({reminder("0", {button("打开", "goto_link", "https://tavelo.test/app")}, "网页"),
                         reminder("0", {button("打开", "goto_link", "file:///etc/passwd")}, "文件"),
                         reminder("0", {}, "无按钮")})));
  const auto before = opened();
  alertTitled("网页")->dismissWithClickedButtonIndex(0, false);
  EXPECT_EQ(opened(), before + 1);
  alertTitled("文件")->dismissWithClickedButtonIndex(0, false);
  // The file address is not opened, so the count stays put, yet the tap is logged like the first
  // one.
  EXPECT_EQ(opened(), before + 1);
  EXPECT_EQ(logged(), (std::vector<std::string>{"upclick", "upclick"}));
  // An item without buttons gets one default button; without it the alert could not be closed.
  auto bare = alertTitled("无按钮");
  ASSERT_EQ(bare->numberOfButtons(), 1);
  EXPECT_EQ(bare->buttonTitleAtIndex(0), "确定");
  bare->dismissWithClickedButtonIndex(0, false);
  // Dismissed alerts leave the manager's list, and all three have been dismissed by now.
  EXPECT_TRUE(remind_->alerts().empty());
}

TEST_F(RemindTest, ATapActsOnTheItemItsAlertShows) {
  remind_->processRemind(
      ZEJson::jsonWithObject(base::Array::make({reminder("2", {button("不了", "cancel")}, "评分")})));
  // The store changes meanwhile: another item at the same index.
  ZEDataManager::sharedInstance()
      .getZEDataForCategory(ZARemindData::kCategory)
      ->getZEJsonObjectForID(kDemoUid)
      .setDataForKey(base::Array::make({reminder("0", {button("打开", "goto_link", "https://x.test")})}),
                     "data");
  const auto before = opened();
  alertTitled("评分")->dismissWithClickedButtonIndex(0, false);
  // The alert shows a kind "2" cancel, logged as "evacancel". Reading index 0 of the changed store
  // instead would find a link of kind "0" and open it.
  EXPECT_EQ(logged(), (std::vector<std::string>{"evacancel"}));
  EXPECT_EQ(opened(), before);
}

TEST_F(RemindTest, AForcedUpdateIsKeptOnceAndShownAtEveryStart) {
  EXPECT_FALSE(remind_->checkMustBeUpdate());
  remind_->processRemind(ZEJson::jsonWithObject(base::Array::make({reminder(
      "3", {button("更新", "goto_link", "https://tavelo.test/app"), button("关闭", "cancel")}, "必须")})));
  const auto path = ZARemindManager::mustUpdatePath();
  // The whole content is kept so that the later comparison notices any rewrite, not just a missing
  // file.
  auto written = base::FileUtil::readFile(path);
  ASSERT_TRUE(written);
  // A second one leaves the file as it is.
  remind_->processRemind(ZEJson::jsonWithObject(base::Array::make({reminder("3", {}, "另一个")})));
  EXPECT_EQ(base::FileUtil::readFile(path), written);
  // Closes the alerts of the two lists, so the next count covers only the stored update.
  for (const auto& a : remind_->alerts()) a->dismissWithClickedButtonIndex(1, false);

  // At start: the stored one, once however often asked while it shows.
  EXPECT_TRUE(remind_->checkMustBeUpdate());
  EXPECT_TRUE(remind_->checkMustBeUpdate());
  ASSERT_EQ(remind_->alerts().size(), 1u);
  auto stored = remind_->alerts()[0];
  EXPECT_EQ(stored->tag(), ZARemindManager::kStoredUpdateTag);
  EXPECT_EQ(stored->title(), "必须");
  const auto before = opened();
  stored->dismissWithClickedButtonIndex(1, false);
  EXPECT_EQ(opened(), before);
  // Closing the stored alert does not delete the file, so asking again brings the alert back.
  ASSERT_TRUE(remind_->checkMustBeUpdate());
  remind_->alerts()[0]->dismissWithClickedButtonIndex(0, false);
  EXPECT_EQ(opened(), before + 1);
  auto log = logged();
  EXPECT_EQ(std::count(log.begin(), log.end(), "forceclick"), 2);

  // A damaged file, or one of another kind, is ignored.
  ASSERT_TRUE(base::FileUtil::writeAtomically(path, "not a list"));
  // No alert is showing at this point, so the answer depends on the file alone.
  EXPECT_FALSE(remind_->checkMustBeUpdate());
  // This file is well formed and holds its item as JSON text under "item", but the kind is "0";
  // being readable is not enough.
  ASSERT_TRUE(base::PropertyList::writeFile(
      path, base::Dictionary::make({{"item", ZEJson::jsonWithObject(reminder("0", {})).toJsonString()}})));
  EXPECT_FALSE(remind_->checkMustBeUpdate());
}

}  // namespace
