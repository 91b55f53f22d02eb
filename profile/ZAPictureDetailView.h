#pragma once

// The full-screen paging picture viewer: one page per picture, 20 points apart,
// each zoomable on its own; opened in a window of its own over the application's
// (below the status bar) from a rectangle on screen by growing from it, by a page
// curl or by fading in, and closed the same way back. A tap reports itself and
// shows or hides the top bar (left button, title, right button) and the bottom bar.
// Pictures are asked of the source for the current page and its two neighbours
// only, and pages further away let theirs go, so flicking through many pictures
// keeps at most three. The current page can be deleted with an animation.
//
// A viewer that has lost its delegate while it is up (its owner let it go) closes
// itself, and its back button closes it when nobody else does: it never stays on
// screen with a dead "返回".

#include <memory>
#include <optional>
#include <vector>

#include "feed/ZAPictureDetailViewing.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScrollView.h"
#include "profile/ZAPictureDetailViewCell.h"
#include "profile/ZAViewerWindow.h"

class ZAActivityIndicatorView;

class ZAPictureDetailView : public ZAPictureDetailViewing, public ui::ScrollViewDelegate {
 public:
  static constexpr double kAnimationSeconds = 0.5;
  static constexpr double kBarSeconds = 0.25;
  static constexpr double kPageGap = 20;
  static constexpr double kTopBarHeight = 44;
  static constexpr double kBottomBarHeight = 44;

  ZAPictureDetailView();
  ~ZAPictureDetailView() override;
  static std::shared_ptr<ZAPictureDetailView> instanceWithNib();

  static constexpr int kTopViewTag = 1101;

  void setDelegate(ZAPictureDetailViewDelegate* delegate) override;
  void setSourceDelegate(ZAPictureDetailSourceDelegate* source) override { source_ = source; }

  // --- Opening and closing (rectangles in screen coordinates) ---
  void showInWindowfromRect(const gfx::Rect& rect, const gfx::Image& scaleImage, int animateType) override;
  // The picture of the current page as the starting picture.
  void showInWindowfromRect(const gfx::Rect& rect, int animateType);
  // The zoom opening that also sets the status bar: hidden on systems before 7.0,
  // shown from 7.0 on, as it was again once the viewer has closed. The stored kind
  // of opening stays as it was; `view` is not used.
  void showInView(ui::View* view, const gfx::Rect& rect, const gfx::Image& scaleImage) override;
  void showInView(ui::View* view, const gfx::Rect& rect);
  bool isOpen() const override { return superview() && !hiding_; }
  // The viewer's own window and the container in it that holds the viewer and its
  // transition pictures (made on the first opening).
  ui::Window* parentWindow() const { return parentWindow_ ? &parentWindow_->window() : nullptr; }
  ui::View& topView();
  // Closes with the kind of the last opening.
  void hideInView() override;
  void hideInViewWithanimateType(int animateType);
  // Closes into the rectangle remembered at opening, shrinking `image`.
  void hideInView(const gfx::Image& image, int animateType);
  int animateType() const { return animateType_; }
  const gfx::Rect& fromFrame() const { return fromFrame_; }

  // --- Pages ---
  void reload() override;
  ui::IndexPath currentIndexPath() const override {
    return ui::IndexPath::forRow(currentIndex_, currentSection_);
  }
  void scrollToSelectedIndex(ui::IndexPath target, ui::IndexPath start);
  void scrollToIndex(int index) override {
    scrollToSelectedIndex(ui::IndexPath::forRow(index, 0), ui::IndexPath::forRow(index, 0));
  }
  void deleteCurrentPage() override { deletePictureAtIndex({currentIndexPath()}, true); }
  void setBottomBarHidden(bool hidden) override { viewOfBottom_->setHidden(hidden); }
  // Null for a row out of range.
  std::shared_ptr<ZAPictureDetailViewCell> cellForIndexPath(ui::IndexPath indexPath) const;
  int pageCount() const { return static_cast<int>(cells_.size()); }
  // The pages of the paths (the source has removed or is removing their pictures).
  void deletePictureAtIndex(const std::vector<ui::IndexPath>& paths, bool animated);
  void showDeleteIndicator(bool show) override;
  const std::shared_ptr<ui::ProgressHUD>& loadingView() const { return loadingView_; }

  // --- Bars ---
  ui::View& viewOfTop() { return *viewOfTop_; }
  ui::View& viewOfBottom() { return *viewOfBottom_; }
  ui::Button& buttonLeft() { return *buttonLeft_; }
  ui::Button& buttonRight() { return *buttonRight_; }
  ui::Label& labelOfTitle() { return *labelOfTitle_; }
  bool barsShown() const { return statusBarIsShow_; }
  bool autoClickShowBar() const { return autoClickShowBar_; }
  void setAutoClickShowBar(bool on) { autoClickShowBar_ = on; }
  ui::ScrollView& scrollView() { return *scroll_; }
  const std::shared_ptr<ZAActivityIndicatorView>& indicator() const { return indicator_; }

  // Escape or the mouse's back button: what the viewer shows over itself (its save
  // sheet) first, else the delegate's way of closing, else it closes itself.
  bool backOrCancel() override;

  // --- Touches (the recognisers call these) ---
  void toClickPicture();
  void toLongClickPicture();

  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

 private:
  void reloadWithIndex(ui::IndexPath indexPath);
  void loadImages();
  void loadImage(int row);
  void changePage(gfx::Point offset);
  void switchBars(bool show, bool animated);
  double pageStep() const { return bounds().width() + kPageGap; }
  void closed(const gfx::Rect& to);
  // Into the own window's container, the window up and key.
  ui::View& openWindow();
  // The start of a zoom opening: the window up, the picture set at `rect` to grow,
  // the viewer in it unseen and reloaded, the delegate told; answers the picture.
  std::shared_ptr<ui::ImageView> beginZoom(const gfx::Rect& rect, const gfx::Image& scaleImage);
  gfx::Image currentStill();
  std::shared_ptr<ZAPictureDetailView> self();

  std::shared_ptr<ui::ScrollView> scroll_;
  std::shared_ptr<ui::View> content_;
  std::vector<std::shared_ptr<ZAPictureDetailViewCell>> cells_;
  std::shared_ptr<ui::View> viewOfTop_, viewOfBottom_;
  std::shared_ptr<ui::Button> buttonLeft_, buttonRight_;
  std::shared_ptr<ui::Label> labelOfTitle_;
  std::shared_ptr<ZAActivityIndicatorView> indicator_;
  std::shared_ptr<ui::ProgressHUD> loadingView_;
  int pictureCount_ = 0;
  int currentIndex_ = 0;
  int currentSection_ = 0;
  gfx::Rect fromFrame_;
  int animateType_ = kAnimateFade;
  bool statusBarIsShow_ = true;
  bool autoClickShowBar_ = true;
  bool hiding_ = false;
  ZAPictureDetailViewDelegate* delegate_ = nullptr;
  ZAPictureDetailSourceDelegate* source_ = nullptr;
  base::ScopedObservation scrollDelegation_;
  std::unique_ptr<ZAViewerWindow> parentWindow_;
  std::shared_ptr<ui::View> topView_;
  // The status bar as it was before an opening with the status bar changed it.
  std::optional<bool> statusBarBefore_;
};
