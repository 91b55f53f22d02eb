#pragma once

// The message centre's title bar: the three-segment tab bar with each tab's unread
// count as its badge, the tab the counts choose when none is asked for, and the
// button on the right, a refresh on the messages and notices tabs and a new chat on
// the chats tab.

#include <memory>

#include "frame/ZA3TabView.h"

class ZAMessageCenterViewController;

class MessageCenterHeader {
 public:
  explicit MessageCenterHeader(ZAMessageCenterViewController& screen) : screen_(screen) {}

  // A new tab bar on the first tab, telling the screen of tab changes.
  std::shared_ptr<ZA3TabView> makeTabs();
  // The tab with something unread, in the order of the tabs; `fallback` when none has.
  static int tabWithUnread(int current, int fallback);
  void updateBadges(ZA3TabView& tabs);
  void showButtonFor(int tab);

 private:
  ZAMessageCenterViewController& screen_;
};
