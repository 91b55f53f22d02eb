#pragma once

// What the user does in a group page's topic rows: the like, a comment in the
// shared input bar with @-mentions, the author's profile or an administrator's
// sheet (delete the topic, remove the author), the pictures full screen and taps
// in the name and the text; the friends chosen for an invitation; and what the
// page's lists take when those requests answer. The page owns it and outlives it.

#include <memory>
#include <string>

#include "core/ZEJson.h"
#include "feed/ZAPictureDetailViewing.h"
#include "layout/UniviewProtocols.h"
#include "layout/ZAFriendSelectPresenting.h"
#include "layout/ZAUICommentInputView.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"

class ZATeamDetailTableViewCell;
class ZATeamDetailViewController;
class ZETask;

class ZATeamDetailActions : public std::enable_shared_from_this<ZATeamDetailActions>,
                            public ZAUICommentInputDelegate,
                            public ZAFriendSelectDelegate,
                            public UniviewDelegate,
                            public ui::ActionSheetDelegate,
                            public ui::AlertViewDelegate,
                            public ZAPictureDetailSourceDelegate,
                            public ZAPictureDetailViewDelegate {
 public:
  static constexpr int kMentionPicker = 3000;
  static constexpr int kInvitePicker = 3001;

  // Makes the @ button of the input bar.
  static std::shared_ptr<ZATeamDetailActions> create(ZATeamDetailViewController& page);
  explicit ZATeamDetailActions(ZATeamDetailViewController& page) : page_(page) {}
  ~ZATeamDetailActions() override;

  // A new topic row's buttons, its author's picture, its name, its text and its pictures.
  void wireTopicCell(ZATeamDetailTableViewCell& cell);

  // --- Rows ---
  void likeTopic(int index);
  void commentOnTopic(int index);
  void authorTapped(int index);
  void picturesTapped(ui::Button& button, const base::ArrayRef& images);
  void touchUpUniview(Uniview& view, const base::Value& elementInfo, const base::Value& subGroupId) override;

  // --- Input bar and pickers ---
  void buildInputView();
  void atButtonClicked();
  void closeInput();
  // The bar goes as the page leaves the screen.
  void dropInput();
  // The friends picker, for an invitation.
  void invite();
  void commentInputViewCommitString(ZAUICommentInputView& bar, const std::string& text) override;
  void commentInputViewClickOut(ZAUICommentInputView& bar) override;
  void zaFriendSelectDidSelected(ui::ViewController& picker, const base::ArrayRef& result) override;
  void zaFriendSelectCancelSelecte(ui::ViewController& picker) override;

  // --- Administrator ---
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
  void didDismissWithButtonIndex(ui::AlertView& alert, int index) override;
  void clickedButtonAtIndex(ui::AlertView&, int) override {}
  void didDismissWithButtonIndex(ui::ActionSheet&, int) override {}

  // --- Pictures ---
  int ZAPictureDetailNumOfPicture(ZAPictureDetailViewing& viewer) override;
  ZAPictureDetailPicture ZAPictureDetailImageFromIndex(ZAPictureDetailViewing& viewer,
                                                       ui::IndexPath indexPath) override;
  void ZAPictureDetailLeftButtonClick(ZAPictureDetailViewing& viewer, int row) override;
  // The viewer closes as its left button closes it.
  bool ZAPictureDetailBackClick(ZAPictureDetailViewing& viewer, int row) override {
    ZAPictureDetailLeftButtonClick(viewer, row);
    return true;
  }
  // A picture the viewer asked for has come.
  void pictureArrived();

  // Whether the answer was one of a row's actions (and has been taken).
  bool answered(const std::shared_ptr<ZETask>& task);

  const std::shared_ptr<ZAUICommentInputView>& commentActionView() const { return commentActionView_; }
  const std::shared_ptr<ui::ActionSheet>& adminSheet() const { return sheet_; }
  const std::shared_ptr<ui::AlertView>& confirmAlert() const { return confirm_; }
  const std::shared_ptr<ZAPictureDetailViewing>& pictureDetailView() const { return pictureDetailView_; }

 private:
  void openProfile(const ZEJson& user);

  ZATeamDetailViewController& page_;
  std::shared_ptr<ZAUICommentInputView> commentActionView_;
  base::ScopedObservation commentActionDelegation_;
  std::shared_ptr<ui::Button> atButton_;
  int index_ = -1;
  base::ArrayRef images_;
  std::shared_ptr<ZAPictureDetailViewing> pictureDetailView_;
  base::ScopedObservation pictureHooks_;
  std::shared_ptr<ui::ActionSheet> sheet_;
  std::shared_ptr<ui::AlertView> confirm_;
};
