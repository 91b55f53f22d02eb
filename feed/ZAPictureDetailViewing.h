#pragma once

// The full-screen paging picture viewer as the feed sees it. The profile and
// photos feature builds it and registers it by name as "ZAPictureDetailView"; the
// feed's presenter is its data source and delegate.

#include <memory>
#include <string>

#include "platform/base/ScopedObservation.h"
#include "platform/base/Value.h"
#include "platform/gfx/Image.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/View.h"

class ZAPictureDetailViewing;

// A picture for the viewer: an image, or the bytes of a GIF that it animates.
struct ZAPictureDetailPicture {
  gfx::Image image;
  base::DataRef gifData;
  bool empty() const { return image.isNull() && !gifData; }
};

class ZAPictureDetailSourceDelegate {
 public:
  virtual ~ZAPictureDetailSourceDelegate() = default;
  virtual int ZAPictureDetailNumOfPicture(ZAPictureDetailViewing& viewer) = 0;
  virtual ZAPictureDetailPicture ZAPictureDetailImageFromIndex(ZAPictureDetailViewing& viewer,
                                                               ui::IndexPath indexPath) = 0;
  // The title of a picture; empty for none.
  virtual std::string ZAPictureDetailTitleFromIndex(ZAPictureDetailViewing& /*viewer*/,
                                                    ui::IndexPath /*indexPath*/) {
    return {};
  }
};

class ZAPictureDetailViewDelegate {
 public:
  virtual ~ZAPictureDetailViewDelegate() = default;
  virtual void ZAPictureDetailPictureImageClick(ZAPictureDetailViewing& /*viewer*/, int /*row*/) {}
  virtual void ZAPictureDetailPictureImageLongClick(ZAPictureDetailViewing& /*viewer*/, int /*row*/) {}
  virtual void ZAPictureDetailDidHide(ZAPictureDetailViewing& /*viewer*/) {}
  // The top bar's buttons, with the row shown.
  virtual void ZAPictureDetailLeftButtonClick(ZAPictureDetailViewing& /*viewer*/, int /*row*/) {}
  virtual void ZAPictureDetailRightButtonClick(ZAPictureDetailViewing& /*viewer*/, int /*row*/) {}
  // Escape or the mouse's back button, with the row shown. A delegate that closes
  // the viewer its own way (on a tap, on the left button) does so here and answers
  // true; otherwise the viewer closes itself.
  virtual bool ZAPictureDetailBackClick(ZAPictureDetailViewing& /*viewer*/, int /*row*/) { return false; }
  // Around the opening and the closing, with the rectangle the viewer opened from.
  virtual void ZAPictureDetailWillShow(ZAPictureDetailViewing& /*viewer*/, const gfx::Rect& /*from*/) {}
  virtual void ZAPictureDetailDidShow(ZAPictureDetailViewing& /*viewer*/, const gfx::Rect& /*from*/) {}
  virtual void ZAPictureDetailWillHide(ZAPictureDetailViewing& /*viewer*/, const gfx::Rect& /*to*/) {}
};

class ZAPictureDetailViewing : public ui::View {
 public:
  static constexpr const char* kClassName = "ZAPictureDetailView";
  // Animation types of showInWindowfromRect(): 0 grows from the rectangle, 1 curls
  // the page down, 2 fades in; closing runs the same kind backwards.
  static constexpr int kAnimateZoom = 0;
  static constexpr int kAnimateCurl = 1;
  static constexpr int kAnimateFade = 2;

  // Neither is owned.
  virtual void setDelegate(ZAPictureDetailViewDelegate* delegate) = 0;
  virtual void setSourceDelegate(ZAPictureDetailSourceDelegate* source) = 0;
  // Opens in the viewer's own window over the application's, starting from the
  // source rectangle (screen coordinates, which the application window's agree with).
  virtual void showInWindowfromRect(const gfx::Rect& rect, const gfx::Image& scaleImage, int animateType) = 0;
  // The zoom opening of the composers, which also hides the status bar on systems
  // before 7.0 (until the viewer closes); `view` is not used: the viewer always
  // opens in its own window.
  virtual void showInView(ui::View* /*view*/, const gfx::Rect& rect, const gfx::Image& scaleImage) {
    showInWindowfromRect(rect, scaleImage, kAnimateZoom);
  }
  // Closes into the source rectangle, then tells the delegate. This is the one way
  // a viewer closes: its back button, a tap for the owners that close on it, and an
  // owner that lets it go while it is up all come here.
  virtual void hideInView() = 0;
  // Opened and not closing.
  virtual bool isOpen() const { return false; }
  // A deletion under way: touches off and "正在删除" over the pictures until the
  // viewer goes.
  virtual void showDeleteIndicator(bool /*show*/) {}
  // Asks the source for its pictures again.
  virtual void reload() = 0;
  virtual ui::IndexPath currentIndexPath() const = 0;
  // Shows the current page (animated) in place of the one before.
  virtual void scrollToIndex(int /*index*/) {}
  // Removes the current page, the source having dropped its picture.
  virtual void deleteCurrentPage() { reload(); }
  // The bar of actions at the bottom; composers hide it.
  virtual void setBottomBarHidden(bool /*hidden*/) {}

  // Makes `owner` the viewer's delegate and source until the observation ends.
  template <class Owner>
  static base::ScopedObservation hook(const std::shared_ptr<ZAPictureDetailViewing>& viewer, Owner* owner) {
    if (!viewer) return {};
    viewer->setDelegate(owner);
    viewer->setSourceDelegate(owner);
    return base::ScopedObservation([weak = std::weak_ptr<ZAPictureDetailViewing>(viewer)] {
      if (auto live = weak.lock()) {
        live->setDelegate(nullptr);
        live->setSourceDelegate(nullptr);
      }
    });
  }
};
