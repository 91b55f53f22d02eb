#pragma once

// The profile header's album button: the user's newest photo, scaled to fill and
// clipped, inside a 0.5-point light frame; the default picture fills the whole
// button while nothing is loaded. A photo in the memory cache shows at once; a
// downloaded one fades in over 0.5 s. Pressing darkens it.

#include <memory>
#include <string>

#include "platform/gfx/Image.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/ImageView.h"

class ZAProfileAlbumButton : public ui::Control, public ui::ImageDownloaderDelegate {
 public:
  static constexpr double kFadeSeconds = 0.5;
  explicit ZAProfileAlbumButton(const gfx::Rect& frame = {});
  ~ZAProfileAlbumButton() override;

  void setImageUrl(const std::string& url, const gfx::Image& defaultImage);
  void setImage(const gfx::Image& image);
  // The whole button, or inset by half a point for the frame.
  void setImageFrame(bool full);
  void setHighlighted(bool highlighted) override;

  const ui::ImageView& imageView() const { return *imageView_; }
  const ui::View& touchView() const { return *touchView_; }
  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;

 private:
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::View> touchView_;
  std::string url_;
};
