#pragma once

// The client's front to the picture downloader. The image server keeps each picture
// in a fixed set of square sizes beside the full one; given a URL, the width it will
// be shown at and a size type, the manager picks the smallest server size that covers
// the width at the screen's pixel density, answers at once from memory (a smaller
// cached size while the right one loads) and starts the download for the delegate.
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/base/Value.h"
#include "platform/gfx/Image.h"
#include "platform/ui/ImageDownloader.h"

class ZEWebImageManager {
 public:
  // Pixel widths of the server's square sizes, ascending.
  static constexpr std::int32_t kListSizes[7] = {50, 60, 70, 94, 122, 146, 640};     // type 0
  static constexpr std::int32_t kDetailSizes[7] = {50, 70, 80, 450, 510, 600, 640};  // type 1
  static constexpr int kSizeCount = 7;

  static ZEWebImageManager& sharedInstance();
  explicit ZEWebImageManager(ui::ImageDownloader& manager);
  ~ZEWebImageManager();
  ZEWebImageManager(const ZEWebImageManager&) = delete;
  ZEWebImageManager& operator=(const ZEWebImageManager&) = delete;

  // -1 for an empty table; else the first size at least `width`, or the last index.
  static int getNearlySizeIndex(std::int32_t width, const std::int32_t* sizes, std::int32_t count);
  // The URL before and from the point where the size goes: the last "." of the last
  // path segment, or the end of the path when that segment has none. The host and
  // the query never take the size.
  static std::pair<std::string, std::string> splitForSize(const std::string& url);
  static std::string sizedUrl(const std::string& url, std::int32_t size);

  // The sized URL for types 0 and 1; the URL itself for any other type.
  std::string getImageFullUrl(const std::string& url, double width, int type) const;
  // The memory cache's image for getImageFullUrl(), or nothing. No download, no disk.
  std::optional<gfx::Image> getImageForUrl(const std::string& url, double width, int type) const;

  std::optional<gfx::Image> downloadWithURL(const std::string& url, double width, int type,
                                            const std::shared_ptr<ui::ImageDownloaderDelegate>& delegate,
                                            unsigned options = 0);
  // Downloads the covering size of `size` pixels for the delegate and answers the
  // first of that size and the smaller ones that memory holds.
  std::optional<gfx::Image> getImage(const std::string& url, std::int32_t size, const std::int32_t* sizes,
                                     std::int32_t count,
                                     const std::shared_ptr<ui::ImageDownloaderDelegate>& delegate,
                                     unsigned options);
  void downloadFileWithURL(const std::string& url,
                           const std::shared_ptr<ui::ImageDownloaderDelegate>& delegate);
  void cancelForDelegate(const ui::ImageDownloaderDelegate* delegate);

  static void storeBmpImage(const base::Bytes& data, const std::string& path);
  // Deletes the cache files of the detail sizes of the URL (keys without extension) and of the URL itself.
  void removeImageInFullSize(const std::string& url);

 private:
  static std::int32_t pixels(double points);

  ui::ImageDownloader* manager_;
};
