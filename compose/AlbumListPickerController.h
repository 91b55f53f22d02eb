#pragma once

// The album picker: the phone's albums with poster, name, photo count and how
// many photos of each are chosen; per album a grid of thumbnails with check
// marks (AlbumPhotoPickerController). The choice spans albums and keeps the order
// of the taps; the result {"ALAssets": [asset, ...]} goes to the delegate, which
// dismisses the picker (the picker never dismisses itself).

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/base/ScopedObservation.h"
#include "platform/base/Value.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace ui {
class Label;
}

class AlbumListPickerController;

class ZEAlbumPhotoPickerDelegate {
 public:
  virtual ~ZEAlbumPhotoPickerDelegate() = default;
  // `info`: {"ALAssets": array of services::PhotoAsset objects}, never empty.
  virtual void albumPickerDidFinishPicking(AlbumListPickerController& picker,
                                           const base::DictionaryRef& info) = 0;
  virtual void albumPickerDidCancel(AlbumListPickerController& picker) = 0;
};

class AlbumListPickerController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::AlertViewDelegate {
 public:
  // Escape and the mouse's back button: as the back button.
  bool backOrCancel() override;
  static constexpr const char* kAssetsKey = "ALAssets";
  static constexpr const char* kDeniedText = "访问相册失败，请在设置》隐私》照片中开启“桔瓦网”的权限";
  // Shown over the list when the pictures folder holds no album.
  static constexpr const char* kNoPhotosText = "没有照片\n图片文件夹里还没有可以选择的照片";

  AlbumListPickerController();
  ~AlbumListPickerController() override;

  // Presents a new picker (limit 20) in its own navigation controller from
  // `controller`, animated; the caller then sets the delegate and the mode.
  static std::shared_ptr<AlbumListPickerController> presentFromController(
      const std::shared_ptr<ui::ViewController>& controller);

  void setDelegate(std::weak_ptr<ZEAlbumPhotoPickerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<ZEAlbumPhotoPickerDelegate> delegate() const { return delegate_.lock(); }
  int maxSelectPhoto() const { return maxSelectPhoto_; }
  void setMaxSelectPhoto(int max) { maxSelectPhoto_ = max; }
  bool bSingleImage() const { return bSingleImage_; }
  void setBSingleImage(bool single);

  const std::vector<services::PhotoAssetGroupRef>& assetGroups() const { return assetGroups_; }
  std::vector<services::PhotoAssetRef>& selectedIndexArray() { return selectedIndexArray_; }
  // Chosen photos of an album row as counted when the list last appeared.
  int selectedCountOfGroup(int row) const;
  ui::TableView& listTableView() { return *listTableView_; }
  ui::Button& rightButton() { return *rightButton_; }
  // The alert shown when the library refused access (none otherwise).
  const std::shared_ptr<ui::AlertView>& accessAlert() const { return accessAlert_; }
  // The note that there are no photos, shown once the albums were read and none was found.
  const std::shared_ptr<ui::Label>& emptyNote() const { return emptyNote_; }

  // The photos of an album row, listed on its first opening and kept.
  const std::vector<services::PhotoAssetRef>& objectsOfAssetsGroup(int row);
  void openAlbum(int row);
  void onLeftBarClick();
  void onRightBarClick();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  int numberOfRows(ui::TableView&, int) override { return static_cast<int>(assetGroups_.size()); }
  ui::TableViewCellRef cellForRow(ui::TableView&, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return 57; }
  void didSelectRow(ui::TableView&, ui::IndexPath indexPath) override;
  void clickedButtonAtIndex(ui::AlertView&, int) override { onLeftBarClick(); }

 private:
  void loadAlbum();
  void accessFailed(const base::Error& error);
  void updateCounts();
  void showEmptyNote();

  std::weak_ptr<ZEAlbumPhotoPickerDelegate> delegate_;
  int maxSelectPhoto_ = 20;
  bool bSingleImage_ = false;
  services::PhotoLibrary assetsLibrary_;
  std::vector<services::PhotoAssetGroupRef> assetGroups_;
  std::map<int, std::vector<services::PhotoAssetRef>> objectsOfAssetGroups_;
  std::vector<services::PhotoAssetRef> selectedIndexArray_;
  std::map<int, int> selectNumberOfGourps_;
  int lastGroup_ = -1;
  int total_ = 0;
  std::shared_ptr<ui::Button> rightButton_;
  std::shared_ptr<ui::TableView> listTableView_;
  std::shared_ptr<ui::AlertView> accessAlert_;
  std::shared_ptr<ui::Label> emptyNote_;
  bool albumsRead_ = false;
  base::ScopedObservation accessAlertDelegation_;
  // The poster of a row, once decoded; null while it is decoded in the background.
  gfx::Image posterOf(int row);
  std::map<int, gfx::Image> posters_;
  std::set<int> postersDecoding_;
  // Gone with the picker, so that work queued for it is dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
