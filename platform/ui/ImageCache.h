#pragma once

// The picture cache behind downloads: decoded images in memory and the downloaded
// bytes on disk, both keyed by the URL text. Disk files are named by the MD5 of the
// key (so no server text ever reaches a path), live in the data folder's
// Caches/ImageCache and are written atomically. Thread-safe.
//
// Memory holds decoded pictures up to a byte budget, the least recently used going
// first; the shared cache empties its memory at a memory warning. Pictures decode
// scaled down to the options' fitPixels, which is what the screens can show.
//
// Bytes read back from disk are as untrusted as the network's: a damaged or
// oversized file gives no image (and is removed), never a crash.

#include <cstddef>
#include <filesystem>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/base/Value.h"
#include "platform/gfx/Image.h"

namespace ui {

class ImageCache {
 public:
  // What decoded pictures may take in memory (4 bytes a pixel) unless told otherwise:
  // the screens in sight and the one just left, not every screen visited.
  static constexpr std::size_t kDefaultMemoryBudget = std::size_t(24) << 20;
  // The decode limit of pictures shown at phone sizes: a full-screen picture at
  // scale 2 needs well under half of it.
  static constexpr std::uint64_t kFitPixels = 2048 * 2048;

  static ImageCache& shared();

  // An empty folder means the data folder's Caches/ImageCache, looked up at each use
  // so that it follows the data folder.
  explicit ImageCache(std::filesystem::path diskFolder = {});
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // --- Memory ---
  // The picture, which becomes the most recently used.
  std::optional<gfx::Image> imageFromMemory(const std::string& key);
  // Keeps the picture, dropping the least recently used ones past the budget; one
  // larger than the whole budget is not kept.
  void storeImage(const std::string& key, const gfx::Image& image);
  std::size_t memoryCount() const;
  std::size_t memoryBytes() const;
  std::size_t memoryBudget() const;
  void setMemoryBudget(std::size_t bytes);
  void clearMemory();

  // --- Disk ---
  // Where the bytes of a key are (or would be) kept.
  std::filesystem::path cachePathForKey(const std::string& key) const;
  bool diskHasKey(const std::string& key) const;
  std::optional<base::Bytes> dataFromDisk(const std::string& key) const;
  bool storeData(const std::string& key, const base::Bytes& data);
  void clearDisk();

  // Memory, then disk: a file found on disk is decoded and kept in memory; one that
  // no longer decodes is dropped, and there is no image.
  std::optional<gfx::Image> imageFromKey(const std::string& key);
  // Decodes downloaded bytes under this cache's pixel limit.
  base::Result<gfx::Image> decode(const base::Bytes& data) const;

  // Forgets the key in memory and, when asked, on disk.
  void removeImage(const std::string& key, bool fromDisk = true);

  void setDecodeOptions(const gfx::ImageDecodeOptions& options);
  gfx::ImageDecodeOptions decodeOptions() const;
  std::filesystem::path diskFolder() const;

 private:
  struct Entry {
    gfx::Image image;
    std::size_t bytes = 0;
    std::list<std::string>::iterator use;  // its place in uses_
  };
  static std::size_t bytesOf(const gfx::Image& image);
  void evictLocked();
  void forgetLocked(std::unordered_map<std::string, Entry>::iterator it);

  std::filesystem::path folder_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Entry> memory_;
  std::list<std::string> uses_;  // most recently used first
  std::size_t bytes_ = 0;
  std::size_t budget_ = kDefaultMemoryBudget;
  gfx::ImageDecodeOptions options_ = defaultOptions();
  static gfx::ImageDecodeOptions defaultOptions();
};

}  // namespace ui
