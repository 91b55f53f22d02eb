#include <gtest/gtest.h>

#include "NoticeFixture.h"
#include "account/ZASettingConfig.h"
#include "messages/ChatKeys.h"
#include "platform/gfx/PixelProbe.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"

// Unread counts: the poll, the answers every request brings, chat events, badges
// and banners.

namespace {

using namespace chat_test;

base::Value item(int type, long long total, const char* content = "有新消息", int mctypeBig = 3001) {
  auto data = base::Dictionary::make(
      {{"content", base::Array::make({base::Dictionary::make({{"t", "1"}, {"c", content}})})},
       {"user", base::Dictionary::make({{"flogo", ""}})}});
  if (mctypeBig) data->set("mctype_big", mctypeBig);
  if (!*content) data->set("content", base::Array::make());
  return base::Dictionary::make({{"type", type}, {"total", total}, {"data", data}});
}

ZEJson answer(const char* key, std::initializer_list<base::Value> items) {
  return ZEJson::jsonWithObject(base::Dictionary::make({{key, base::Array::make(items)}}));
}

// A chat record as the chat connection announces it.
base::Value chatRecord(const char* text, bool mine) {
  ZEJson msg = ZEJson::jsonWithObject(base::Dictionary::make({{"content", text}}));
  ZEJson ext = ZEJson::jsonWithObject(
      base::Dictionary::make({{"uid", std::to_string(kPeerUid)}, {"msg", msg.toJsonString()}}));
  return base::Dictionary::make(
      {{"_uid", std::to_string(kPeerUid)}, {"_ext", ext.toJsonString()}, {"_isme", mine}});
}

TEST_F(NoticeTest, ThePollAsksEvery180SecondsAndTheCountsFollowTheServer) {
  const int before = sandbox::MessageCenterRoutes::countPolls(*server_, kDemoUid);
  manager_->startNoticeLoopService();
  ASSERT_TRUE(waitFor([&] { return manager_->numberOfMessageType(ZANoticeManager::kMessages) > 0; }));
  EXPECT_EQ(sandbox::MessageCenterRoutes::countPolls(*server_, kDemoUid), before + 1);
  const int messages = manager_->numberOfMessageType(3001);
  EXPECT_EQ(manager_->numberOfMessageType(3002), sandbox::MessageCenterRoutes::kFriendRequests);
  EXPECT_EQ(manager_->numberOfMessageType(3005), sandbox::MessageCenterRoutes::kVisitors);
  // Visitors are not in the total, nor in the badge.
  EXPECT_EQ(manager_->numberOfMessageType(3006), messages + 3);
  EXPECT_EQ(ui::Application::shared().iconBadgeNumber(), messages + 3);
  // Two banners (messages and notices); the visitors item has no content.
  EXPECT_EQ(banners(), 2u);

  clock_->advance(179);
  base::RunLoop::main().runUntil([] { return false; }, 0.1);
  EXPECT_EQ(sandbox::MessageCenterRoutes::countPolls(*server_, kDemoUid), before + 1);
  const int notifiedBefore = notified_;
  clock_->advance(1.1);
  ASSERT_TRUE(
      waitFor([&] { return sandbox::MessageCenterRoutes::countPolls(*server_, kDemoUid) == before + 2; }));
  ASSERT_TRUE(waitFor([&] { return notified_ > notifiedBefore; }));  // the answer was read
  // The same counts again: the poll drops no banner.
  EXPECT_EQ(banners(), 2u);
  sandbox::MessageCenterRoutes::addReply(*server_, kDemoUid);
  clock_->advance(180);
  ASSERT_TRUE(waitFor([&] { return manager_->numberOfMessageType(3001) == messages + 1; }));
  // Only the changed count drops a banner again.
  EXPECT_EQ(banners(), 3u);

  // The message centre reads both lists and clears their counts: the server has them
  // read too, so the next poll drops no banner for what was already seen.
  for (const char* category : {"ZAMessageListData", "ZANoticeListData"})
    ASSERT_TRUE(sendAndWait(ZETask::createWithSender(nullptr, category, 0, kDemoUid))) << category;
  manager_->resetMessageNum();
  manager_->resetNoticeNum();
  const int notifiedAfterReading = notified_;
  clock_->advance(180);
  ASSERT_TRUE(
      waitFor([&] { return sandbox::MessageCenterRoutes::countPolls(*server_, kDemoUid) == before + 4; }));
  ASSERT_TRUE(waitFor([&] { return notified_ > notifiedAfterReading; }));
  EXPECT_EQ(manager_->numberOfMessageType(3001), 0);
  EXPECT_EQ(manager_->numberOfMessageType(3002), 0);
  EXPECT_EQ(banners(), 3u);

  // Signed out, the loop keeps going without asking.
  ZAConfigs::sharedInstance().clearLoginInfo();
  manager_->stopNoticeLoopService();
  manager_->checkNewMessage();
  clock_->advance(181);
  base::RunLoop::main().runUntil([] { return false; }, 0.2);
  EXPECT_EQ(sandbox::MessageCenterRoutes::countPolls(*server_, kDemoUid), before + 4);
}

TEST_F(NoticeTest, AnswersOfEveryRequestAreReadOnTheMainThreadInOrder) {
  manager_->startNoticeAlertPerRequest();
  // Any answer of the engine: the poll's category, sent by someone else.
  auto task = ZETask::createWithSender(nullptr, "ZANoticeData", 0, kDemoUid);
  task->addToEngine();
  ASSERT_TRUE(waitFor(
      [&] { return manager_->numberOfMessageType(3005) == sandbox::MessageCenterRoutes::kVisitors; }));
  EXPECT_GT(notified_, 0);
  EXPECT_FALSE(offMain_);
  EXPECT_EQ(ui::Application::shared().iconBadgeNumber(), manager_->numberOfMessageType(3006));
  manager_->stopNoticeAlertPerRequest();
}

TEST_F(NoticeTest, WhichArrayAndWhichCodesCount) {
  struct Case {
    const char* name;
    ZEJson json;
    int message, notice, team, visitors;
  };
  auto both = ZEJson::jsonWithObject(base::Dictionary::make(
      {{"notices", base::Array::make({item(3001, 4)})}, {"result", base::Array::make({item(3002, 9)})}}));
  auto scalarResult = ZEJson::jsonWithObject(base::Dictionary::make({{"result", "3"}}));
  const Case cases[] = {
      {"empty notices", answer("notices", {}), 0, 0, 0, 0},
      {"notices only, when both", both, 4, 0, 0, 0},
      {"3004 inside notices", answer("notices", {item(3004, 5), item(3005, 2)}), 0, 0, 0, 2},
      {"3004 inside result", answer("result", {item(3004, 5), item(3002, 1)}), 0, 1, 5, 0},
      {"a string under result", scalarResult, 0, 0, 0, 0},
      {"no type, no total",
       answer("result", {base::Dictionary::make({{"total", 3}}), base::Dictionary::make({{"type", 3001}})}),
       0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    manager_ = ZANoticeManager::make();
    const int notifiedBefore = notified_;
    manager_->processJson(c.json);
    EXPECT_EQ(manager_->numberOfMessageType(3001), c.message);
    EXPECT_EQ(manager_->numberOfMessageType(3002), c.notice);
    EXPECT_EQ(manager_->numberOfMessageType(3004), c.team);
    EXPECT_EQ(manager_->numberOfMessageType(3005), c.visitors);
    EXPECT_EQ(notified_, notifiedBefore + 1);
    EXPECT_EQ(ui::Application::shared().iconBadgeNumber(), c.message + c.notice + c.team);
  }
}

TEST_F(NoticeTest, BannersDropOncePerChangeAndNotOverTheMessageCentre) {
  // Nothing counted: no banner, whatever the content.
  manager_->processJson(answer("notices", {item(3005, 4)}));
  EXPECT_EQ(banners(), 0u);
  // The same answer twice: one banner per tested code; visitors with content each time.
  auto json = answer("notices", {item(3001, 2), item(3002, 1), item(3005, 4, "4人看过你")});
  manager_->processJson(json);
  EXPECT_EQ(banners(), 3u);
  manager_->processJson(json);
  EXPECT_EQ(banners(), 4u);
  // Empty content changes the count but shows nothing.
  manager_->processJson(answer("notices", {item(3001, 5, "")}));
  EXPECT_EQ(manager_->numberOfMessageType(3001), 5);
  EXPECT_EQ(banners(), 4u);
  // Over the message centre counts and badge move, banners do not.
  topIs("ZAMessageCenterViewController");
  manager_->processJson(answer("notices", {item(3001, 7)}));
  EXPECT_EQ(manager_->numberOfMessageType(3001), 7);
  EXPECT_EQ(ui::Application::shared().iconBadgeNumber(), 8);
  EXPECT_EQ(banners(), 4u);
}

TEST_F(NoticeTest, ChatEventsCountAndDropABannerOutsideTheChatScreens) {
  ZAChatDataManager::sharedInstance().reset();
  ZAUtils_EventBus::dispatchEvent(chat_keys::kNewChatArrive, chatRecord("在吗？", false));
  EXPECT_EQ(banners(), 1u);
  // Own messages, the init answer (no record) and records without text drop nothing.
  ZAUtils_EventBus::dispatchEvent(chat_keys::kNewChatArrive, chatRecord("我在", true));
  ZAUtils_EventBus::dispatchEvent(chat_keys::kNewChatArrive);
  ZAUtils_EventBus::dispatchEvent(chat_keys::kNewChatArrive, chatRecord("", false));
  EXPECT_EQ(banners(), 1u);
  for (const char* screen : {"ZAChatDetailViewController", "ZAMessageDetailViewController"}) {
    SCOPED_TRACE(screen);
    topIs(screen);
    const int notifiedBefore = notified_;
    ZAUtils_EventBus::dispatchEvent(chat_keys::kNewChatArrive, chatRecord("在吗？", false));
    EXPECT_EQ(notified_, notifiedBefore + 1);
    EXPECT_EQ(banners(), 1u);
    stack_->popWidget(stack_->currentWidget().get(), false);
    base::RunLoop::main().runUntilIdle();
  }
}

TEST_F(NoticeTest, LogoutClearsEveryCountTheChatCountIncluded) {
  manager_->processJson(answer("result", {item(3001, 2), item(3004, 1), item(3005, 6)}));
  ZAChatDataManager::sharedInstance().reset();
  manager_->resetAllNum();
  EXPECT_EQ(manager_->numberOfMessageType(3006), 0);
  EXPECT_EQ(manager_->numberOfMessageType(30020), 0);
  EXPECT_EQ(manager_->numberOfMessageType(3005), 6);
  EXPECT_EQ(ui::Application::shared().iconBadgeNumber(), 0);
  // The one reset of a tab clears its copy too: the same count drops a banner again.
  manager_->processJson(answer("notices", {item(3002, 2)}));
  manager_->resetNoticeNum();
  const auto before = banners();
  manager_->processJson(answer("notices", {item(3002, 2)}));
  EXPECT_EQ(banners(), before + 1);
}

// The banner's tap button, found in a built banner.
std::shared_ptr<ui::Button> tapArea(const ui::ViewRef& banner) {
  for (const auto& v : banner->subviews())
    if (auto b = std::dynamic_pointer_cast<ui::Button>(v)) return b;
  return nullptr;
}

std::string countText(const ui::ViewRef& banner) {
  for (const auto& v : banner->subviews())
    if (auto l = std::dynamic_pointer_cast<ui::Label>(v)) return l->text();
  return {};
}

TEST_F(NoticeTest, BannersOpenTheMessageCentreOnTheirTab) {
  manager_->processJson(answer("notices", {item(3001, 2)}));
  struct Case {
    const char* name;
    base::Value argDic;
    int tag;
    long long tab;
  };
  const Case cases[] = {
      {"a notice", item(3002, 0, "x", 3002), 3002, 1},
      {"no mctype_big", item(3001, 2, "x", 0), 0, 0},
      {"a chat record", chatRecord("在吗？", false), 3003, 2},
      {"a group message",
       base::Dictionary::make(
           {{"type", 3004}, {"total", 1}, {"data", base::Dictionary::make({{"content", "小组有新话题"}})}}),
       3001, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZAPulledTipsEvent event;
    event.customInfo->set("argDic", c.argDic);
    event.customInfo->set("argIndex", 0);
    auto banner = manager_->buildBanner(event);
    EXPECT_EQ(banner->frame(), gfx::Rect(0, 0, 320, 38));
    auto button = tapArea(banner);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->tag(), c.tag);
    // The count shown: the total, at least 1 for notices and chats.
    EXPECT_EQ(countText(banner), "2");
    noticeShell_->pushes.clear();
    button->sendActionsForControlEvents(ui::kTouchUpInside);
    ASSERT_EQ(noticeShell_->pushes.size(), 1u);
    EXPECT_EQ(noticeShell_->pushes[0].first, "ZAMessageCenterViewController");
    EXPECT_EQ(noticeShell_->pushes[0].second.dictionaryValue()->get("TabChange").intValue(), c.tab);
    EXPECT_EQ(noticeShell_->selected, std::make_pair(5, 0));
  }
  // Empty content leaves the banner bare.
  ZAPulledTipsEvent bare;
  bare.customInfo->set("argDic", chatRecord("", false));
  EXPECT_FALSE(tapArea(manager_->buildBanner(bare)));

  // Over the message centre a tap only dismisses, unless the cover panel is open.
  topIs("ZAMessageCenterViewController");
  ZAPulledTipsEvent event;
  event.customInfo->set("argDic", item(3002, 1, "x", 3002));
  auto button = tapArea(manager_->buildBanner(event));
  noticeShell_->pushes.clear();
  button->sendActionsForControlEvents(ui::kTouchUpInside);
  EXPECT_TRUE(noticeShell_->pushes.empty());
  noticeShell_->state = ZEFrameShell::kStateCoverOpen;
  button->sendActionsForControlEvents(ui::kTouchUpInside);
  EXPECT_TRUE(noticeShell_->coverHidden);
  EXPECT_EQ(noticeShell_->pushes.size(), 1u);
}

TEST_F(NoticeTest, ABannerShowsUnderTheTitleBarUntilATouchAndItsTapIsItsOwn) {
  root_->view()->setBackgroundColor(gfx::Color::white());
  auto tips = ZAPulledTips::sharedInstance();
  auto settle = [&](double seconds) {
    clock_->advance(seconds);
    base::RunLoop::main().runUntilIdle();
  };
  manager_->processJson(answer("notices", {item(3001, 2, "张伟 回复了你的记录")}));
  tips->continueMessage();
  settle(0);
  settle(0.5);
  auto banner = tips->currentTipView();
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->superview(), stack_.get());
  EXPECT_EQ(banner->frame(), gfx::Rect(0, 44, 320, 38));
  // It stays until touched: no delay takes it away.
  settle(30);
  ASSERT_EQ(tips->currentTipView(), banner);

  // Drawn: a dark band under the bar with the count's red badge and the white text.
  const gfx::Rect band = banner->convertRectTo(banner->bounds(), window_.get());
  const gfx::Image shot = ui::Renderer::renderToImage(*window_, 1);
  using testing_support::inkPixels;
  using testing_support::pixelsNear;
  const int bandPixels = static_cast<int>(band.width() * band.height());
  EXPECT_GT(pixelsNear(shot, band, gfx::Color::hex(0x3E3C3B), 26), bandPixels / 2);
  const gfx::Rect text{band.x() + 85, band.y() + 9, 230, 20};
  EXPECT_GT(pixelsNear(shot, text, gfx::Color::white(), 30), 40);
  EXPECT_GT(inkPixels(shot, {band.x() + 15, band.y() + 9, 19, 19}), 40);
  // Below it the screen is untouched.
  EXPECT_EQ(pixelsNear(shot, {0, band.maxY() + 2, 320, 40}, gfx::Color::white(), 2), 320 * 40);

  // A touch elsewhere only takes it away.
  window_->tap({160, 300});
  settle(0.5);
  EXPECT_EQ(tips->currentTipView(), nullptr);
  EXPECT_TRUE(noticeShell_->pushes.empty());
  // A tap on the banner opens the message centre on its tab.
  manager_->processJson(answer("notices", {item(3001, 3, "李娜 回复了你的记录")}));
  settle(0);
  settle(0.5);
  ASSERT_TRUE(tips->currentTipView());
  window_->tapView(*tips->currentTipView());
  ASSERT_EQ(noticeShell_->pushes.size(), 1u);
  EXPECT_EQ(noticeShell_->pushes[0].first, "ZAMessageCenterViewController");
  settle(0.5);
  EXPECT_EQ(tips->currentTipView(), nullptr);
}

TEST(NoticeVibration, TheHourWindowIncludesItsStartAndNotItsEnd) {
  auto& settings = ZASettingConfig::sharedInstance();
  settings.setSettingIsShakeMode(true);
  settings.setSettingPushStartTime(8);
  settings.setSettingPushEndTime(22);
  EXPECT_TRUE(ZANoticeManager::vibratesAtHour(8));
  EXPECT_TRUE(ZANoticeManager::vibratesAtHour(21));
  EXPECT_FALSE(ZANoticeManager::vibratesAtHour(22));
  EXPECT_FALSE(ZANoticeManager::vibratesAtHour(7));
  settings.setSettingIsShakeMode(false);
  EXPECT_FALSE(ZANoticeManager::vibratesAtHour(12));
  ZASettingConfig::purgeSharedInstance();
}

}  // namespace
