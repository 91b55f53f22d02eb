#pragma once

// The picture cache behind downloads: decoded images in memory and the downloaded
// bytes on disk, both keyed by the URL text. Disk files are named by the MD5 of the
// key (so no server text ever reaches a path), live in the data folder's
// Caches/ImageCache and are written atomically. Thread-safe.
//
// Bytes read back from disk are as untrusted as the network's: a damaged or
// oversized file gives no image (and is removed), never a crash.

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/base/Value.h"
#include "platform/gfx/Image.h"

namespace ui {

class ImageCache {
 public:
  static ImageCache& shared();

  // An empty folder means the data folder's Caches/ImageCache, looked up at each use
  // so that it follows the data folder.
  explicit ImageCache(std::filesystem::path diskFolder = {});
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // --- Memory ---
  std::optional<gfx::Image> imageFromMemory(const std::string& key) const;
  void storeImage(const std::string& key, const gfx::Image& image);
  std::size_t memoryCount() const;
  void clearMemory();

  // --- Disk ---
  // Where the bytes of a key are (or would be) kept.
  std::filesystem::path cachePathForKey(const std::string& key) const;
  bool diskHasKey(const std::string& key) const;
  std::optional<base::Bytes> dataFromDisk(const std::string& key) const;
  bool storeData(const std::string& key, const base::Bytes& data);
  void clearDisk();

  // Memory, then disk: a file found on disk is decoded and kept in memory.
  std::optional<gfx::Image> imageFromKey(const std::string& key, base::Error* error = nullptr);
  // Decodes downloaded bytes under this cache's pixel limit.
  std::optional<gfx::Image> decode(const base::Bytes& data, base::Error* error = nullptr) const;

  // Forgets the key in memory and, when asked, on disk.
  void removeImage(const std::string& key, bool fromDisk = true);

  void setDecodeOptions(const gfx::ImageDecodeOptions& options);
  gfx::ImageDecodeOptions decodeOptions() const;
  std::filesystem::path diskFolder() const;

 private:
  std::filesystem::path folder_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, gfx::Image> memory_;
  gfx::ImageDecodeOptions options_;
};

}  // namespace ui
