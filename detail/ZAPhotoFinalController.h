#pragma once

// The detail page of one photo: the shared detail page with the photo as the item
// (kind 1), its own header, the full-screen viewer with saving to the album, the
// owner's deletion, the album menu and the photo activity link. Opened by registry
// id "ZAPhotoFinalController" with {"photos", "index", "user", "albumid",
// "albumname", "canForward", "needRefresh", "msgid"}.

#include <memory>

#include "detail/ZACommonFinalController.h"
#include "feed/ZAPictureDetailViewing.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageDownloader.h"

class ZAPhotoFinalController : public ZACommonFinalController,
                               public ZAPictureDetailSourceDelegate,
                               public ZAPictureDetailViewDelegate,
                               public ui::ImageDownloaderDelegate {
 public:
  static constexpr const char* kPhotoDetailCategory = "ZAPhotoDetail";
  static constexpr const char* kPhotoInfoCategory = "ZAPhotoGetPhotoInfo";
  static constexpr int kDeleteSheet = 1;
  static constexpr int kSaveSheet = 2;
  static constexpr int kOwnMenuSheet = 3;
  static constexpr int kMenuSheet = 4;

  ZAPhotoFinalController();
  ~ZAPhotoFinalController() override;

  bool widgetWillShow(bool animated) override;
  void widgetWillAppear() override;
  void widgetDidPop() override;
  void initServiceTypeIds() override;
  void setCommentAndForwardCount() override;
  base::DictionaryRef inputDataDictionary() override;
  bool touchUpUniview(Uniview& view, const base::Value& elementInfo, const base::Value& subGroupId) override;
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;

  // The prepared photo from the open data's "photos" and "index"; false (and the
  // prepared photo as it was) when there is no such photo.
  bool makeParameters();
  base::DictionaryRef makeUserInfo(const ZEJson& photo) const;
  void onRightButtonClicked();
  void deletePhoto();
  void internalDeletePhoto();
  void toAlbumPhotoList();
  // The "pid" of a detail request: the prepared one, else its "id" for "appid" 1,
  // else "source" and then "source2"'s; empty when none is usable.
  std::string photoDetailPid() const;

  // --- Viewer ---
  int ZAPictureDetailNumOfPicture(ZAPictureDetailViewing& viewer) override;
  ZAPictureDetailPicture ZAPictureDetailImageFromIndex(ZAPictureDetailViewing& viewer,
                                                       ui::IndexPath indexPath) override;
  void ZAPictureDetailPictureImageClick(ZAPictureDetailViewing& viewer, int row) override;
  // The viewer closes as a tap closes it.
  bool ZAPictureDetailBackClick(ZAPictureDetailViewing& viewer, int row) override {
    ZAPictureDetailPictureImageClick(viewer, row);
    return true;
  }
  void ZAPictureDetailPictureImageLongClick(ZAPictureDetailViewing& viewer, int row) override;
  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;
  // The URL the viewer shows for a photo: its large picture, or for a GIF the
  // first of "large", "nHD", "img", "thumbnail".
  static std::string viewerUrl(const ZEJson& photo);
  void saveCurrentPhoto();

  // --- Sheets and alerts ---
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int index) override;
  void deletePhotoPrepare(std::int64_t pid, std::int64_t albumId, std::int64_t uid) override;
  void deletePhotoFinished(std::int64_t pid, std::int64_t albumId, std::int64_t uid, bool success) override;

  const base::DictionaryRef& parameters() const { return parameters_; }
  const base::DictionaryRef& userInfo() const { return userInfo_; }
  bool canForward() const { return canForward_; }
  bool needRefresh() const { return needRefresh_; }
  const std::shared_ptr<ZAPictureDetailViewing>& detailView() const { return detailView_; }
  const std::shared_ptr<ui::ActionSheet>& actionSheet() const { return actionSheet_; }

 private:
  void setPrepared();
  void showSheet(int tag, std::vector<std::string> buttons, ui::View* in);

  std::shared_ptr<ZAPictureDetailViewing> detailView_;
  base::DictionaryRef userInfo_ = base::Dictionary::make();
  base::DictionaryRef parameters_;
  bool canForward_ = false;
  bool needRefresh_ = false;
  std::int64_t msgid_ = 0;
  std::shared_ptr<ui::ActionSheet> actionSheet_;
  std::shared_ptr<ui::ActionSheet> menuSheet_;
  ZEJson photos_;
  base::Value openData_;
  base::ScopedObservation detailViewHooks_;
};
