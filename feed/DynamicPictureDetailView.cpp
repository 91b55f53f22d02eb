/*
 * Drives a picture viewer over a list of picture dictionaries and holds a reference to itself
 * while the viewer is up. The viewer calls back for the number of pictures and for each picture;
 * one that is not cached is answered with its thumbnail while a download starts, and the finished
 * download makes the viewer reload. A tap hides the viewer, whose hide callback leads to hide(),
 * where the download, the hooks, the viewer and the self-reference are let go. A long press offers
 * to save the large picture from the cache.
 */
#include "feed/DynamicPictureDetailView.h"

#include "core/ZAUtils_EventBus.h"
#include "core/ZEWebImageManager.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZELoadingAnimationView.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Strings.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"

namespace {

std::string stringAt(const base::ArrayRef& data, int row, const char* key) {
  // No list, a row out of range, an entry that is no dictionary and a value that is no string all
  // give "", which callers treat as no picture.
  if (!data || row < 0 || row >= static_cast<int>(data->count())) return "";
  const base::Value& picture = data->at(static_cast<std::size_t>(row));
  if (!picture.isDictionary()) return "";
  const base::Value& v = picture.dictionaryValue()->get(key);
  return v.isString() ? std::string(v.stringValue()) : "";
}

// The cached picture of a URL, memory then disk.
std::optional<gfx::Image> cachedImage(const std::string& url) {
  if (url.empty()) return std::nullopt;
  return ui::ImageCache::shared().imageFromKey(url);
}

}  // namespace

std::shared_ptr<DynamicPictureDetailView> DynamicPictureDetailView::defaultDynamicPictureDetailView() {
  return std::make_shared<DynamicPictureDetailView>();
}

DynamicPictureDetailView::~DynamicPictureDetailView() {
  // Covers the case where the object goes away without hide() having run.
  ZEWebImageManager::sharedInstance().cancelForDelegate(this);
}

std::string DynamicPictureDetailView::largeAt(int row) const { return stringAt(data_, row, "large"); }

std::string DynamicPictureDetailView::thumbnailAt(int row) const { return stringAt(data_, row, "thumbnail"); }

void DynamicPictureDetailView::showFromRect(const gfx::Rect& rect, const gfx::Image& initialImage) {
  // This reference keeps the object alive when the caller drops its own. It needs an object owned
  // by a shared_ptr, as defaultDynamicPictureDetailView makes.
  hold_ = base::sharedFrom<DynamicPictureDetailView>(this);
  if (!viewer_) {
    viewer_ = base::ClassRegistry::createAs<ZAPictureDetailViewing>(ZAPictureDetailViewing::kClassName);
    if (!viewer_) {
      // Without a viewer no hide callback would come to end the self-reference, so it is dropped
      // here.
      hold_.reset();
      return;
    }
    viewerHooks_ = ZAPictureDetailViewing::hook(viewer_, this);
  }
  // Set up before the viewer is shown, so that the first picture answered from the cache has an
  // indicator to stop.
  loading_ = std::make_shared<ZELoadingAnimationView>(ui::Screen::main().bounds());
  loading_->setCenter(viewer_->center());
  viewer_->addSubview(loading_);
  loading_->setType(1);
  loading_->startLoading(true);
  viewer_->showInWindowfromRect(rect, initialImage, ZAPictureDetailViewing::kAnimateFade);
}

// Each step accepts a member that is already empty, so the method also works when no viewer was
// created.
void DynamicPictureDetailView::hide() {
  ZAUtils_EventBus::removeEventListenerWithTarget(this);
  ZEWebImageManager::sharedInstance().cancelForDelegate(this);
  viewerHooks_.reset();
  if (viewer_) {
    viewer_->removeFromSuperview();
    viewer_.reset();
  }
  // The last reference may be this one.
  auto keep = std::move(hold_);
}

// The pointer doubles as the running flag, so repeated calls from the success and failure paths do
// nothing.
void DynamicPictureDetailView::stopLoading() {
  if (!loading_) return;
  loading_->startLoading(false);
  loading_->removeFromSuperview();
  loading_.reset();
}

// ---- Source ----

int DynamicPictureDetailView::ZAPictureDetailNumOfPicture(ZAPictureDetailViewing&) {
  return data_ ? static_cast<int>(data_->count()) : 0;
}

ZAPictureDetailPicture DynamicPictureDetailView::ZAPictureDetailImageFromIndex(ZAPictureDetailViewing&,
                                                                               ui::IndexPath indexPath) {
  std::string large = largeAt(indexPath.row);
  ZAPictureDetailPicture found;
  auto& cache = ui::ImageCache::shared();
  if (!large.empty()) {
    // Memory is tried first because it needs no decoding. From disk the raw bytes are read, since
    // a GIF has to reach the viewer undecoded.
    if (auto image = cache.imageFromMemory(large)) {
      found.image = *image;
    } else if (auto bytes = cache.dataFromDisk(large)) {
      // A GIF goes to the viewer as its bytes, which it animates.
      if (large.ends_with(".gif"))
        found.gifData = std::make_shared<const base::Bytes>(std::move(*bytes));
      else if (auto decoded = cache.decode(*bytes))
        found.image = *decoded;
    }
  }
  if (!found.empty()) {
    stopLoading();
    return found;
  }
  // Remembers the latest picture asked for, so that a failure reported for another address can be
  // told apart.
  currentDownImageUrl_ = large;
  if (base::isWebAddress(large)) {
    auto me = base::sharedFrom<DynamicPictureDetailView>(this);
    ZEWebImageManager::sharedInstance().downloadWithURL(large, 320, 2, me);
  } else {
    // Nothing to fetch: say so rather than spin for ever.
    showLoadFailure();
  }
  ZAPictureDetailPicture thumbnail;
  // The thumbnail is returned at once, also after a failure notice; if it is not cached either,
  // the answer is an empty picture.
  if (auto image = cachedImage(thumbnailAt(indexPath.row))) thumbnail.image = *image;
  return thumbnail;
}

void DynamicPictureDetailView::imageDownloaderDidFinish(ui::ImageDownloader&,
                                                        const ui::ImageDownloadResult&) {
  stopLoading();
  // The download result is not used directly: the reload makes the viewer ask for its picture
  // again, and that request looks in the cache.
  if (viewer_) viewer_->reload();
}

void DynamicPictureDetailView::imageDownloaderDidFail(ui::ImageDownloader&, const std::string& url,
                                                      const base::Error&, const base::DictionaryRef&) {
  // A failure for a picture the user has already left must not stop the indicator or show a notice
  // over the current one.
  if (url != currentDownImageUrl_) return;
  showLoadFailure();
}

void DynamicPictureDetailView::showLoadFailure() {
  stopLoading();
  // A notice that is already set keeps a second one from being stacked on it.
  if (!viewer_ || failureHud_) return;
  failureHud_ = ZALumapaneHelper::buildFailedHUB(kLoadFailedText);
  failureHud_->setRemoveFromSuperViewOnHide(true);
  viewer_->addSubview(failureHud_);
  failureHud_->show(true);
  failureHud_->hide(true, 2.0);
}

// ---- Taps ----

void DynamicPictureDetailView::ZAPictureDetailPictureImageClick(ZAPictureDetailViewing& viewer, int) {
  // Only starts the hiding; the clean-up waits for ZAPictureDetailDidHide.
  viewer.hideInView();
}

void DynamicPictureDetailView::ZAPictureDetailDidHide(ZAPictureDetailViewing&) { hide(); }

void DynamicPictureDetailView::ZAPictureDetailPictureImageLongClick(ZAPictureDetailViewing& viewer, int row) {
  // The large picture must be in the cache, because saving reads it from there and never
  // downloads.
  if (saveSheet_ || !cachedImage(largeAt(row))) return;
  saveSheet_ = std::make_shared<ui::ActionSheet>("", this, "取消", "", std::vector<std::string>{"保存照片"});
  saveSheet_->setTag(kSaveSheetTag);
  saveSheet_->showInView(viewer);
}

void DynamicPictureDetailView::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  if (index != sheet.firstOtherButtonIndex() || !viewer_) return;
  // The row is read when the button is pressed, so the picture then on screen is the one saved.
  auto image = cachedImage(largeAt(viewer_->currentIndexPath().row));
  if (!image) {
    // The picture may have left the cache since the sheet opened; this takes the same path as a
    // failed write, so the user sees the same alert.
    didFinishSaving(base::Error{
        services::PhotoLibrary::kErrorDomain, services::PhotoLibrary::kWriteFailed, "no picture", {}});
    return;
  }
  auto saved = services::PhotoLibrary().saveImage(*image);
  didFinishSaving(saved ? base::Result<>() : base::Result<>(saved.error()));
}

void DynamicPictureDetailView::didFinishSaving(const base::Result<>& saved) {
  // The failure alert stands on its own and shows even when the viewer is gone, whereas the
  // success notice needs the viewer to sit in.
  if (!saved) {
    auto alert = std::make_shared<ui::AlertView>("图片保存失败",
                                                 "客户端无法保存照片到手机，你需要前往：设置》隐私》照片 "
                                                 "界面中，打开桔瓦网的存储权限，或手机内存不足需要进行清理。",
                                                 nullptr, "确定");
    alert->show();
    return;
  }
  if (!viewer_) return;
  auto hud = ZALumapaneHelper::buildSuccessHUB("保存成功");
  hud->setRemoveFromSuperViewOnHide(true);
  viewer_->addSubview(hud);
  hud->show(true);
  hud->hide(true, 2.0);
}
