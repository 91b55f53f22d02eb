/*
 * Turns a picture's URL and display width into the URL of a fitting server size, then goes to the
 * downloader and its cache with that string. The width is first scaled to pixels and matched
 * against an ascending size table, and the chosen size is written into the file name. The same
 * sized URL serves as download address and memory key, so lookups and downloads must build it the
 * same way. The only state is the downloader pointer, which is used but not deleted here.
 */
#include "core/ZEWebImageManager.h"

#include <cstdio>
#include <mutex>

#include "core/FileFunctions.h"
#include "platform/base/Singleton.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Screen.h"

namespace {

// Every type but 0 gets the detail table, so callers rule out the types that have no sizes before
// asking.
const std::int32_t* tableOf(int type) {
  return type == 0 ? ZEWebImageManager::kListSizes : ZEWebImageManager::kDetailSizes;
}

}  // namespace

ZEWebImageManager& ZEWebImageManager::sharedInstance() {
  static base::Singleton<ZEWebImageManager> instance(
      [] { return new ZEWebImageManager(ui::ImageDownloader::shared()); });
  return *instance;
}

ZEWebImageManager::ZEWebImageManager(ui::ImageDownloader& manager) : manager_(&manager) {}

ZEWebImageManager::~ZEWebImageManager() = default;

// The first match is the smallest one only because the tables ascend. With the list sizes, a width
// of 100 passes over 94 and stops at 122, index 4; a width of 700 fits none and gets index 6, the
// 640.
int ZEWebImageManager::getNearlySizeIndex(std::int32_t width, const std::int32_t* sizes, std::int32_t count) {
  if (count < 1 || !sizes) return -1;
  for (std::int32_t i = 0; i < count; ++i)
    if (sizes[i] >= width) return i;
  return count - 1;
}

std::pair<std::string, std::string> ZEWebImageManager::splitForSize(const std::string& url) {
  std::size_t pathStart = 0;
  if (auto scheme = url.find("://"); scheme != std::string::npos) {
    // The search for the path starts behind the host, since the dots in a host name would
    // otherwise pass for the start of an extension.
    pathStart = url.find('/', scheme + 3);
  } else if (url.starts_with("//")) {
    pathStart = url.find('/', 2);
  }
  if (pathStart == std::string::npos) pathStart = url.size();
  std::size_t pathEnd = url.find_first_of("?#", pathStart);
  if (pathEnd == std::string::npos) pathEnd = url.size();
  // For "a/b.c/pic.jpg?v=1.2" the path ends at the "?", the last segment starts at "pic", and the
  // cut falls before ".jpg". The result is "a/b.c/pic" and ".jpg?v=1.2", so size 70 gives
  // "a/b.c/pic_a70x70.jpg?v=1.2".
  std::size_t segment = pathStart;
  for (std::size_t i = pathStart; i < pathEnd; ++i)
    if (url[i] == '/') segment = i + 1;
  std::size_t cut = pathEnd;
  // Scanning backwards finds the last dot, and stopping at the segment's start keeps a dot in a
  // folder name from being taken.
  for (std::size_t i = pathEnd; i > segment; --i)
    if (url[i - 1] == '.') {
      cut = i - 1;
      break;
    }
  return {url.substr(0, cut), url.substr(cut)};
}

std::string ZEWebImageManager::sizedUrl(const std::string& url, std::int32_t size) {
  auto [base, extension] = splitForSize(url);
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, "_a%dx%d", size, size);
  return base + suffix + extension;
}

std::int32_t ZEWebImageManager::pixels(double points) {
  // The cast drops the fraction: 33.4 points at scale 2 are 66 pixels, not 67.
  return static_cast<std::int32_t>(points * ui::Screen::main().scale());
}

std::string ZEWebImageManager::getImageFullUrl(const std::string& url, double width, int type) const {
  if (type != 0 && type != 1) return url;
  const std::int32_t* sizes = tableOf(type);
  // The index cannot be -1 here, because both tables are non-null and hold kSizeCount entries.
  return sizedUrl(url, sizes[getNearlySizeIndex(pixels(width), sizes, kSizeCount)]);
}

std::optional<gfx::Image> ZEWebImageManager::getImageForUrl(const std::string& url, double width,
                                                            int type) const {
  return manager_->cache().imageFromMemory(getImageFullUrl(url, width, type));
}

std::optional<gfx::Image> ZEWebImageManager::getImage(
    const std::string& url, std::int32_t size, const std::int32_t* sizes, std::int32_t count,
    const std::shared_ptr<ui::ImageDownloaderDelegate>& delegate, unsigned options) {
  int index = getNearlySizeIndex(size, sizes, count);
  if (index < 0) return std::nullopt;
  for (int i = index; i >= 0; --i) {
    std::string sized = sizedUrl(url, sizes[i]);
    // The download is asked for once, on the first pass, and before memory is checked, so it
    // starts even when the covering size is already cached. For 100 pixels of a list picture, 122
    // is requested, then memory is tried for 122, 94, 70, 60 and 50.
    if (i == index) manager_->download(sized, delegate, options, ui::ImageDownloadKind::Image);
    if (auto image = manager_->cache().imageFromMemory(sized)) return image;
  }
  return std::nullopt;
}

std::optional<gfx::Image> ZEWebImageManager::downloadWithURL(
    const std::string& url, double width, int type,
    const std::shared_ptr<ui::ImageDownloaderDelegate>& delegate, unsigned options) {
  if (type < 0 || type > 3) return std::nullopt;
  std::int32_t size = pixels(width);
  switch (type) {
    case 0:
    case 1:
      return getImage(url, size, tableOf(type), kSizeCount, delegate, options);
    case 2:
      // Type 2 ignores the width and answers nothing at once; the result can only come through the
      // delegate.
      manager_->download(url, delegate, options,
                         url.ends_with(".gif") ? ui::ImageDownloadKind::File : ui::ImageDownloadKind::Image);
      return std::nullopt;
    default:
      // Type 3 also uses the plain URL, but a cache hit is returned without starting a download.
      if (auto image = manager_->cache().imageFromKey(url)) return image;
      manager_->download(url, delegate, options, ui::ImageDownloadKind::Image);
      return std::nullopt;
  }
}

void ZEWebImageManager::downloadFileWithURL(const std::string& url,
                                            const std::shared_ptr<ui::ImageDownloaderDelegate>& delegate) {
  manager_->download(url, delegate, 0, ui::ImageDownloadKind::File);
}

void ZEWebImageManager::cancelForDelegate(const ui::ImageDownloaderDelegate* delegate) {
  manager_->cancelForDelegate(delegate);
}

void ZEWebImageManager::storeBmpImage(const base::Bytes& data, const std::string& path) {
  // The bytes are written as they come, without conversion. If the file cannot be opened, the call
  // ends silently.
  file_handle file = file_open(path, kFileModeWrite);
  if (!file_is_valid(file)) return;
  file_write(file, data.data(), data.size());
  file_close(file);
}

void ZEWebImageManager::removeImageInFullSize(const std::string& url) {
  char suffix[48];
  for (int i = kSizeCount - 1; i >= 0; --i) {
    std::snprintf(suffix, sizeof suffix, "_a%dx%d", kDetailSizes[i], kDetailSizes[i]);
    manager_->cache().removeImage(url + suffix);
  }
  manager_->cache().removeImage(url);
}
