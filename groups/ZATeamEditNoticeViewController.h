#pragma once

// The group notice editor ("编辑公告"), shown modally in its own navigation
// controller: at most 30 characters, the return key asks to send, and sending
// (after a confirmation, since every member is told) hands the notice to the upload
// queue. When that upload succeeds, the held group detail takes the new notice.
// The editor stays an observer of the upload after it has closed, so a late
// success still reaches it while the engine keeps it.

#include <memory>
#include <string>

#include "core/ZEDataObserver.h"
#include "layout/EditorTokens.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

class ZAUIPlaceHolderTextView;

class ZATeamEditNoticeViewController : public ui::ViewController,
                                       public ZEDataObserver,
                                       public ui::TextViewDelegate,
                                       public ui::AlertViewDelegate {
 public:
  // Escape and the mouse's back button: as the back button.
  bool backOrCancel() override;
  static constexpr std::size_t kLimit = 30;

  static std::shared_ptr<ZATeamEditNoticeViewController> presentFromController(
      const std::shared_ptr<ui::ViewController>& controller, const std::string& gid,
      const std::string& defaultString);

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  void leftButtonClicked();
  void rightButtonClicked();
  void exitKeybroadClicked();

  bool shouldChangeText(ui::TextView& view, ui::TextRange range, const std::string& replacement) override;
  void textViewDidChange(ui::TextView& view) override;
  void textViewDidBeginEditing(ui::TextView& view) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int index) override;
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;

  const std::string& gid() const { return gid_; }
  const std::string& defaultString() const { return defaultString_; }
  ZAUIPlaceHolderTextView& inputTextView();
  ui::Label& label() { return *label_; }
  const std::shared_ptr<ui::AlertView>& alert() const { return alert_; }

 protected:
  ui::ViewRef loadView() override;

 private:
  void close();
  std::string gid_, defaultString_;
  std::shared_ptr<ZAUIPlaceHolderTextView> inputTextView_;
  std::shared_ptr<ui::Label> label_;
  std::shared_ptr<ui::View> exitKeyboard_;
  std::shared_ptr<ui::GestureRecognizer> tap_;
  std::shared_ptr<ui::AlertView> alert_;
  EditorTokens tokens_;
};
