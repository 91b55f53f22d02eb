#pragma once

// A user's page: a header with cover, avatar, name line, signature, level, item
// counters, the newest photo and recent visitors, and below it that user's own
// feed (the feed-item screens' base: comment, forward and like in place). The
// signed-in user's own page (whichever id opened it) changes the avatar, cover and
// signature; another user's page adds a friend, chats, sends a gift or deletes the
// friendship, and reads "成为粉丝" / "取消关注" for a public account.
//
// Entry data: a user dictionary ("UNIVIEW_USER_UID" required; "UNIVIEW_USER_NAME",
// "UNIVIEW_USER_LOGO", "UNIVIEW_USER_TYPE", "UNIVIEW_USER_GENDER",
// "UNIVIEW_USER_BIRTHDAY_DISPLAY"; "setCover" opens the cover chooser at once).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compose/ZACropImageController.h"
#include "feed/FeedItemsViewController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ImageDownloader.h"

class ComposerPhotoFlow;
class MyUserInfo;
class Uniview;
class ZACommonImageView;
class ZAFriendRequest;
class ZAHeaderIconView;
class ZAProfileAlbumButton;
namespace ui {
class Button;
class ImageView;
class Label;
class ProgressHUD;
class ScrollView;
}  // namespace ui

class ZAProfileViewController : public FeedItemsViewController,
                                public ui::ActionSheetDelegate,
                                public ZACropImageDelegate,
                                public ui::ImageDownloaderDelegate {
 public:
  static constexpr double kHeaderHeight = 330;
  static constexpr int kCoverPoint = 220;
  static constexpr int kMaxCover = 420;
  // Function button tags and relations.
  static constexpr int kAddFriendTag = 400;
  static constexpr int kChatTag = 500;
  enum Relation { kUnknown = 0, kFriends = 1, kNotFriends = 2 };
  // Sheet tags.
  enum Sheet {
    kOwnMenu = 401,
    kFriendMenu = 402,
    kStrangerMenu = 403,
    kPublicMenu = 404,
    kAvatarSheet = 405,
    kConfirmDelete = 406
  };

  ZAProfileViewController();
  ~ZAProfileViewController() override;

  std::string listCategory() const override;
  std::int64_t listDataId() const override { return fuid_; }
  std::string listRegistryId() const override;

  bool widgetWillShow(bool animated) override;
  void viewDidLoad() override;
  void widgetWillAppear() override;
  void widgetDidAppear() override;
  void widgetDidDisAppear() override;
  void widgetDidPop() override;

  // --- Header controls ---
  void profileHeaderIconClicked();
  void coverClicked();
  void visitorDetailClicked();
  void profileAboutClicked();
  void profileAlbumClicked();
  void profileDirayClicked();
  void profileFriendsClicked();
  void profileRecordsClicked();
  void profileRepastesClicked();
  void profileTeamClicked();
  void functionBtnClicked();
  void sendGiftBtnClicked();
  void editeStateClicked();
  void optionsMenuClicked();
  // The avatar change: camera or album, filter, crop, upload.
  void startModifyLogo();

  // --- Requests ---
  void refreshVisitorList();
  void refreshUserInfomation();
  void refreshCheckFriend();

  // --- Header filling ---
  void displayHeaderUIControls();
  void fillUserInfomation();
  void resetVisitorListView();
  void setUserInfoGender(int gender, const std::string& city, const std::string& astro);
  void fillCounts(int photos, int diaries, int friends, int records, int repastes, int teams);

  // --- List, engine, sheets, crop ---
  void willLoadHttpDataWidthTask(const std::shared_ptr<ZETask>& task) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
  void cropImageControllerCancel(ZACropImageController& controller) override;
  void cropImageControllerSelectedResult(ZACropImageController& controller,
                                         const base::DictionaryRef& result) override;
  // The cover's download.
  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;
  void imageDownloaderDidFail(ui::ImageDownloader& downloader, const std::string& url,
                              const base::Error& error, const base::DictionaryRef& userInfo) override;

  // --- What tests and the walk look at ---
  std::int64_t fuid() const { return fuid_; }
  bool isMyProfile() const { return isMyProfile_; }
  bool isPublicAccount() const;
  int relation() const { return relation_; }
  const std::shared_ptr<ui::ActionSheet>& sheet() const { return sheet_; }
  const std::shared_ptr<ui::ProgressHUD>& progressHub() const { return progressHub_; }
  ui::View& headerView() const { return *headerView_; }
  ui::View& coverContainer() const { return *coverContainer_; }
  ui::ImageView& coverImageView() const { return *coverImageView_; }
  ui::Button& functionBtn() const { return *functionBtn_; }
  ui::Button& sendGiftBtn() const { return *sendGiftBtn_; }
  ui::Button& menuButton() const { return *menuButton_; }
  ui::Button& visitorDetailButton() const { return *visitorDetailButton_; }
  ui::View& visitorPannel() const { return *visitorPannel_; }
  ZAHeaderIconView& headerIconView() const { return *headerIconView_; }
  ZAProfileAlbumButton& profileAlbumBtn() const { return *profileAlbumBtn_; }
  // The six counters in their row: photos, diaries, friends, records, repastes, groups.
  const std::vector<std::shared_ptr<ui::Label>>& counterLabels() const { return counterLabels_; }
  const std::vector<std::shared_ptr<ui::Button>>& counterButtons() const { return counterButtons_; }
  ui::ScrollView& segmentScrollView() const { return *segmentScrollView_; }
  ui::Button& coverButton() const { return *coverButton_; }
  ui::Label& gradeLevelLabel() const { return *gradeLevelLabel_; }
  const std::string& stateText() const { return stateText_; }
  const std::string& nameLineText() const { return nameLineText_; }
  const std::shared_ptr<ZACropImageController>& cropScreen() const { return crop_; }
  const std::shared_ptr<ComposerPhotoFlow>& photoFlow() const { return photoFlow_; }
  const std::shared_ptr<ZAFriendRequest>& friendRequest() const { return friendRequest_; }
  // The receiver the gift screen gets: every user key the entry holds.
  base::DictionaryRef giftReceiver() const;

 protected:
  ui::ViewRef loadView() override;
  void configureList(ObjectListModelController& list) override;
  void logTap(int touchType) override;

 private:
  ZEJson entry() const { return ZEJson::jsonWithObject(data()); }
  std::string entryName() const;
  ZEJson feedStore();
  void buildHeader();
  void setLogoUrl(const std::string& url);
  void setCoverUrl(const std::string& url);
  void setState(const std::string& text);
  void showSheet(int tag, const std::string& title, const std::string& destructive,
                 std::vector<std::string> others);
  void deleteFriend();
  void hideProgress();
  void flash(std::shared_ptr<ui::ProgressHUD> hud);
  void cropPicture(const gfx::Image& picture);
  void closeCrop();
  void log(const char* event) const;
  void addFriendEnded(bool succeeded);
  // The own page follows the signed-in user's record (cover, signature) while it is on top.
  void addObserverOnMyUserInfo();
  void removeObserverOnMyUserInfo();
  void myUserInfoChanged(const std::string& key);
  void friendDeleted(const std::shared_ptr<ZETask>& task);

  std::int64_t fuid_ = 0;
  bool isMyProfile_ = false;
  int relation_ = kUnknown;
  std::string stateText_, nameLineText_;
  std::string coverAsked_;  // the cover on its way
  std::string coverShown_;  // the cover on screen

  std::shared_ptr<ui::View> headerView_, coverContainer_, visitorPannel_, spinner_;
  std::shared_ptr<ui::ImageView> coverImageView_;
  std::shared_ptr<ZACommonImageView> gradeImageView_;
  std::shared_ptr<ZAHeaderIconView> headerIconView_;
  std::shared_ptr<Uniview> userInfoUniview_, stateUniview_;
  std::shared_ptr<ZAProfileAlbumButton> profileAlbumBtn_;
  std::shared_ptr<ui::Button> functionBtn_, sendGiftBtn_, visitorDetailButton_, menuButton_, gradeInfoButton_;
  std::shared_ptr<ui::ScrollView> segmentScrollView_;
  std::shared_ptr<ui::View> segemntView_;
  std::vector<std::shared_ptr<ui::Label>> counterLabels_;
  std::vector<std::shared_ptr<ui::Button>> counterButtons_;
  std::shared_ptr<ui::Button> coverButton_;
  std::shared_ptr<ui::Label> gradeLevelLabel_, gradeTitleLabel_;
  std::vector<std::shared_ptr<ZAHeaderIconView>> visitorIcons_;

  std::shared_ptr<ui::ActionSheet> sheet_;
  std::shared_ptr<ui::ProgressHUD> progressHub_;
  std::shared_ptr<ZAFriendRequest> friendRequest_;
  std::shared_ptr<ComposerPhotoFlow> photoFlow_;
  std::shared_ptr<ZACropImageController> crop_;
  std::weak_ptr<MyUserInfo> observedRecord_;
  int recordObserver_ = 0;
};
