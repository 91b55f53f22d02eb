#pragma once

// A user's (or a group's) picture in one of 18 avatar styles: clipped to the
// style's mask, framed by the style's frame image and sized to its square. It loads
// the picture from its URL (keeping the clipped result in the shared image cache,
// once per URL, clip type and sex), shows a default picture meanwhile and fades the
// real one in. A tap reports the view, whose `param` is the tap info.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "layout/UniviewProtocols.h"
#include "platform/base/Value.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/ImageView.h"

class ZAHeaderIconView : public ui::View,
                         public UniviewParamClickable,
                         public UnivewViewRevoke,
                         public ui::ImageDownloaderDelegate {
 public:
  static constexpr int kStyleCount = 18;
  static constexpr double kFadeDuration = 0.5;

  struct Style {
    const char* frameImage;  // nullptr: the frame image and the size stay as they are
    int cap;
    double side;
    int clipType;
    double anchorShift;
  };
  struct Clip {
    const char* mask;  // nullptr: a white square (types 0 and 11) or a circle
    int cap;
    double side;  // 0: the whole area
    double inset;
  };
  // The style's row; styles outside 0 to 17 answer the row of style 9.
  static const Style& styleOf(int iconType);
  static const Clip& clipOf(int clipType);

  ZAHeaderIconView();
  explicit ZAHeaderIconView(const gfx::Rect& frame);
  ~ZAHeaderIconView() override;

  int iconType() const { return iconType_; }
  void setIconType(int type);
  // Sets the style, then moves the view so that the picture's corner lands on the point.
  void setIconTypeFrameOriginAnchor(int type, gfx::Point anchor);
  int icon_clip_type() const { return styleOf(iconType_).clipType; }

  // A string URL (anything else is ignored); an empty one shows the default picture.
  void setImageWithURL(const base::Value& url, int sex);
  // A web address is loaded (or taken from the cache); any other text names an
  // application image.
  void setURL(const std::string& url);
  // Shows the image clipped to the current clip type, without the cache.
  void setImageSex(const gfx::Image& image, int sex);
  // Shows a picture on the button, fading it in when the button shows none yet.
  void setImage(const gfx::Image& image);
  // The clipped default picture.
  gfx::Image saveDefalutImage() const;
  // Forgets the clipped pictures of a URL, every clip type and sex.
  static void removeRoundHeaderCacheForUrl(const std::string& url);
  // The cache key of a clipped picture: "<url>_<clip type>_<sex>".
  static std::string cacheKey(const std::string& url, int clipType, int sex);
  // The image clipped to the clip type at the given size (the view's size).
  static gfx::Image clip(const gfx::Image& image, int clipType, gfx::Size size);

  int sex() const { return sex_; }
  const std::string& iconURL() const { return iconURL_; }
  bool touchEnable() const { return touchEnable_; }
  void setTouchEnable(bool on);
  bool useAnimation() const { return useAnimation_; }
  void setUseAnimation(bool on) { useAnimation_ = on; }
  void setParam(base::Value param) { param_ = std::move(param); }
  const gfx::Image& shownImage() const { return pictureView_->image(); }
  double getImageWidth() const { return frame().size.width; }

  // UniviewParamClickable, UnivewViewRevoke
  void setTouchDelegate(TouchHandler handler) override { handler_ = std::move(handler); }
  const base::Value& param() const override { return param_; }
  void viewRevoked() override;

  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;

  void clicked();

 private:
  void build();
  void saveImage(const gfx::Image& image, const std::string& url);

  std::shared_ptr<ui::Control> pictureButton_;
  std::shared_ptr<ui::ImageView> pictureView_;
  std::shared_ptr<ui::ImageView> frameView_;
  std::shared_ptr<ui::ImageView> groupBadge_;
  int iconType_ = -1;
  int sex_ = 0;
  std::string iconURL_;
  base::Value param_;
  TouchHandler handler_;
  bool touchEnable_ = true;
  bool useAnimation_ = true;
};
