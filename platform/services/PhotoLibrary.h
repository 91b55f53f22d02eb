#pragma once

// The phone's photo library, which here is the user's pictures folder
// ($XDG_PICTURES_DIR, else ~/Pictures). The pictures lying in the folder itself
// form the saved-photos album (group type 16, listed first); every sub-folder is
// an album of its own. Each picture file is an asset with a thumbnail, a poster
// and a full-resolution image that keeps the orientation its EXIF data gives;
// video files are assets too, but not photos. "Saving to the album" writes a new
// picture into the folder itself.
//
// Access: with the folder unreadable the library answers "denied", as the phone
// does when the user refused access; tests set any state they need.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/Result.h"
#include "platform/gfx/Image.h"

namespace services {

class PhotoAsset : public base::Object {
 public:
  explicit PhotoAsset(std::filesystem::path path, bool isPhoto) : path_(std::move(path)), isPhoto_(isPhoto) {}

  const std::filesystem::path& path() const { return path_; }
  // A stable identity of the asset (its path).
  std::string url() const { return path_.string(); }
  bool isPhoto() const { return isPhoto_; }

  // A square thumbnail of 75 points (scale 2), cut from the middle; null when the
  // picture cannot be read. Made once, from any thread.
  gfx::Image thumbnail() const;
  // The whole picture at scale 1, its pixels as stored and its EXIF orientation
  // kept; null when it cannot be read.
  gfx::Image fullResolutionImage() const;
  gfx::ImageOrientation orientation() const;

 private:
  std::filesystem::path path_;
  bool isPhoto_;
  mutable std::mutex thumbnailMutex_;
  mutable gfx::Image thumbnail_;
};
using PhotoAssetRef = std::shared_ptr<PhotoAsset>;

class PhotoAssetGroup : public base::Object {
 public:
  static constexpr int kSavedPhotos = 16;
  static constexpr int kAlbum = 1;

  PhotoAssetGroup(std::string name, std::filesystem::path folder, int type, std::vector<PhotoAssetRef> assets)
      : name_(std::move(name)), folder_(std::move(folder)), type_(type), assets_(std::move(assets)) {}

  const std::string& name() const { return name_; }
  const std::filesystem::path& folder() const { return folder_; }
  int type() const { return type_; }
  // Every asset, videos included, in name order.
  const std::vector<PhotoAssetRef>& allAssets() const { return assets_; }
  // The photos only (what the "all photos" filter leaves).
  std::vector<PhotoAssetRef> photos() const;
  std::size_t numberOfPhotos() const { return photos().size(); }
  // The thumbnail of the album's last photo; null without photos.
  gfx::Image posterImage() const;

 private:
  std::string name_;
  std::filesystem::path folder_;
  int type_;
  std::vector<PhotoAssetRef> assets_;
};
using PhotoAssetGroupRef = std::shared_ptr<PhotoAssetGroup>;

class PhotoLibrary {
 public:
  enum class Authorization { NotDetermined, Restricted, Denied, Authorized };
  static constexpr const char* kErrorDomain = "services.photos";
  enum ErrorCode { kAccessDenied = 1, kAccessRestricted = 2, kWriteFailed = 3 };
  static constexpr const char* kSavedPhotosName = "相机胶卷";

  // The library of the user's pictures folder.
  PhotoLibrary();
  explicit PhotoLibrary(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }

  // The saved-photos group (when it has assets) and then the albums, in name
  // order; an error when access is not allowed.
  base::Result<std::vector<PhotoAssetGroupRef>> groups() const;

  // Writes the image upright as a new JPEG picture of the saved-photos album;
  // the new asset, or an error.
  base::Result<PhotoAssetRef> saveImage(const gfx::Image& image) const;

  Authorization authorizationStatus() const;

  // --- Process-wide settings ---
  // $XDG_PICTURES_DIR, else ~/Pictures.
  static std::filesystem::path defaultRoot();
  // Tests: a folder in place of the user's, and an access state in place of the
  // one the folder gives (nullopt for both goes back).
  static void setRootOverride(std::optional<std::filesystem::path> root);
  static void setAuthorizationOverride(std::optional<Authorization> status);

 private:
  std::filesystem::path root_;
};

}  // namespace services
