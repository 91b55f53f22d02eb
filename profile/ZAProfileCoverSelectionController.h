#pragma once

// "更换背景": the signed-in user's cover, chosen from the service's presets (three to
// a row, the current one marked and not tappable) or from an own photo, taken with
// the camera or picked from the albums, cropped to the cover's shape and uploaded.
// A preset goes out at once and the grid redraws on its answer; an upload shows
// "正在设置" and ends with "设置成功" (back to the screen before) or "设置失败" (the
// crop screen stays for another try); an upload that has not answered in 120 s is
// cancelled with "网速太慢啦".

#include <memory>

#include "compose/AlbumListPickerController.h"
#include "compose/ZAComposerHooks.h"
#include "compose/ZACropImageController.h"
#include "layout/ZATiledImageView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHUD.h"
#include "profile/ZAProfileListScreen.h"

class ZAProfileCoverSelectionController : public ZAProfileListScreen,
                                          public ZECameraPhotoPickerDelegate,
                                          public ZEAlbumPhotoPickerDelegate,
                                          public ZACropImageDelegate {
 public:
  static constexpr double kUploadTimeout = 120;
  static constexpr double kBottomBarHeight = 49;

  ~ZAProfileCoverSelectionController() override;
  void viewDidLoad() override;
  void widgetWillDisAppear() override;

  void albumBtnClicked();
  void cameraBtnClicked();
  // The picture to crop, from either picker.
  void cropPicture(const gfx::Image& picture);
  const std::shared_ptr<ZACropImageController>& cropScreen() const { return crop_; }
  const std::shared_ptr<ui::ProgressHUD>& loadingView() const { return loadingView_; }
  ui::Button& selectAlbumBtn() { return *selectAlbumBtn_; }
  ui::Button& selectCameraBtn() { return *selectCameraBtn_; }

  // ObjectListModelControllerDelegate
  bool touchUpUniview(Uniview& view, const base::Value& elementInfo, const base::Value& subGroupId) override;
  // ZEDataObserver
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;
  // Pickers and crop screen
  void cameraDidFinishPicking(ui::ViewController& camera, const base::DictionaryRef& info) override;
  void cameraDidCancel(ui::ViewController& camera) override;
  void onselectAlbum(ui::ViewController& camera) override;
  void albumPickerDidFinishPicking(AlbumListPickerController& picker,
                                   const base::DictionaryRef& info) override;
  void albumPickerDidCancel(AlbumListPickerController& picker) override;
  void cropImageControllerCancel(ZACropImageController& controller) override;
  void cropImageControllerSelectedResult(ZACropImageController& controller,
                                         const base::DictionaryRef& result) override;

 protected:
  Binding binding() const override;
  std::vector<std::string> observedCategories() const override;
  ui::ViewRef loadView() override;

 private:
  void uploadEnded();
  void timedOut();
  void closeCrop();

  std::shared_ptr<ZATiledImageView> bottomBar_;
  std::shared_ptr<ui::Button> selectAlbumBtn_, selectCameraBtn_;
  std::shared_ptr<ZACropImageController> crop_;
  std::shared_ptr<ui::ProgressHUD> loadingView_;
  std::weak_ptr<ui::ViewController> picker_;
};
