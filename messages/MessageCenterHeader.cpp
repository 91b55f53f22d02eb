#include "messages/MessageCenterHeader.h"

#include <algorithm>

#include "core/ZANavigationButtonHelper.h"
#include "messages/ZAMessageCenterViewController.h"
#include "messages/ZANoticeManager.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/BundleImages.h"

namespace {

int count(int type) { return ZANoticeManager::sharedInstance()->numberOfMessageType(type); }

// The count behind each tab's badge.
constexpr int kTabCounts[] = {ZANoticeManager::kMessages, ZANoticeManager::kNotices, ZANoticeManager::kChat};

}  // namespace

std::shared_ptr<ZA3TabView> MessageCenterHeader::makeTabs() {
  auto tabs = std::make_shared<ZA3TabView>(gfx::Rect{0, 0, 197, 29});
  tabs->setDelegate(&screen_);
  tabs->setTab(0, "消息");
  tabs->setTab(1, "通知");
  tabs->setTab(2, "聊天");
  tabs->resetTabTo(0);
  return tabs;
}

int MessageCenterHeader::tabWithUnread(int current, int fallback) {
  for (int tab = 0; tab < ZA3TabView::kTabCount; ++tab)
    if (count(kTabCounts[tab]) >= 1) return current != tab ? tab : fallback;
  return fallback;
}

void MessageCenterHeader::updateBadges(ZA3TabView& tabs) {
  for (int tab = 0; tab < ZA3TabView::kTabCount; ++tab)
    tabs.setNewNum(static_cast<unsigned>(std::max(0, count(kTabCounts[tab]))), tab);
}

void MessageCenterHeader::showButtonFor(int tab) {
  if (tab == ZAMessageCenterViewController::kChats) {
    auto newChat = base::weakly(
        &screen_, [](ZAMessageCenterViewController& s) { s.replies().createNewChatButtonPressed(); });
    screen_.navigationItem()->setRightBarViewItem(ZANavigationButtonHelper::createNavView(
        ui::BundleImages::named("globle_chat_btn_top@2x.png"), {0, 3, 0, -3}, 2, &screen_, newChat));
    return;
  }
  auto refresh = base::weakly(&screen_, [](ZAMessageCenterViewController& s) {
    if (s.currentState() != ZAMessageCenterViewController::kChats) s.refreshList(s.currentState());
  });
  screen_.navigationItem()->setRightBarViewItem(ZANavigationButtonHelper::createNavView(
      ui::BundleImages::named("globle_refresh_btn_top@2x.png"), {}, 2, &screen_, refresh));
}
