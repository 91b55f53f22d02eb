#pragma once

// The message centre's managers against the sandbox, in a window with a widget
// stack that the shell reports as its main one, on a manual clock. Banners are held
// in the tips queue (paused), so that a test counts what was posted.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ChatScreenFixture.h"
#include "frame/ZAPulledTips.h"
#include "messages/ZANoticeManager.h"
#include "platform/base/NotificationCenter.h"
#include "sandbox/MessageCenterRoutes.h"
#include "support/ScopedManualClock.h"

namespace chat_test {

class NoticeShell : public ChatTestShell {
 public:
  std::shared_ptr<ZENavigationController> mainNavigationController() const override { return stack; }
  int sidePanelState() const override { return state; }
  void setCoverPanelHidden(bool hidden, bool) override { coverHidden = hidden; }
  void pushMainWidget(const std::string& uuid, const base::Value& data) override {
    pushes.emplace_back(uuid, data);
  }
  void setMenuItemSelected(int row, int section) override { selected = {row, section}; }

  std::shared_ptr<ZENavigationController> stack;
  int state = 0;
  bool coverHidden = false;
  std::vector<std::pair<std::string, base::Value>> pushes;
  std::pair<int, int> selected{-1, -1};
};

class NoticeTest : public ChatScreenTest {
 protected:
  NoticeTest() { shell_ = noticeShell_; }
  void SetUp() override {
    ChatScreenTest::SetUp();
    noticeShell_->stack = stack_;
    ZAPulledTips::purgeSharedInstance();
    ZAPulledTips::sharedInstance()->pauseMessage();
    // The shared manager (the message centre's) hears no chat events here: each
    // test counts what its own manager does.
    ZAUtils_EventBus::removeEventListenerWithTarget(ZANoticeManager::sharedInstance().get());
    manager_ = ZANoticeManager::make();
    base::NotificationCenter::defaultCenter().addObserver(this, "NOTICE_MANAGER_NOTIFICATION",
                                                          [this](const base::Notification&) {
                                                            ++notified_;
                                                            if (!base::RunLoop::isMainThread())
                                                              offMain_ = true;
                                                          });
  }
  void TearDown() override {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    // The engine keeps its observers: this manager is let go here.
    ZEEngine::sharedInstance().removeDataObserver(manager_);
    manager_.reset();
    ZAPulledTips::purgeSharedInstance();
    ChatScreenTest::TearDown();
  }
  std::size_t banners() const { return ZAPulledTips::sharedInstance()->queuedCount(); }
  // Pushes a screen of the given registry id over the root.
  void topIs(const char* uuid) { ASSERT_TRUE(open<Widget>(uuid, {})); }

  testing_support::ScopedManualClock clock_{1'800'000'000.0};
  std::shared_ptr<NoticeShell> noticeShell_ = std::make_shared<NoticeShell>();
  std::shared_ptr<ZANoticeManager> manager_;
  int notified_ = 0;
  bool offMain_ = false;
};

}  // namespace chat_test
