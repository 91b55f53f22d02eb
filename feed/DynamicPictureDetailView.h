#pragma once

// Opens feed pictures full screen in the paging picture viewer and serves it: the
// large picture from the image cache or downloaded (the thumbnail meanwhile, under
// a loading animation), GIF pictures as their bytes, and "保存照片" on a long press.
// A presenter keeps itself alive from showFromRect() until the viewer has hidden.

#include <memory>
#include <string>

#include "feed/ZAPictureDetailViewing.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ImageDownloader.h"

class ZELoadingAnimationView;
namespace ui {
class ProgressHUD;
}

class DynamicPictureDetailView : public base::Object,
                                 public ZAPictureDetailSourceDelegate,
                                 public ZAPictureDetailViewDelegate,
                                 public ui::ImageDownloaderDelegate,
                                 public ui::ActionSheetDelegate {
 public:
  static constexpr int kSaveSheetTag = 6060;
  static constexpr const char* kLoadFailedText = "图片加载失败";

  static std::shared_ptr<DynamicPictureDetailView> defaultDynamicPictureDetailView();
  ~DynamicPictureDetailView() override;

  // Picture dictionaries, each with "large" and "thumbnail".
  const base::ArrayRef& data() const { return data_; }
  void setData(base::ArrayRef data) { data_ = std::move(data); }
  // Opens the viewer from the tapped picture's rectangle (window coordinates).
  void showFromRect(const gfx::Rect& rect, const gfx::Image& initialImage);
  void hide();

  // --- What tests look at ---
  const std::shared_ptr<ZAPictureDetailViewing>& viewer() const { return viewer_; }
  const std::shared_ptr<ZELoadingAnimationView>& loadingView() const { return loading_; }
  const std::string& currentDownImageUrl() const { return currentDownImageUrl_; }
  const std::shared_ptr<ui::ActionSheet>& saveSheet() const { return saveSheet_; }
  const std::shared_ptr<ui::ProgressHUD>& failureHud() const { return failureHud_; }
  bool alive() const { return hold_ != nullptr; }

  // --- Viewer ---
  int ZAPictureDetailNumOfPicture(ZAPictureDetailViewing& viewer) override;
  ZAPictureDetailPicture ZAPictureDetailImageFromIndex(ZAPictureDetailViewing& viewer,
                                                       ui::IndexPath indexPath) override;
  void ZAPictureDetailPictureImageClick(ZAPictureDetailViewing& viewer, int row) override;
  void ZAPictureDetailPictureImageLongClick(ZAPictureDetailViewing& viewer, int row) override;
  void ZAPictureDetailDidHide(ZAPictureDetailViewing& viewer) override;

  // --- Downloads ---
  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;
  void imageDownloaderDidFail(ui::ImageDownloader& downloader, const std::string& url,
                              const base::Error& error, const base::DictionaryRef& userInfo) override;

  // --- Save sheet ---
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
  // The album's answer: an error, or none when the picture was saved.
  void didFinishSaving(const base::Result<>& saved);

 private:
  std::string largeAt(int row) const;
  std::string thumbnailAt(int row) const;
  void stopLoading();
  void showLoadFailure();

  base::ArrayRef data_ = base::Array::make();
  std::string currentDownImageUrl_;
  std::shared_ptr<ZAPictureDetailViewing> viewer_;
  std::shared_ptr<ZELoadingAnimationView> loading_;
  std::shared_ptr<ui::ActionSheet> saveSheet_;
  std::shared_ptr<ui::ProgressHUD> failureHud_;
  std::shared_ptr<DynamicPictureDetailView> hold_;
  base::ScopedObservation viewerHooks_;
};
