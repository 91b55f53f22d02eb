#pragma once

// A feed picture: a light grey box whose spinner turns until the picture is set.
// Tappable: a tap reports the view, whose `param` is the tap info.

#include <memory>
#include <string>

#include "frame/ZAActivityIndicatorView.h"
#include "layout/UniviewProtocols.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/ImageView.h"

class ZAFeedImageView : public ui::Control,
                        public UniviewParamClickable,
                        public UnivewViewRevoke,
                        public ui::ImageDownloaderDelegate {
 public:
  ZAFeedImageView();
  explicit ZAFeedImageView(const gfx::Rect& frame);
  ~ZAFeedImageView() override;

  ui::ImageView& mainImageView() { return *mainImageView_; }
  const ui::ImageView& mainImageView() const { return *mainImageView_; }
  const ZAActivityIndicatorView& spinner() const { return *spinner_; }

  // Nothing turns the spinner; a picture stops it.
  virtual void setImage(const gfx::Image& image);
  // A web address not in memory is loaded for the view's width (the address as it
  // is) and the default image shows meanwhile; otherwise the picture memory holds.
  void setImageUrl(const std::string& url, const gfx::Image& defaultImage);

  void setParam(base::Value param) { param_ = std::move(param); }
  void setTouchDelegate(TouchHandler handler) override { handler_ = std::move(handler); }
  const base::Value& param() const override { return param_; }
  void viewRevoked() override { setImage({}); }
  void setHighlighted(bool highlighted) override;

  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;

 protected:
  static bool isWebAddress(const std::string& url);
  void startLoading(const std::string& url);
  // The dark layer shown while pressed.
  ui::View& touchMask() { return *touchMask_; }

 private:
  std::shared_ptr<ui::ImageView> mainImageView_;
  std::shared_ptr<ui::View> touchMask_;
  std::shared_ptr<ZAActivityIndicatorView> spinner_;
  base::Value param_;
  TouchHandler handler_;
};
