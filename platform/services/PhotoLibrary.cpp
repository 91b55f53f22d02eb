/*
 * Turns a folder on disk into albums of picture and video assets, and writes new pictures back
 * into it. Access is checked first, then groups() scans the root and its direct sub-folders anew
 * on each call, so an earlier result does not see later files. Images are decoded only when an
 * asset is asked for one, and just the thumbnail is kept. The two process-wide overrides share one
 * mutex.
 */
#include "platform/services/PhotoLibrary.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/base/Clock.h"
#include "platform/base/FileUtil.h"

namespace services {

namespace {

// Guards both overrides below; their accessors do not lock, so callers hold it while they use the
// returned reference.
std::mutex settingsMutex;
std::optional<std::filesystem::path>& rootOverride() {
  static std::optional<std::filesystem::path> root;
  return root;
}
std::optional<PhotoLibrary::Authorization>& authorizationOverride() {
  static std::optional<PhotoLibrary::Authorization> status;
  return status;
}

std::string lower(std::string s) {
  // Taking unsigned char matters: std::tolower is undefined for negative values, which bytes above
  // 127 can be as plain char.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
bool isPictureFile(const std::filesystem::path& p) {
  auto ext = lower(p.extension().string());
  return ext == ".jpg" || ext == ".jpeg" || ext == ".png" || ext == ".gif" || ext == ".bmp";
}
bool isVideoFile(const std::filesystem::path& p) {
  auto ext = lower(p.extension().string());
  return ext == ".mp4" || ext == ".mov" || ext == ".m4v" || ext == ".3gp";
}

// The assets directly inside `folder`, in name order; hidden files are skipped.
std::vector<PhotoAssetRef> assetsIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  // A folder that cannot be opened gives an empty list, and an error on the way ends the scan with
  // the files found so far. The file type check has its own error code, so one unreadable entry is
  // skipped without ending the loop.
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const auto& p = it->path();
    if (p.filename().string().starts_with(".")) continue;
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    if (isPictureFile(p) || isVideoFile(p)) files.push_back(p);
  }
  std::sort(files.begin(), files.end());
  std::vector<PhotoAssetRef> out;
  for (auto& f : files) out.push_back(std::make_shared<PhotoAsset>(f, isPictureFile(f)));
  return out;
}

base::Result<gfx::Image> decode(const std::filesystem::path& path) {
  // Pictures of a phone's camera are large; refuse only the absurd.
  gfx::ImageDecodeOptions options;
  options.maxPixels = 80'000'000;
  return gfx::Image::fromFile(path, options);
}

}  // namespace

// --- Assets ---

gfx::Image PhotoAsset::fullResolutionImage() const {
  if (!isPhoto_) return {};
  auto image = decode(path_);
  if (!image) return {};
  return image->withScale(1);
}

gfx::ImageOrientation PhotoAsset::orientation() const {
  // Decodes the whole picture just to read this, and again on each call.
  auto image = fullResolutionImage();
  return image.isNull() ? gfx::ImageOrientation::Up : image.orientation();
}

gfx::Image PhotoAsset::thumbnail() const {
  // Held while decoding: a second caller waits for the same thumbnail rather than
  // decoding the picture again.
  std::lock_guard lock(thumbnailMutex_);
  // A video returns the null image here. A picture that fails to decode is not remembered, so the
  // next call tries again.
  if (!thumbnail_.isNull() || !isPhoto_) return thumbnail_;
  auto image = fullResolutionImage();
  if (image.isNull()) return {};
  gfx::Image up = image.orientedUp();
  // Measured after turning upright, so the cut is centred as the picture is seen. For 4000 x 3000
  // pixels the side is 3000 and the cut starts at x = 500, y = 0; the 150 pixels it is scaled to
  // make 75 points at scale 2.
  int side = std::min(up.pixelWidth(), up.pixelHeight());
  gfx::Image square = up.cropped((up.pixelWidth() - side) / 2, (up.pixelHeight() - side) / 2, side, side);
  if (square.isNull()) return {};
  thumbnail_ = square.scaled(150, 150).withScale(2);
  return thumbnail_;
}

// --- Groups ---

std::vector<PhotoAssetRef> PhotoAssetGroup::photos() const {
  std::vector<PhotoAssetRef> out;
  for (const auto& a : assets_)
    if (a->isPhoto()) out.push_back(a);
  return out;
}

gfx::Image PhotoAssetGroup::posterImage() const {
  auto list = photos();
  // Goes backwards from the last photo past those without a thumbnail, so one damaged file does
  // not leave the album without a poster.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    auto thumb = (*it)->thumbnail();
    if (!thumb.isNull()) return thumb;
  }
  return {};
}

// --- Library ---

PhotoLibrary::PhotoLibrary() : root_(defaultRoot()) {}
PhotoLibrary::PhotoLibrary(std::filesystem::path root) : root_(std::move(root)) {}

// The override wins, then the two environment variables, where an empty value counts as unset; the
// last resort is relative to the working directory. A library reads this once, when constructed,
// so a later override does not move it.
std::filesystem::path PhotoLibrary::defaultRoot() {
  {
    std::lock_guard lock(settingsMutex);
    if (rootOverride()) return *rootOverride();
  }
  if (const char* dir = std::getenv("XDG_PICTURES_DIR"); dir && *dir) return dir;
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / "Pictures";
  return "Pictures";
}

void PhotoLibrary::setRootOverride(std::optional<std::filesystem::path> root) {
  std::lock_guard lock(settingsMutex);
  rootOverride() = std::move(root);
}

void PhotoLibrary::setAuthorizationOverride(std::optional<Authorization> status) {
  std::lock_guard lock(settingsMutex);
  authorizationOverride() = status;
}

PhotoLibrary::Authorization PhotoLibrary::authorizationStatus() const {
  {
    std::lock_guard lock(settingsMutex);
    if (authorizationOverride()) return *authorizationOverride();
  }
  // A missing folder is an empty library; one that cannot be read is refused.
  if (!base::FileUtil::exists(root_)) return Authorization::Authorized;
  // Listing a folder needs read permission, and reaching the files in it needs search permission,
  // hence both flags.
  return ::access(root_.c_str(), R_OK | X_OK) == 0 ? Authorization::Authorized : Authorization::Denied;
}

base::Result<std::vector<PhotoAssetGroupRef>> PhotoLibrary::groups() const {
  switch (authorizationStatus()) {
    case Authorization::Denied:
      return base::Error{kErrorDomain, kAccessDenied, "photo access denied", nullptr};
    case Authorization::Restricted:
    case Authorization::NotDetermined:
      return base::Error{kErrorDomain, kAccessRestricted, "photo access restricted", nullptr};
    case Authorization::Authorized:
      break;
  }
  std::vector<PhotoAssetGroupRef> out;
  // A missing root passes the access check as Authorized and ends here as an empty list, not an
  // error.
  if (!base::FileUtil::isDirectory(root_)) return out;
  // The root's own group goes in before the sub-folders are sorted, so it stays first whatever
  // their names, and it is added even without assets.
  out.push_back(std::make_shared<PhotoAssetGroup>(kSavedPhotosName, root_, PhotoAssetGroup::kSavedPhotos,
                                                  assetsIn(root_)));
  std::vector<std::filesystem::path> folders;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(root_, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::error_code typeError;
    if (it->path().filename().string().starts_with(".") || !it->is_directory(typeError)) continue;
    folders.push_back(it->path());
  }
  std::sort(folders.begin(), folders.end());
  for (const auto& f : folders)
    out.push_back(
        std::make_shared<PhotoAssetGroup>(f.filename().string(), f, PhotoAssetGroup::kAlbum, assetsIn(f)));
  return out;
}

base::Result<PhotoAssetRef> PhotoLibrary::saveImage(const gfx::Image& image) const {
  // Any state but Authorized gives kAccessDenied here, whereas groups() tells restricted access
  // apart.
  if (authorizationStatus() != Authorization::Authorized)
    return base::Error{kErrorDomain, kAccessDenied, "photo access denied", nullptr};
  base::Bytes jpeg = TAVELO_TRY(image.orientedUp().encodeJpeg(90));
  if (!base::FileUtil::makeDirs(root_))
    return base::Error{kErrorDomain, kWriteFailed, "cannot write picture", nullptr};
  // Shared by all libraries in the process, so two saves within one millisecond still get
  // different names, such as IMG_1000_0.jpg and IMG_1000_1.jpg.
  static std::atomic<int> counter{0};
  for (int attempt = 0; attempt < 1000; ++attempt) {
    auto name = "IMG_" + std::to_string(static_cast<long long>(base::Clock::wallSeconds() * 1000)) + "_" +
                std::to_string(counter++) + ".jpg";
    auto path = root_ / name;
    // A name already on disk, perhaps from an earlier run, is passed over for the next counter
    // value, up to 1000 tries. A failed write ends the loop at once, since another name would
    // hardly help.
    if (base::FileUtil::exists(path)) continue;
    if (!base::FileUtil::writeAtomically(path, jpeg)) break;
    return std::make_shared<PhotoAsset>(path, true);
  }
  return base::Error{kErrorDomain, kWriteFailed, "cannot write picture", nullptr};
}

}  // namespace services
