#pragma once

// The picture control that item layouts and screens place everywhere: a picture
// (aspect-filled on a light grey ground) under a thin frame, a dark mask while it
// is pressed, a web picture loaded for its width (shown at once when memory holds
// it, else after a fade-in, with the default picture meanwhile), GIF playback
// while it is in a window, and a tap that reports the control with its `param`.

#include <memory>
#include <string>

#include "frame/WYImage.h"
#include "frame/WYImageManager.h"
#include "layout/UniviewProtocols.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/ImageView.h"

class ZACommonImageView : public ui::Control,
                          public UniviewParamClickable,
                          public UnivewViewRevoke,
                          public ui::ImageDownloaderDelegate,
                          public WYImageManagerDelegate {
 public:
  static constexpr double kFadeInSeconds = 0.5;

  ZACommonImageView();
  explicit ZACommonImageView(const gfx::Rect& frame);
  ~ZACommonImageView() override;

  // An http or https address that memory does not hold loads (the address as it is)
  // while the default picture shows; any other text shows only what memory holds
  // under it, and nothing else.
  void setImageUrl(const std::string& url, const gfx::Image& defaultImage);
  void setImageUrl(const std::string& url, const gfx::Image& defaultImage, const gfx::Image& failedImage);
  // Subclasses that show more than the picture (a spinner) follow every change here.
  virtual void setImage(const gfx::Image& image);
  virtual void setImage(const WYImage::Picture& picture);
  void hideImageCoverFrame() { imageCoverFrame_->setHidden(true); }

  ui::ImageView& mainImageView() { return *mainImageView_; }
  ui::ImageView& imageCoverFrame() { return *imageCoverFrame_; }
  const ui::View& touchMask() { return touchMaskView(); }
  const gfx::Image& failedImage() const { return failedImage_; }
  void setFailedImage(gfx::Image image) { failedImage_ = std::move(image); }
  WYImageManager& wyImageManager();
  void setParam(base::Value param) { param_ = std::move(param); }

  // The colour goes to the picture's ground; the control itself stays clear.
  void setBackgroundColor(gfx::Color color);
  // For the control and its picture.
  void setContentMode(ui::ContentMode mode);

  // UniviewParamClickable, UnivewViewRevoke
  void setTouchDelegate(TouchHandler handler) override;
  const base::Value& param() const override { return param_; }
  void viewRevoked() override { setImage(gfx::Image()); }

  void setHighlighted(bool highlighted) override;
  void didMoveToWindow() override;
  void didMoveToSuperview() override;
  void changeImages(const gfx::Image& frame) override { mainImageView_->setImage(frame); }

  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;
  void imageDownloaderDidFail(ui::ImageDownloader& downloader, const std::string& url,
                              const base::Error& error, const base::DictionaryRef& userInfo) override;

 protected:
  ui::View& touchMaskView();
  std::shared_ptr<ui::ImageDownloaderDelegate> delegateRef();

 private:
  void initilize();
  void cliced();
  void followWindow();

  std::shared_ptr<ui::ImageView> mainImageView_;
  std::shared_ptr<ui::ImageView> imageCoverFrame_;
  std::shared_ptr<ui::View> touchMask_;
  std::unique_ptr<WYImageManager> wyImageManager_;
  gfx::Image failedImage_;
  base::Value param_;
  TouchHandler handler_;
};
