#pragma once

// What the user does on a topic page: comments and replies in the input bar,
// mentions, the like, the menu (delete, collect, an administrator's delete), the
// report and sharing; and what the page changes when their answers come. The page
// owns it and outlives it; the input bar, its buttons and the open sheet, alert
// and overlay live here.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/ZASNSShareViewController.h"
#include "layout/ZAUICommentInputView.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"

class ZATeamRepasteViewController;
class ZETask;
namespace ui {
class ProgressHUD;
}  // namespace ui

class ZATeamRepasteActions : public std::enable_shared_from_this<ZATeamRepasteActions>,
                             public ZAUICommentInputDelegate,
                             public ui::ActionSheetDelegate,
                             public ui::AlertViewDelegate,
                             public ZASNSShareViewControllerDelegate {
 public:
  static constexpr int kTopicTag = 999999;
  // The share panel's icons, one size (points).
  static constexpr double kShareIconSide = 40;
  // Alerts of the page, by tag.
  enum AlertTag { kDeleteAlert = 1, kAdminDeleteAlert = 2, kReportAlert = 3 };
  // The answered comment of the next commit; none for a comment on the topic.
  struct ReplyTarget {
    std::string commentId;  // empty while a comment written here waits for its id
    std::string localKey;   // a comment written here
    std::string name;
  };

  // Makes the input bar and its buttons.
  static std::shared_ptr<ZATeamRepasteActions> create(ZATeamRepasteViewController& page);
  explicit ZATeamRepasteActions(ZATeamRepasteViewController& page) : page_(page) {}
  ~ZATeamRepasteActions() override;

  // The share panel over the input bar and the catcher of taps beside it, added to `root`.
  void buildSharePanel(ui::View& root, std::shared_ptr<ui::View>& panel, std::shared_ptr<ui::View>& catcher);

  // --- Input bar ---
  void atButtonClicked();
  void replyTo(int row);
  void commentInputViewCommitString(ZAUICommentInputView& bar, const std::string& text) override;
  void commentInputViewBeginEdit(ZAUICommentInputView& bar, ui::TextView& textView) override;
  void commentInputViewClickOut(ZAUICommentInputView& bar) override;
  // A comment of the page has been sent.
  void commentSent(const std::shared_ptr<ZETask>& task);
  const std::optional<ReplyTarget>& replyTarget() const { return replyTarget_; }

  // --- Like, menu, report ---
  void likeButtonClicked();
  // The like, once the topic's detail has said whether the user likes it.
  void updateLikeState();
  bool isAuthor() const;
  std::vector<std::string> menuEntries() const;
  void rightButtonClicked();
  void reportButtonPressed();
  using ui::ActionSheetDelegate::clickedButtonAtIndex;
  using ui::ActionSheetDelegate::didDismissWithButtonIndex;
  using ui::AlertViewDelegate::clickedButtonAtIndex;
  using ui::AlertViewDelegate::didDismissWithButtonIndex;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
  void didDismissWithButtonIndex(ui::AlertView& alert, int index) override;

  // --- Share ---
  void shareButtonPressed();
  bool sharePanelShown() const;
  void hideSharePanel();
  void shareTo(int shareType);
  // A voice topic is not shared: the share networks take no clip.
  void updateShareState();
  void zaSNSShareViewControllerWillDismissModal(ZASNSShareViewController&) override;

  // --- Answers of the actions ---
  void succeeded(const std::string& category, const std::shared_ptr<ZETask>& task);
  void failed(const std::string& category);
  void hideLoading();

  ZAUICommentInputView* inputBar() const { return inputBar_.get(); }
  ui::Button& likeButton() const { return *likeButton_; }
  ui::Button& shareButton() const { return *shareButton_; }
  ui::Button& atButton() const { return *atButton_; }
  const std::shared_ptr<ui::ProgressHUD>& loadingHUD() const { return loadingHUD_; }
  const std::shared_ptr<ui::ActionSheet>& sheet() const { return sheet_; }
  const std::shared_ptr<ui::AlertView>& alert() const { return alert_; }

 private:
  void buildInputBar();
  void restingButtons();
  std::shared_ptr<ZETask> queueComment(const std::string& objtype, const std::string& objid,
                                       const std::string& text);
  void showLoading(const std::string& text);
  void flash(bool success, const std::string& text);

  ZATeamRepasteViewController& page_;
  std::shared_ptr<ZAUICommentInputView> inputBar_;
  std::shared_ptr<ui::Button> shareButton_, likeButton_, atButton_;
  std::shared_ptr<ui::ProgressHUD> loadingHUD_;
  std::shared_ptr<ui::ActionSheet> sheet_;
  std::shared_ptr<ui::AlertView> alert_;
  std::optional<ReplyTarget> replyTarget_;
  // The page's share panel and the catcher around it, while the page's view is loaded.
  std::weak_ptr<ui::View> sharePanel_, shareCatcher_;
};
