#pragma once

// One photo full screen over everything, black around it; a tap closes it. It is
// opened with an address (downloaded when memory and disk do not hold it) or with
// a picture already on screen. There is one viewer for the whole client, in a
// black window of its own above the status bar, made on first use and kept: every
// opening reuses it and covers the whole screen as it is then, closing fades it
// out in 0.3 s and hides it. Two fingers zoom the photo up to 3 times; a long press
// offers "保存照片", which saves the photo on screen to the user's pictures.
//
// Instances made by name stand for the one viewer: showPhoto() and
// showPhotoWithImage() act on it.

#include <memory>
#include <optional>
#include <string>

#include "frame/Model2UICommonAction.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/ImageView.h"
#include "profile/ZAViewerWindow.h"
#include "profile/ZAZoomingScrollView.h"

class ZAPhotoDetailView : public ui::View,
                          public ZAPhotoDetailShowing,
                          public ui::ImageDownloaderDelegate,
                          public ui::ActionSheetDelegate {
 public:
  static constexpr double kFadeSeconds = 0.3;
  static constexpr double kMaximumZoom = 3.0;
  static constexpr double kWidth = 320;

  // ZAPhotoDetailShowing: both open the one viewer.
  void showPhoto(const std::string& url) override;
  void showPhotoWithImage(const gfx::Image& image) override;

  // The one viewer, made on first use.
  static std::shared_ptr<ZAPhotoDetailView> shared();
  // The viewer's own window.
  ui::Window& ownWindow() const { return window_->window(); }
  bool isShowing() const { return window_ && window_->isShown(); }

  void setImageUrl(const std::string& url);
  void setDisplayImage(const gfx::Image& image);
  const gfx::Image& displayedImage() const { return photoImageView_->image(); }
  ZAZoomingScrollView& photoScrollView() { return *photoScrollView_; }
  ui::ImageView& photoImageView() { return *photoImageView_; }
  const std::shared_ptr<ui::ActionSheet>& saveSheet() const { return sheet_; }
  const std::shared_ptr<ui::AlertView>& failureAlert() const { return alert_; }

  void close();
  // Escape or the mouse's back button: its save sheet first, else it closes as a tap does.
  bool backOrCancel() override;
  void longPressed();
  // Saves the photo on screen; false with the failure alert shown.
  bool savePhoto();

  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

 private:
  void build();
  void present();
  // The photo view and its scroller cover the window; the photo is laid out anew.
  void fitWindow();

  std::unique_ptr<ZAViewerWindow> window_;
  std::shared_ptr<ZAZoomingScrollView> photoScrollView_;
  std::shared_ptr<ui::ImageView> photoImageView_;
  std::shared_ptr<ui::ActionSheet> sheet_;
  std::shared_ptr<ui::AlertView> alert_;
  std::string url_;
  bool closing_ = false;
};
