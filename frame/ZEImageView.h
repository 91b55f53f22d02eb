#pragma once

// A picture view with completion blocks: a web address shows the memory's picture
// of the size `type` chooses (see ZEWebImageManager) or loads it; any other text
// names a picture of the application's resources, or a picture memory holds under
// it. The completion block runs when a picture shows, the failure block when none
// could be found or loaded.

#include <functional>
#include <string>

#include "platform/ui/ImageDownloader.h"
#include "platform/ui/ImageView.h"

class ZEImageView : public ui::ImageView, public ui::ImageDownloaderDelegate {
 public:
  using Block = std::function<void()>;

  explicit ZEImageView(const gfx::Rect& frame = {});
  ~ZEImageView() override;

  void setImageWithURL(const std::string& url, const gfx::Image& placeholder = {}, int type = 1);
  // The options are accepted and not used.
  void setImageWithURL(const std::string& url, const gfx::Image& placeholder, unsigned options, int type);
  void cancelCurrentImageLoad();
  // Forgets the completion block and the picture, and ends the load.
  void clear();

  void setCompleteBlock(Block block) { completeBlock_ = std::move(block); }
  void setFailedBlock(Block block) { failedBlock_ = std::move(block); }

  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;
  void imageDownloaderDidFail(ui::ImageDownloader& downloader, const std::string& url,
                              const base::Error& error, const base::DictionaryRef& userInfo) override;

 private:
  void completed() {
    if (completeBlock_) completeBlock_();
  }
  void failed() {
    if (failedBlock_) failedBlock_();
  }

  Block completeBlock_;
  Block failedBlock_;
};
