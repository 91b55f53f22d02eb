#pragma once

// A friend's framed avatar loaded from a URL, with an invisible button over it
// that reports taps. Two sizes, chosen once from the width it is made with: exactly
// 35 points gives a 35-point picture under a 35 x 36 frame, anything else 45 and
// 45 x 46. The birthday tiles, the picker rows and the people rows use it.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/ImageView.h"

class ZAFriendLogoView;

class ZAFriendLogoViewDelegate {
 public:
  virtual ~ZAFriendLogoViewDelegate() = default;
  virtual void zaFriendLogoViewDidTouched(ZAFriendLogoView& view) = 0;
};

class ZAFriendLogoView : public ui::View, public ui::ImageDownloaderDelegate {
 public:
  static constexpr const char* kDefaultLogo = "no_avatar@2x.png";
  static constexpr const char* kFrameImage = "avatar_frame@2x.png";

  explicit ZAFriendLogoView(const gfx::Rect& frame);
  ~ZAFriendLogoView() override;

  // The picture side the width chose: 35 or 45.
  double side() const { return side_; }
  // Shows the default (or nothing) and loads the URL, dropping any load still
  // waiting, so that a late picture never replaces a newer one. Nothing is loaded
  // for no URL.
  void setImageUrl(const std::optional<std::string>& url);
  const std::string& imageUrl() const { return url_; }
  void setCanTouch(bool on) { coverButton_->setEnabled(on); }
  void logoButtonPressed();

  bool displayDefaultLogo() const { return displayDefaultLogo_; }
  void setDisplayDefaultLogo(bool on) { displayDefaultLogo_ = on; }
  // Not retained.
  void setDelegate(ZAFriendLogoViewDelegate* delegate) { delegate_ = delegate; }
  ZAFriendLogoViewDelegate* delegate() const { return delegate_; }

  ui::ImageView& logoImageView() { return *logoImageView_; }
  ui::ImageView& coverImageView() { return *coverImageView_; }
  ui::Button& coverButton() { return *coverButton_; }

  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;

 private:
  std::shared_ptr<ui::ImageView> logoImageView_, coverImageView_;
  std::shared_ptr<ui::Button> coverButton_;
  ZAFriendLogoViewDelegate* delegate_ = nullptr;
  std::string url_;
  double side_ = 45;
  bool displayDefaultLogo_ = true;
};
