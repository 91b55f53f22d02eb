/*
 * Keeps decoded pictures in a map beside a list of their keys in order of use, and downloaded
 * bytes as files. The map, the list, the byte total, the budget and the decode options share one
 * mutex; the helpers ending in Locked expect the caller to hold it. File access and decoding run
 * outside it, so a slow disk does not hold up memory lookups. imageFromKey joins the two halves
 * and feeds what it decodes back through storeImage.
 */
#include "platform/ui/ImageCache.h"

#include <system_error>

#include "platform/base/Crypto.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Paths.h"
#include "platform/base/Singleton.h"
#include "platform/ui/Application.h"

namespace ui {

namespace fs = std::filesystem;

namespace {

// A file that stays would be served again.
void removeFile(const fs::path& path) {
  if (!base::FileUtil::removeIfPresent(path)) base::Log::warning("image cache: a file could not be removed");
}

}  // namespace

ImageCache& ImageCache::shared() {
  static base::Singleton<ImageCache> cache([] {
    auto* made = new ImageCache();
    // Decoded pictures are the largest thing the client keeps that it can make again.
    base::NotificationCenter::defaultCenter().addObserver(
        made, Application::kDidReceiveMemoryWarning,
        [made](const base::Notification&) { made->clearMemory(); });
    return made;
  });
  return *cache;
}

ImageCache::ImageCache(fs::path diskFolder) : folder_(std::move(diskFolder)) {}

gfx::ImageDecodeOptions ImageCache::defaultOptions() {
  gfx::ImageDecodeOptions options;
  options.fitPixels = kFitPixels;
  return options;
}

std::size_t ImageCache::bytesOf(const gfx::Image& image) {
  // The casts come first so that the product is taken in size_t. A 512 by 512 picture counts
  // 1,048,576 bytes, so 24 of them fill the default budget exactly.
  return std::size_t(image.pixelWidth()) * std::size_t(image.pixelHeight()) * 4;
}

std::optional<gfx::Image> ImageCache::imageFromMemory(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = memory_.find(key);
  if (it == memory_.end()) return std::nullopt;
  // Splicing moves the list node without copying it, so the iterator kept in the entry stays
  // valid.
  uses_.splice(uses_.begin(), uses_, it->second.use);
  return it->second.image;
}

void ImageCache::storeImage(const std::string& key, const gfx::Image& image) {
  if (key.empty() || image.isNull()) return;
  std::lock_guard lock(mutex_);
  // The old entry goes before the size check, so a replacement too large to keep does not leave
  // the outdated picture behind.
  if (auto it = memory_.find(key); it != memory_.end()) forgetLocked(it);
  std::size_t bytes = bytesOf(image);
  if (bytes > budget_) return;
  uses_.push_front(key);
  memory_.emplace(key, Entry{image, bytes, uses_.begin()});
  bytes_ += bytes;
  evictLocked();
}

void ImageCache::forgetLocked(std::unordered_map<std::string, Entry>::iterator it) {
  // The entry is read before it is erased, as erasing it destroys the list iterator it holds.
  bytes_ -= it->second.bytes;
  uses_.erase(it->second.use);
  memory_.erase(it);
}

// With a budget of 10 MB, three 4 MB pictures lose only the oldest, leaving 8. A budget of 0
// empties the list.
void ImageCache::evictLocked() {
  while (bytes_ > budget_ && !uses_.empty()) forgetLocked(memory_.find(uses_.back()));
}

std::size_t ImageCache::memoryCount() const {
  std::lock_guard lock(mutex_);
  return memory_.size();
}

std::size_t ImageCache::memoryBytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

std::size_t ImageCache::memoryBudget() const {
  std::lock_guard lock(mutex_);
  return budget_;
}

void ImageCache::setMemoryBudget(std::size_t bytes) {
  std::lock_guard lock(mutex_);
  budget_ = bytes;
  evictLocked();
}

void ImageCache::clearMemory() {
  std::lock_guard lock(mutex_);
  memory_.clear();
  uses_.clear();
  bytes_ = 0;
}

fs::path ImageCache::diskFolder() const {
  return folder_.empty() ? base::Paths::cachesDir() / "ImageCache" : folder_;
}

fs::path ImageCache::cachePathForKey(const std::string& key) const {
  return diskFolder() / base::md5Hex(key);
}

bool ImageCache::diskHasKey(const std::string& key) const {
  std::error_code ec;
  return !key.empty() && fs::is_regular_file(cachePathForKey(key), ec);
}

std::optional<base::Bytes> ImageCache::dataFromDisk(const std::string& key) const {
  if (key.empty()) return std::nullopt;
  return base::FileUtil::readBytes(cachePathForKey(key));
}

bool ImageCache::storeData(const std::string& key, const base::Bytes& data) {
  if (key.empty()) return false;
  fs::path folder = diskFolder();
  if (!base::FileUtil::makeDirs(folder)) return false;
  return base::FileUtil::writeAtomically(folder / base::md5Hex(key), data);
}

// The folder itself goes too, and storeData makes it again. Pictures in memory stay.
void ImageCache::clearDisk() {
  if (!base::FileUtil::removeAllIfPresent(diskFolder()))
    base::Log::warning("image cache: the disk cache could not be cleared");
}

gfx::ImageDecodeOptions ImageCache::decodeOptions() const {
  std::lock_guard lock(mutex_);
  return options_;
}

base::Result<gfx::Image> ImageCache::decode(const base::Bytes& data) const {
  return gfx::Image::decode(std::span(data.data(), data.size()), decodeOptions());
}

std::optional<gfx::Image> ImageCache::imageFromKey(const std::string& key) {
  if (auto image = imageFromMemory(key)) return image;
  auto data = dataFromDisk(key);
  if (!data) return std::nullopt;
  auto image = decode(*data);
  if (!image) {
    // A file that no longer decodes would fail every time: let the next download replace it.
    removeFile(cachePathForKey(key));
    return std::nullopt;
  }
  // No lock is held since the memory lookup, so two threads can decode the same key; the later
  // storeImage replaces the earlier.
  storeImage(key, *image);
  return *image;
}

void ImageCache::removeImage(const std::string& key, bool fromDisk) {
  {
    std::lock_guard lock(mutex_);
    if (auto it = memory_.find(key); it != memory_.end()) forgetLocked(it);
  }
  if (fromDisk && !key.empty()) removeFile(cachePathForKey(key));
}

// Pictures already in memory keep the size they were decoded at; only later decodes use the new
// options.
void ImageCache::setDecodeOptions(const gfx::ImageDecodeOptions& options) {
  std::lock_guard lock(mutex_);
  options_ = options;
}

}  // namespace ui
