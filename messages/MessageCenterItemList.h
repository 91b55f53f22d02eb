#pragma once

// One of the message centre's two item tabs, messages or notices: a row per item
// of the list its category stores, then a load-more row that asks for the next page
// when it comes into sight; the notices list starts with its recent-visitors row.
// The rows' taps, buttons and avatars go to the centre's actions with the row's
// item (the stored item itself, so that marks written on it show in the list).

#include <memory>
#include <optional>

#include "core/ZEJson.h"
#include "frame/ZEGetMoreCell.h"
#include "frame/ZEPullRefreshTableView.h"
#include "messages/ZAMessageCenterTableViewCell.h"

class ZAMessageCenterViewController;

class MessageCenterItemList : public ui::TableViewDataSource,
                              public ZEPullRefreshTableViewDelegate,
                              public ZAMessageCenterTableViewCellDelegate,
                              public ZARecentVisitorsCellDelegate {
 public:
  // `state` is the centre's tab: 0 messages, 1 notices.
  MessageCenterItemList(ZAMessageCenterViewController& screen, int state);

  // The category of a tab's list; none for the chats tab.
  static const char* categoryOf(int state);
  // A tab's list as stored (never copied); an empty list for the chats tab.
  static ZEJson stored(int state);
  // The first row of a tab's list whose item equals `item`, or -1.
  static int rowOf(const ZEJson& item, int state);

  // A page was asked for, or its answer or failure came.
  void loadingMore(bool loading);
  // The first page or the next one was stored.
  void pageStored();
  void pageFailed();

  int numberOfRows(ui::TableView& table, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForHeader(ui::TableView&, int) override { return 0; }
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void tableViewNeedRefresh(ZEPullRefreshTableView& table) override;

  void zaMessageCenterTableViewCellActionType(ZAMessageCenterTableViewCell& cell, int actionType) override;
  void zaMessageCenterTableViewCellFriendLogoTouched(ZAMessageCenterTableViewCell& cell) override;
  void zaMessageCenterTableViewCellTouchUpUniview(ZAMessageCenterTableViewCell& cell, Uniview& view,
                                                  const base::Value& elementInfo,
                                                  const base::Value& subGroupId) override;
  void zaRecentVisitorsCellIndex(ZARecentVisitorsCell& cell, int index) override;
  void zaRecentVisitorsCellMoreButtonPressed(ZARecentVisitorsCell& cell) override;

 private:
  ZEJson list() const { return stored(state_); }
  bool isNotices() const;
  // The item of a cell's row, the stored one; none past the list's end.
  std::optional<ZEJson> itemOf(const ZAMessageCenterTableViewCell& cell) const;
  ZEGetMoreCell& getMoreCell();
  ui::TableViewCellRef visitorsCell(const ZEJson& item);

  ZAMessageCenterViewController& screen_;
  int state_;
  std::shared_ptr<ZEGetMoreCell> getMoreCell_;
  std::shared_ptr<ZARecentVisitorsCell> visitorsCell_;
};
