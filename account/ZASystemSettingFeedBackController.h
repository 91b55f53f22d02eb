#pragma once

// The feedback screen: a free-text message to the service, sent with the title
// bar's button. The text is kept as the device's draft (myFeedBackinfo.data)
// until the server has accepted it, so a failed send loses nothing.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "core/ZEDataObserver.h"
#include "frame/ZEBaseViewController.h"
#include "layout/ZAUIPlaceHolderTextView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

class ZASystemSettingFeedBackController : public ZEBaseViewController,
                                          public ZEDataObserver,
                                          public ui::TextViewDelegate {
 public:
  static constexpr std::size_t kLimit = 400;
  // Larger drafts are moved aside as damaged.
  static constexpr std::uintmax_t kMaxDraftBytes = std::uintmax_t(1) << 20;
  static constexpr const char* kCategory = "ZASettingDataFeedBack";

  static std::filesystem::path draftPath();

  ZAUIPlaceHolderTextView& textViewOfInput() { return *textViewOfInput_; }
  ui::Button& rightButton() { return *rightButton_; }
  bool isSending() const { return sending_; }

  void _onRightNavigationButtonClick();
  void autoSaveCache();
  void savetocache();
  void loadfromcache();
  void clearCache();

  void viewDidLoad() override;
  void viewDidUnload() override;
  void widgetDidAppear() override;
  void widgetWillDisAppear() override;
  void widgetDidPop() override;

  bool shouldChangeText(ui::TextView& view, ui::TextRange range, const std::string& replacement) override;
  void textViewDidChange(ui::TextView&) override { updateButton(); }

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

 protected:
  ui::ViewRef loadView() override;

 private:
  void updateButton();
  std::shared_ptr<ZEDataObserver> self();

  std::shared_ptr<ZAUIPlaceHolderTextView> textViewOfInput_;
  std::shared_ptr<ui::ImageView> imageViewOfInputBackground_;
  std::shared_ptr<ui::Button> rightButton_;
  bool sending_ = false;
};
