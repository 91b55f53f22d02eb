#pragma once

// "聊天信息": the members of one conversation as a panel of avatars with an add
// button, and three actions: invite friends (a single chat becomes a new multi-person
// chat), clear the stored history, quit (and, for a multi-person chat, leave it on
// the server). Opened by "ZAChatSettingViewController" with {"uid": the friend's or
// the group's id, "isgroup": boolean}.

#include <memory>
#include <string>
#include <vector>

#include "core/ZEJson.h"
#include "frame/ZAScrollPanel.h"
#include "frame/ZEBaseViewController.h"
#include "layout/ZAFriendSelectPresenting.h"
#include "messages/ZAChatDBDataGroupInfo.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"

class ZAChatSettingViewController : public ZEBaseViewController,
                                    public ZAScrollPanelDataSource,
                                    public ZAScrollPanelDelegate,
                                    public ZAFriendSelectDelegate,
                                    public ui::ActionSheetDelegate {
 public:
  static constexpr int kClearSheet = 1000;
  static constexpr int kQuitSheet = 1001;
  static constexpr std::size_t kMaxInvited = 99;

  ZAChatSettingViewController() = default;
  ~ZAChatSettingViewController() override;

  ui::ViewRef loadView() override;
  void viewDidLoad() override;

  const std::vector<ZEJson>& arrOfChatPerson() const { return arrOfChatPerson_; }
  const std::string& uid() const { return uid_; }
  bool isgrouped() const { return isgrouped_; }
  ui::Button& buttonOfAdd() { return *buttonOfAdd_; }
  ui::Button& buttonOfClearChatHistroy() { return *buttonOfClearChatHistroy_; }
  ui::Button& buttonOfExitChat() { return *buttonOfExitChat_; }
  ZAScrollPanel& scrollplaneOfFriendList() { return *scrollplaneOfFriendList_; }
  ui::View& viewOfBottom() { return *viewOfBottom_; }
  const std::shared_ptr<ui::ActionSheet>& actionSheet() const { return sheet_; }

  void loadGroupChatPerson(const std::optional<ZAChatDBDataGroupInfo>& info);
  void toInviteUser();
  void toClearHistory();
  void toExitGroupChat();

  // ZAFriendSelectDelegate.
  void zaFriendSelectDidSelected(ui::ViewController& picker, const base::ArrayRef& result) override;
  // ui::ActionSheetDelegate.
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
  // The member panel.
  int numberOfItemInScrollPanel(ZAScrollPanel& panel) override;
  ui::ViewRef scrollPanelViewOfIndex(ZAScrollPanel& panel, int index) override;
  bool scrollPanelShouldChangeFrame(ZAScrollPanel& panel, const gfx::Rect& frame, bool animated) override;
  gfx::Size pagePaddingOfScrollPanel(ZAScrollPanel&) override { return {10, 10}; }
  gfx::Size itemMarginOfScrollPanel(ZAScrollPanel&) override { return {10, 10}; }

 private:
  void fillMembers();
  void showSheet(const std::string& title, const std::string& action, int tag);

  std::vector<ZEJson> arrOfChatPerson_;
  std::string uid_;
  bool isgrouped_ = false;
  std::shared_ptr<ui::Button> buttonOfClearChatHistroy_, buttonOfExitChat_, buttonOfAdd_;
  std::shared_ptr<ui::View> viewOfBottom_;
  std::shared_ptr<ZAScrollPanel> scrollplaneOfFriendList_;
  std::shared_ptr<ui::ActionSheet> sheet_;
};

// A small shell whose right title-bar button opens the chat info screen; nothing
// opens the shell itself.
class ZAChatContentViewController : public ZEBaseViewController {
 public:
  ui::ViewRef loadView() override;
  void widgetWillAppear() override;
};
