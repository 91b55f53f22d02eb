#pragma once

// The send-gift screen, titled "送礼物": the receivers (a grid of avatars ending in
// an add button that opens the friend picker; a tap on an avatar offers to take that
// receiver off), the gifts in pages of eight, a greeting that each chosen gift fills
// with its own, "send quietly" and "deliver on the birthday". Delivered now, one
// request goes out for every receiver and the screen closes when it succeeds; on
// the birthday, one stored entry per receiver is made for the background sender,
// and only when every receiver's birthday is known (from the receiver, else from
// the friend list): otherwise an alert names those without one and nothing is stored.
//
// Open data (every key optional): "kGiftViewController_Array_Receivers" (receiver
// dictionaries: "UNIVIEW_USER_UID", "UNIVIEW_USER_NAME", "UNIVIEW_USER_LOGO",
// "UNIVIEW_USER_GENDER", "UNIVIEW_USER_BIRTHDAY_DISPLAY"), "kGiftViewControllerArrayIndex"
// (the chosen gift; -1: none and delivery on the birthday; missing: the first gift)
// and "giftId" (the gift chosen once the list has come). Without a dictionary: no
// receiver, no gift, delivery on the birthday.

#include <memory>
#include <string>
#include <vector>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "frame/ZAScrollPanel.h"
#include "frame/ZEBaseViewController.h"
#include "friends/GiftViews.h"
#include "layout/ZAFriendSelectPresenting.h"
#include "layout/ZATiledImageView.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextField.h"

class ZASendGiftViewController : public ZEBaseViewController,
                                 public ZEDataObserver,
                                 public ZAScrollPanelDataSource,
                                 public ZAScrollPanelDelegate,
                                 public ui::TextFieldDelegate,
                                 public ui::ActionSheetDelegate,
                                 public ZAFriendSelectDelegate {
 public:
  static constexpr const char* kReceiversKey = "kGiftViewController_Array_Receivers";
  static constexpr const char* kIndexKey = "kGiftViewControllerArrayIndex";
  static constexpr const char* kGiftIdKey = "giftId";
  static constexpr int kGiftsPerPage = 8;
  static constexpr double kKeyboardTop = 190;

  ~ZASendGiftViewController() override;

  const base::ArrayRef& selectedReceivers() const { return selectedReceivers_; }
  int selectedGiftIndex() const { return selectedGiftIndex_; }
  bool sendBirthday() const { return bSendBirthday_; }
  bool sendQuietly() const { return bSendQuietly_; }
  const std::shared_ptr<ui::ProgressHUD>& loadingView() const { return loadingView_; }

  ui::ScrollView& scrollView() { return *scrollView_; }
  ZAScrollPanel& receiversPanel() { return *receiversPanel_; }
  ZAScrollPanel& giftsPanel() { return *giftsPanel_; }
  ui::View& floatMainViewContainer() { return *floatMainViewContainer_; }
  ui::TextField& inputTextView() { return *inputTextView_; }
  ui::ImageView& quietlyCheckBoxImage() { return *quietlyCheckBoxImage_; }
  ui::ImageView& birthdayCheckImage() { return *birthdayCheckImage_; }
  ui::Button& quietlyButton() { return *quietlyButton_; }
  ui::Button& birthdayButton() { return *birthdayButton_; }
  ui::Button& addButton() { return *addButton_; }
  ui::Button& sendBtn() { return *sendBtn_; }
  const std::shared_ptr<ui::ActionSheet>& removeSheet() const { return removeSheet_; }
  // The alert of the last birthday send refused for a receiver without a known birthday.
  const std::shared_ptr<ui::AlertView>& unknownBirthdayAlert() const { return unknownBirthdayAlert_; }
  // The tile of gift `index` while the gifts panel shows it.
  ZASelectGiftView* giftTile(int index) const;
  // The avatar of receiver `index` in the receivers panel.
  ui::View* receiverAvatar(int index) const;

  void refreshGiftList();
  void updateSendBtnStatus();
  void updateCheckBoxImage();
  void sendQuietlyClicked();
  void sendBirthdayClicked();
  std::vector<std::string> selectedUidsOfReceivers() const;
  void addReceiversClicked();
  void receiverHeaderClicked(ui::View& avatar);
  void giftViewClicked(ZASelectGiftView& tile);
  void sendBirthdayText();
  void sendGiftClicked();
  void inputDidEndOnExit();

  // --- Widget ---
  void viewDidLoad() override;
  void viewDidUnload() override;
  bool widgetWillShow(bool animated) override;
  void widgetWillAppear() override;
  void widgetWillDisAppear() override;
  void widgetDidPop() override;

  // --- Answers: the gift list, and this screen's own sends ---
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

  // --- Panels ---
  int numberOfItemInScrollPanel(ZAScrollPanel& panel) override;
  ui::ViewRef scrollPanelViewOfIndex(ZAScrollPanel& panel, int index) override;
  bool scrollPanelShouldChangeFrame(ZAScrollPanel& panel, const gfx::Rect& frame, bool animated) override;
  gfx::Size pagePaddingOfScrollPanel(ZAScrollPanel& panel) override;
  gfx::Size itemMarginOfScrollPanel(ZAScrollPanel& panel) override;
  gfx::Size itemSizeOfScrollPanel(ZAScrollPanel& panel) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

  bool textFieldShouldBeginEditing(ui::TextField& field) override;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
  void zaFriendSelectDidSelected(ui::ViewController& picker, const base::ArrayRef& result) override;

 protected:
  ui::ViewRef loadView() override;

 private:
  void detachViews();
  void readEntryData();
  void selectGift(int index);
  void endEditing();
  void saveUserInfo(const std::vector<std::string>& ids);
  void hideLoading();
  static void flash(const std::shared_ptr<ui::ProgressHUD>& hud);
  bool isOwn(const ZETask& task) const;

  base::ArrayRef selectedReceivers_ = base::Array::make();
  int selectedGiftIndex_ = -1;
  bool bSendBirthday_ = true;
  bool bSendQuietly_ = false;
  gfx::Point scrollViewOffset_;
  int selectedIndex_userToRemove_ = -1;
  base::Value receiverToRemove_;
  std::shared_ptr<ui::ProgressHUD> loadingView_;
  // The receivers of the send under way, given a gift once it succeeds.
  std::vector<std::string> sendingUids_;

  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ZAScrollPanel> receiversPanel_, giftsPanel_;
  std::shared_ptr<ui::View> floatMainViewContainer_;
  std::shared_ptr<ui::ImageView> inputBGImageView_, quietlyCheckBoxImage_, birthdayCheckImage_;
  std::shared_ptr<ui::TextField> inputTextView_;
  std::shared_ptr<ui::Button> quietlyButton_, birthdayButton_, addButton_, sendBtn_;
  std::shared_ptr<ZATiledImageView> bottomBar_;
  std::shared_ptr<ui::ActionSheet> removeSheet_;
  std::shared_ptr<ui::AlertView> unknownBirthdayAlert_;
  // This screen as the delegate of its scroll view, panels and greeting field.
  std::vector<base::ScopedObservation> viewDelegations_;
};
