#pragma once

// The conversation of one single chat (with a friend) or one group chat: the
// recent history as bubbles, the input bar, the messages that arrive while it is
// open (each marked read on the server), and the send state of every message the
// user sends. Opened by "ZAChatDetailViewController" with {"chatType": 0 single,
// else group; "json": the conversation record; "chatid": the server's chat id}.
//
// Pulling the list down loads the page before the oldest bubble shown; a message
// is shown once however often it comes (by its "cmid").

#include <memory>
#include <string>
#include <vector>

#include "core/ZEJson.h"
#include "messages/ZABubbleListScreen.h"
#include "messages/ZAMessageDetailObj.h"

class ZAChatDetailViewController : public ZABubbleListScreen {
 public:
  static constexpr double kTimeLineGap = 300;

  bool widgetWillShow(bool animated) override;
  void viewDidLoad() override;
  void widgetDidPop() override;

  // "{#系统消息 ...):" lines: the text after the first "):", without "#}"; a text
  // without "):" stays whole. `isSystem` (when given) tells whether it was one.
  static std::string convertChatString(const std::string& text, bool* isSystem);
  // Time lines: the first item and each one more than 300 s from the last shown.
  static void addTimeTags(std::vector<ZAMessageDetailObj>& list);

  int chatType() const { return chatType_; }
  bool isGroup() const { return chatType_ != 0; }
  // The conversation id: the group's "gid", or the friend's "otheruid".
  const std::string& conversationId() const { return conversationId_; }
  const std::vector<ZAMessageDetailObj>& chatListArray() const { return chatListArray_; }
  std::string title() const;
  // The friend's avatar of a single chat: the record's "logo120", else its "logo".
  std::string friendLogo() const;

  // Sends the text as the user's own message (what the input bar's commit does).
  void sendText(const std::string& text);
  // Loads the latest page (or, after the first, the page before the oldest bubble).
  void refreshRecentChatList(bool older = false);

  // The answers of the sends; the history pages go on to the list.
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;
  void commentInputViewCommitString(ZAUICommentInputView& bar, const std::string& text) override;
  void zaMessageDetailCellClickedFriendLogo(ZAMessageDetailCell& cell) override;
  void zaMessageDetailCellShouldRetrySend(ZAMessageDetailCell& cell) override;
  int numberOfRows(ui::TableView&, int section) override;
  void tableViewNeedRefresh(ZEPullRefreshTableView& table) override;

 protected:
  const ZAMessageDetailObj* bubbleAt(ui::IndexPath indexPath) override;
  std::vector<std::string> listCategories() const override;
  void listAnswered(std::size_t list, const std::shared_ptr<ZETask>& task) override;

 private:
  const char* historyCategory() const;
  void buildChatList(const std::shared_ptr<ZETask>& task);
  ZAMessageDetailObj convertSingle(const ZEJson& message) const;
  ZAMessageDetailObj convertGroup(const ZEJson& message) const;
  // Time, text, id and the rewrites, from a history message.
  static void fillFromHistory(ZAMessageDetailObj& item, const ZEJson& message);
  ZAMessageDetailObj ownBubble() const;
  void onNewChatArrived(const ZEJson& record);
  void appendBubble(ZAMessageDetailObj item);
  ZAMessageDetailObj* bubbleWithTempId(const base::Value& tempId);
  bool hasCmid(const std::string& cmid) const;

  int chatType_ = 0;
  ZEJson record_;
  std::string chatId_;
  std::string conversationId_;
  std::vector<ZAMessageDetailObj> chatListArray_;
  bool userRefresh_ = false;
};
