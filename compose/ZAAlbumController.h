#pragma once

// The photo upload composer: photos from the camera or the album picker shown as
// a paged grid, a description, the target album, an optional place and the two
// share switches; Send queues one album upload item per photo. A photo activity
// opens it with an activity id, and its photos then go to "照片活动".
//
// The full-resolution photos of the album picker load in the background; Send
// before they are there closes the screen at once and queues them when they
// arrive. Photos removed in the picture viewer meanwhile stay removed.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compose/AlbumListPickerController.h"
#include "compose/ZAAlbumRemoteListController.h"
#include "compose/ZAComposerHooks.h"
#include "compose/ZASnsShare.h"
#include "core/ZEJson.h"
#include "feed/ZAPictureDetailViewing.h"
#include "layout/ZAUIPlaceHolderTextView.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

class ZAAlbumController : public ui::ViewController,
                          public ui::TextViewDelegate,
                          public ui::ScrollViewDelegate,
                          public ZECameraPhotoPickerDelegate,
                          public ZEAlbumPhotoPickerDelegate,
                          public ProcessPhotoDelegate,
                          public ZAAlbumRemoteListDelegate,
                          public ZALBSDetailControllerDelegate,
                          public ZAPictureDetailSourceDelegate,
                          public ZAPictureDetailViewDelegate,
                          public ui::ActionSheetDelegate {
 public:
  // Escape and the mouse's back button: as the cancel button.
  bool backOrCancel() override;
  static constexpr const char* kDefaultName = "#桔瓦手机发照片#";
  static constexpr const char* kPlaceholder = "输入照片的描述!";
  static constexpr int kLocationSheetTag = 1001;
  static constexpr int kPhotoListTag = 1000;

  ZAAlbumController();
  ~ZAAlbumController() override;

  static std::shared_ptr<ZAAlbumController> presentFromController(
      const std::shared_ptr<ui::ViewController>& controller, std::optional<std::string> actId = std::nullopt);
  // The signed-in user's file of the album chosen last (none while nobody is signed in).
  static std::optional<std::filesystem::path> selectionPath();

  // --- State ---
  const std::vector<gfx::Image>& selectedPictrueArr() const { return selectedPictrueArr_; }
  const std::vector<gfx::Image>& selectedBigOfPictrueArr() const { return selectedBigOfPictrueArr_; }
  bool asyncLoadPicturesCompleted() const { return asyncLoadPicturesCompleted_; }
  bool backgroudSendPictures() const { return backgroudSendPictures_; }
  const ZEJson& selectedAblumInfo() const { return selectedAblumInfo_; }
  const base::DictionaryRef& locationInfo() const { return locationInfo_; }
  const std::optional<std::string>& actId() const { return actId_; }
  const std::shared_ptr<ui::ViewController>& photopicker() const { return photopicker_; }

  // --- Views ---
  ZAUIPlaceHolderTextView& photoInfoTextView();
  ui::ScrollView& photoListScroll() { return *photoListScroll_; }
  ui::PageControl& phtoPageController() { return *phtoPageController_; }
  ui::View& imageViewPictureListBg() { return *imageViewPictureListBg_; }
  ui::View& viewOfBottomContent() { return *viewOfBottomContent_; }
  ui::ScrollView& scorllViewOfMain() { return *scorllViewOfMain_; }
  ui::Button& btnSelectAlbum() { return *btnSelectAlbum_; }
  ui::Button& btnLocation() { return *btnLocation_; }
  ui::Button& sinaButton() { return *sinaButton_; }
  ui::Button& qqButton() { return *qqButton_; }
  ui::ActionSheet* actionSheet() const { return actionSheet_.get(); }
  ZASnsShare& sns() { return *sns_; }

  // --- Actions ---
  void switchTakePhoto(bool take);
  void showAlbumList();
  void toSwitchAlbum();
  void toLocation();
  void sinaButtonPressed() { sns_->pressWeibo(); }
  void qqButtonPressed() { sns_->pressQQ(); }
  void _onRightNavigationButtonClick();
  void _onLeftNavigationButtonClick();
  void _toShowPictureDetail(int index);

  // --- The picture viewer's source and delegate ---
  int numberOfPictures() const { return static_cast<int>(selectedPictrueArr_.size()); }
  gfx::Image pictureAtIndex(int index) const;
  std::string titleAtIndex(int index) const;
  void pictureDetailLeftButtonClick();
  // Deletes the photo shown at `index` (the viewer's delete button).
  void pictureDetailRightButtonClick(int index);
  // The thumbnail button of the grid at `index` (null when there is none).
  ui::Button* thumbnailButton(int index) const;
  // The viewer a thumbnail opened, while it is open.
  const std::shared_ptr<ZAPictureDetailViewing>& detailView() const { return detailView_; }
  int ZAPictureDetailNumOfPicture(ZAPictureDetailViewing&) override { return numberOfPictures(); }
  ZAPictureDetailPicture ZAPictureDetailImageFromIndex(ZAPictureDetailViewing&,
                                                       ui::IndexPath indexPath) override {
    return {pictureAtIndex(indexPath.row), nullptr};
  }
  std::string ZAPictureDetailTitleFromIndex(ZAPictureDetailViewing&, ui::IndexPath indexPath) override {
    return titleAtIndex(indexPath.row);
  }
  void ZAPictureDetailWillShow(ZAPictureDetailViewing& viewer, const gfx::Rect& from) override;
  void ZAPictureDetailLeftButtonClick(ZAPictureDetailViewing&, int) override {
    pictureDetailLeftButtonClick();
  }
  void ZAPictureDetailRightButtonClick(ZAPictureDetailViewing&, int row) override {
    pictureDetailRightButtonClick(row);
  }
  void ZAPictureDetailDidHide(ZAPictureDetailViewing& viewer) override;

  // --- Delegates ---
  bool shouldChangeText(ui::TextView& view, ui::TextRange range, const std::string& replacement) override;
  void cameraDidFinishPicking(ui::ViewController& camera, const base::DictionaryRef& info) override;
  void cameraDidCancel(ui::ViewController& camera) override;
  void onselectAlbum(ui::ViewController& camera) override;
  void albumPickerDidFinishPicking(AlbumListPickerController& picker,
                                   const base::DictionaryRef& info) override;
  void albumPickerDidCancel(AlbumListPickerController& picker) override;
  void useProcessPhoto(const base::DictionaryRef& result) override;
  void cancelProcessPhoto() override;
  void albumRemoteListDidSelected(const ZEJson& album, bool isCreateNew) override;
  void lbsDetailControllerDidSelected(ui::ViewController& picker, const base::DictionaryRef& place) override;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  enum class Source { None, Camera, AlbumPicker };
  std::shared_ptr<ZAAlbumController> self();
  void _loadSelectedPicture(const std::vector<gfx::Image>& thumbnails);
  void _loadSelectedPicture();
  void _switchPhotoBackGroundOneRow();
  void _switchPhotoBackGroundTwoRow();
  void _submitPictures();
  void _loadRemoteAlbumCache();
  void _saveRemoteAlbumCache();
  void _loadLocationInfo(const base::DictionaryRef& place);
  void _clearLocationInfo();
  void updateContentSize();
  void updateAlbumTitle();
  void updateShareButtons();
  void _onKeyboardWillShow(const base::Notification& note);
  void _onKeyboardWillHide(const base::Notification& note);
  void fullResolutionLoaded(std::uint64_t generation, std::vector<std::pair<std::string, gfx::Image>> photos);

  Source source_ = Source::None;
  std::shared_ptr<ui::ViewController> photopicker_;
  std::shared_ptr<ui::ViewController> photoProcessController_;
  std::shared_ptr<ui::GestureRecognizer> viewClickRecognizer_;
  std::vector<gfx::Image> selectedPictrueArr_, selectedBigOfPictrueArr_;
  // The asset behind each thumbnail, in the grid's order (empty for a camera photo).
  std::vector<std::string> selectedAssetIds_;
  std::uint64_t loadGeneration_ = 0;
  int currentClickPicture_ = 0;
  std::shared_ptr<ZAPictureDetailViewing> detailView_;
  base::ScopedObservation detailViewHooks_;
  ZEJson selectedAblumInfo_;
  bool asyncLoadPicturesCompleted_ = true;
  bool backgroudSendPictures_ = false;
  std::shared_ptr<ZAAlbumController> heldForSend_;
  base::DictionaryRef locationInfo_ = base::Dictionary::make();
  std::shared_ptr<ui::View> mapView_;
  std::optional<std::string> actId_;

  std::shared_ptr<ui::ScrollView> photoListScroll_, scorllViewOfMain_;
  std::shared_ptr<ui::PageControl> phtoPageController_;
  std::shared_ptr<ui::Button> btnSelectAlbum_, btnLocation_, snsShareButton_, sinaButton_, qqButton_;
  std::shared_ptr<ZAUIPlaceHolderTextView> photoInfoTextView_;
  std::shared_ptr<ui::ImageView> imageViewPictureListBg_, imageViewPictureDescBg_, imageViewOfMapBackground_;
  std::shared_ptr<ui::View> viewOfMainScrollContent_, viewOfBottomContent_;
  std::shared_ptr<ui::ActionSheet> actionSheet_;
  std::unique_ptr<ZASnsShare> sns_;
  base::ScopedObservation keyboardShows_, keyboardHides_;
};
