#pragma once

// The message centre's chats tab: the conversations with something unread (single
// chats, then multi-person chats, then circles) under "未读聊天", then the friends
// online; a tap opens the chat. Pulling it down asks for the chat information and the
// online friends again.

#include <vector>

#include "core/ZEJson.h"
#include "frame/ZEPullRefreshTableView.h"
#include "friends/ZAFriendListTableViewCell.h"

class ZAMessageCenterViewController;

class MessageCenterChatList : public ui::TableViewDataSource,
                              public ZEPullRefreshTableViewDelegate,
                              public ZAFriendListTableViewCellDelegate {
 public:
  static constexpr const char* kFriendList = "ZAMyFriendListData";

  explicit MessageCenterChatList(ZAMessageCenterViewController& screen) : screen_(screen) {}

  // The friends online as stored (never copied).
  static ZEJson onlineFriends();
  struct Conversation {
    int chatType = 0;  // 0 single, 1 group, 2 circle
    ZEJson record;
  };
  // Conversations of the chat information: single chats, then group chats, then circles.
  static std::vector<Conversation> conversations();

  int numberOfSections(ui::TableView& table) override;
  int numberOfRows(ui::TableView& table, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return ZAFriendListTableViewCell::height(); }
  double heightForHeader(ui::TableView&, int) override { return 27; }
  ui::ViewRef viewForHeader(ui::TableView& table, int section) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void tableViewNeedRefresh(ZEPullRefreshTableView& table) override;

  void zaFriendListTableViewCellFriendLogoTouched(ZAFriendListTableViewCell& cell) override;

 private:
  ui::TableViewCellRef conversationCell(ui::TableView& table, const Conversation& talk);

  ZAMessageCenterViewController& screen_;
};
