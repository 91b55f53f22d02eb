/*
 * Pages through pictures full screen in a window of its own, taking their number, titles and
 * images from source_ and reporting to delegate_. An opening shows the window, reloads the pages,
 * announces itself, animates and reports the end; a closing runs through hideInView() and its
 * animation to closed(). currentIndex_ ties the parts together: changePage() derives it from the
 * scroll offset, and loadImages() keeps pictures around it. Opening and closing animations hold a
 * strong reference to the viewer, so it lives until their last delegate call even if its owner
 * lets go.
 */
#include "profile/ZAPictureDetailView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "frame/ZAActivityIndicatorView.h"
#include "frame/ZALumapaneHelper.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

TAVELO_REGISTER_CLASS(ZAPictureDetailView);

namespace {

gfx::Rect windowBounds() { return ui::Screen::main().bounds(); }

// strtof() reads the leading number only, so "6.1.3" gives 6.1 and counts as before 7, while "7.0"
// does not.
bool beforeSystem7() { return std::strtof(ui::Screen::main().systemVersion().c_str(), nullptr) < 7.0f; }

std::shared_ptr<ui::Button> barButton(const gfx::Rect& frame, const char* title) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  button->setTitle(title);
  button->setTitleColor(gfx::Color::white());
  return button;
}

std::shared_ptr<ui::ImageView> transitionPicture(const gfx::Rect& frame, const gfx::Image& image) {
  auto view = std::make_shared<ui::ImageView>(frame);
  // Aspect fit keeps the picture's shape while its frame changes between the small rectangle and
  // the full screen.
  view->setContentMode(ui::ContentMode::ScaleAspectFit);
  view->setImage(image);
  return view;
}

}  // namespace

ZAPictureDetailView::ZAPictureDetailView() : ZAPictureDetailViewing() {
  setBackgroundColor(gfx::Color::black());
  setFrame(windowBounds());
  double w = bounds().width(), h = bounds().height();
  // The pages lie a gap apart and the scroll view is a gap wider than the viewer,
  // so that one paging step is one page and each page fills the screen.
  scroll_ = std::make_shared<ui::ScrollView>(gfx::Rect(-kPageGap / 2, 0, w + kPageGap, h));
  scroll_->setPagingEnabled(true);
  scrollDelegation_ = base::delegation(scroll_, this);
  content_ = std::make_shared<ui::View>(gfx::Rect(0, 0, 0, h));
  scroll_->addSubview(content_);
  addSubview(scroll_);
  // The recognisers and buttons live in the viewer's own views: they never outlive it.
  content_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& g) {
    if (g.state() == ui::GestureState::Ended) toClickPicture();
  }));
  content_->addGestureRecognizer(
      std::make_shared<ui::LongPressGestureRecognizer>([this](ui::GestureRecognizer& g) {
        // The delegates answer a press once; they hear of its start.
        if (g.state() == ui::GestureState::Began) toLongClickPicture();
      }));

  viewOfTop_ = std::make_shared<ui::View>(gfx::Rect(0, 0, w, kTopBarHeight));
  viewOfTop_->setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.6));
  buttonLeft_ = barButton({5, 0, 54, kTopBarHeight}, "返回");
  buttonRight_ = barButton({w - 59, 0, 54, kTopBarHeight}, "删除");
  labelOfTitle_ = std::make_shared<ui::Label>(gfx::Rect(64, 0, w - 128, kTopBarHeight));
  labelOfTitle_->setBackgroundColor(gfx::Color::clear());
  labelOfTitle_->setTextColor(gfx::Color::white());
  labelOfTitle_->setFont(gfx::Font::boldSystemFont(17));
  labelOfTitle_->setTextAlignment(ui::TextAlignment::Center);
  buttonLeft_->addTarget(
      this,
      [this](ui::Control&) {
        // Back always closes: the owner does it, or the viewer itself when the owner
        // did not (or there is none).
        auto keep = self();
        // The owner may drop the viewer inside this call, which is why keep holds it. If the owner
        // has already started the closing, hiding_ is set and the hideInView() below returns at
        // once.
        if (delegate_) delegate_->ZAPictureDetailLeftButtonClick(*this, currentIndex_);
        if (isOpen()) hideInView();
      },
      ui::kTouchUpInside);
  buttonRight_->addTarget(
      this,
      [this](ui::Control&) {
        // The press only tells the delegate. The pages change when deletePictureAtIndex() or a
        // reload is called afterwards.
        if (delegate_) delegate_->ZAPictureDetailRightButtonClick(*this, currentIndex_);
      },
      ui::kTouchUpInside);
  viewOfTop_->addSubview(buttonLeft_);
  viewOfTop_->addSubview(labelOfTitle_);
  viewOfTop_->addSubview(buttonRight_);
  viewOfBottom_ = std::make_shared<ui::View>(gfx::Rect(0, h - kBottomBarHeight, w, kBottomBarHeight));
  viewOfBottom_->setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.6));
  addSubview(viewOfTop_);
  addSubview(viewOfBottom_);
  // The bars start out hidden and deaf to touches. This has to come after both have been made, as
  // switchBars() uses them without a check.
  switchBars(false, false);
}

ZAPictureDetailView::~ZAPictureDetailView() {
  if (loadingView_) loadingView_->hide(false);
  // The window goes with the viewer: the application's window is key again.
  if (parentWindow_) parentWindow_->hide();
  if (statusBarBefore_) ui::Application::shared().setStatusBarHidden(*statusBarBefore_);
}

void ZAPictureDetailView::setDelegate(ZAPictureDetailViewDelegate* delegate) {
  delegate_ = delegate;
  if (delegate || !isOpen()) return;
  // Let go while up: nobody would close it any more. The owner may be going away,
  // so the closing shrinks what the page shows without asking the source.
  gfx::Image image;
  if (auto cell = cellForIndexPath(currentIndexPath())) image = cell->picture();
  hideInView(image, animateType_);
}

ui::View& ZAPictureDetailView::topView() {
  // The window and its container are made at the first opening and kept, since closed() only hides
  // the window. Later openings reuse them.
  if (!parentWindow_) {
    parentWindow_ = std::make_unique<ZAViewerWindow>(ZAViewerWindow::kStatusBarLevel - 1);
    topView_ = std::make_shared<ui::View>(parentWindow_->window().bounds());
    topView_->setTag(kTopViewTag);
    topView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
    parentWindow_->window().addSubview(topView_);
  }
  return *topView_;
}

ui::View& ZAPictureDetailView::openWindow() {
  ui::View& container = topView();
  parentWindow_->show();
  // These undo what the last closing left behind: hiding_ would make the next hideInView() return
  // at once, and a closing other than the fade leaves the view hidden. The frame is set before the
  // callers reload, because the pages are sized from it.
  hiding_ = false;
  setHidden(false);
  setFrame(container.bounds());
  return container;
}

// The picture the current page shows, else the source's, GIF data as its first frame.
gfx::Image ZAPictureDetailView::currentStill() {
  gfx::Image image;
  if (auto cell = cellForIndexPath(currentIndexPath())) image = cell->picture();
  if (image.isNull() && source_) {
    auto picture = source_->ZAPictureDetailImageFromIndex(*this, currentIndexPath());
    // A throwaway cell turns the source's answer into a still, so it comes out just as a page
    // would show it. Its frame does not matter, as it never joins the screen.
    auto still = std::make_shared<ZAPictureDetailViewCell>(gfx::Rect(0, 0, 1, 1));
    still->setPicture(picture);
    image = still->picture();
  }
  return image;
}

std::shared_ptr<ZAPictureDetailView> ZAPictureDetailView::instanceWithNib() {
  return std::make_shared<ZAPictureDetailView>();
}

std::shared_ptr<ZAPictureDetailView> ZAPictureDetailView::self() {
  return std::static_pointer_cast<ZAPictureDetailView>(ref());
}

// ---- Pages ----

void ZAPictureDetailView::reload() { reloadWithIndex(currentIndexPath()); }

void ZAPictureDetailView::reloadWithIndex(ui::IndexPath indexPath) {
  int count = source_ ? std::max(0, source_->ZAPictureDetailNumOfPicture(*this)) : 0;
  pictureCount_ = count;
  // The index is kept within the pages: row 5 of 3 pictures becomes 2, and with no pictures the -1
  // is raised to 0 on the next line. After the last of 5 pages is deleted, row 4 becomes 3.
  currentIndex_ = indexPath.row < count ? indexPath.row : count - 1;
  if (currentIndex_ < 1) currentIndex_ = 0;
  currentSection_ = std::max(0, indexPath.section);
  // content_ holds the cells as well, so they must leave it before the vector is emptied, or the
  // old pages would stay on screen under the new ones.
  for (auto& cell : cells_) cell->removeFromSuperview();
  cells_.clear();
  if (!source_) return;
  double w = bounds().width(), h = bounds().height();
  content_->setFrame({0, 0, count * (w + kPageGap), h});
  scroll_->setContentSize({content_->frame().width(), h});
  if (count == 0) return;
  cells_.reserve(static_cast<std::size_t>(count));
  // Every page gets a cell, but only those near the current one get a picture. With a width of 320
  // and a gap of 20, page 2 starts at 2 * 340 + 10 = 690; the scroll view itself starts at -10, so
  // at offset 680 the page sits at 0 on the screen.
  for (int i = 0; i < count; ++i) {
    auto cell =
        std::make_shared<ZAPictureDetailViewCell>(gfx::Rect(i * (w + kPageGap) + kPageGap / 2, 0, w, h));
    content_->addSubview(cell);
    cells_.push_back(cell);
  }
  loadImages();
}

std::shared_ptr<ZAPictureDetailViewCell> ZAPictureDetailView::cellForIndexPath(
    ui::IndexPath indexPath) const {
  // Only the row chooses the cell; the section is not compared. Rows outside the pages, and all
  // rows before the first reload, give null.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(cells_.size())) return nullptr;
  return cells_[static_cast<std::size_t>(indexPath.row)];
}

// The current page and its neighbours get their pictures; pages further away let
// theirs go, so that a long flick holds three at most.
void ZAPictureDetailView::loadImages() {
  for (int i = 0; i < static_cast<int>(cells_.size()); ++i)
    if (std::abs(i - currentIndex_) > 1 && cells_[static_cast<std::size_t>(i)]->hasPicture())
      cells_[static_cast<std::size_t>(i)]->clearPicture();
  // The current page comes first, then its neighbours where they exist: at index 4 of 10 the pages
  // holding pictures are 3, 4 and 5, and at index 0 only 0 and 1.
  loadImage(currentIndex_);
  if (currentIndex_ >= 1) loadImage(currentIndex_ - 1);
  if (currentIndex_ + 1 < pictureCount_) loadImage(currentIndex_ + 1);
}

void ZAPictureDetailView::loadImage(int row) {
  ui::IndexPath path = ui::IndexPath::forRow(row, currentSection_);
  // The neighbours pass through here too, so the title is set only for the row that is current.
  if (row == currentIndex_)
    labelOfTitle_->setText(source_ ? source_->ZAPictureDetailTitleFromIndex(*this, path) : "");
  if (pictureCount_ == 0 || !source_) return;
  ZAPictureDetailPicture picture = source_->ZAPictureDetailImageFromIndex(*this, path);
  // The source may have let the viewer go while it answered.
  if (!source_) return;
  // The indicator is made at the first need and again after showDeleteIndicator() has dropped it.
  if (!indicator_) {
    indicator_ = ZAActivityIndicatorView::defaultBlueActivityIndicatorView();
    indicator_->setCenter({bounds().width() / 2, bounds().height() / 2});
    addSubview(indicator_);
  }
  auto cell = cellForIndexPath(path);
  // An empty answer leaves the cell as it is and sets the indicator turning.
  if (!picture.empty()) {
    indicator_->stopAnimating();
    if (cell) cell->setPicture(picture);
  } else {
    indicator_->startAnimating();
  }
}

void ZAPictureDetailView::changePage(gfx::Point offset) {
  double step = scroll_->bounds().width();
  if (step <= 0) return;
  // An offset between two pages counts as the left one: with a step of 340, 680 gives 2 and 500
  // gives 1. The clamp catches pulls past either end, and without pictures it yields 0.
  int index = static_cast<int>(std::trunc(std::trunc(offset.x) / step));
  index = std::clamp(index, 0, std::max(0, pictureCount_ - 1));
  int before = currentIndex_;
  currentIndex_ = index;
  loadImages();
  // A page that was zoomed goes back to its normal scale once it has been left; ending on the same
  // page keeps the zoom.
  if (before != currentIndex_)
    if (auto left = cellForIndexPath(ui::IndexPath::forRow(before, currentSection_))) left->resetScale();
}

void ZAPictureDetailView::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
  // This uses the offset at the moment of release. If the scroll view then glides on,
  // scrollViewDidEndDecelerating() works the page out again from where it rests.
  changePage(scrollView.contentOffset());
}

void ZAPictureDetailView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  changePage(scrollView.contentOffset());
}

void ZAPictureDetailView::scrollToSelectedIndex(ui::IndexPath target, ui::IndexPath start) {
  // pictureCount_ is filled in by a reload only, so the range check below would refuse every row
  // before the first one.
  if (pictureCount_ == 0) reload();
  if (target.row < 0 || start.row < 0 || target.row >= pictureCount_ || start.row >= pictureCount_) return;
  double p = scroll_->bounds().width();
  gfx::Point to{target.row * p, 0};
  // With two different rows the view jumps to the start page, loads it and glides from there to
  // the target.
  if (start.row != target.row) {
    scroll_->setContentOffset({start.row * p, 0}, false);
    changePage(scroll_->contentOffset());
    scroll_->setContentOffset(to, true);
  } else {
    scroll_->setContentOffset(to, false);
  }
  // The target offset is passed instead of the scroll view's own, which may still be on its way;
  // the target's pictures are thus loaded while the glide runs.
  changePage(to);
}

// ---- Opening and closing ----

void ZAPictureDetailView::showInWindowfromRect(const gfx::Rect& rect, int animateType) {
  auto picture =
      source_ ? source_->ZAPictureDetailImageFromIndex(*this, currentIndexPath()) : ZAPictureDetailPicture{};
  showInWindowfromRect(rect, picture.image, animateType);
}

void ZAPictureDetailView::showInWindowfromRect(const gfx::Rect& rect, const gfx::Image& scaleImage,
                                               int animateType) {
  // Remembered so that hideInView() without arguments closes in the way the viewer was opened.
  animateType_ = animateType;
  auto keep = self();
  if (animateType == kAnimateFade) {
    // A fade keeps the rectangle of an earlier opening.
    ui::View& container = openWindow();
    // The viewer is made transparent before it joins the window, so nothing shows before the fade
    // starts.
    setAlpha(0);
    container.addSubview(keep);
    reload();
    if (delegate_) delegate_->ZAPictureDetailWillShow(*this, fromFrame_);
    ui::Animation::animate(
        kAnimationSeconds, [keep] { keep->setAlpha(1); },
        [keep](bool) {
          if (keep->delegate_) keep->delegate_->ZAPictureDetailDidShow(*keep, keep->fromFrame_);
        });
    return;
  }
  auto moving = beginZoom(rect, scaleImage);
  // Read after beginZoom(), because openWindow() has by then set the frame to the container's
  // bounds.
  gfx::Rect full = frame();
  if (animateType == kAnimateCurl) {
    ui::View& container = *superview();  // the window's, where the zoom began
    // The curl animates what changes inside the container. The picture is therefore taken out
    // first and put back at full size within the change block, where it gives way to the viewer.
    moving->removeFromSuperview();
    moving->setFrame(full);
    auto box = topView_;
    ui::Animation::transition(
        container, kAnimationSeconds, ui::AnimationTransition::CurlDown,
        [keep, moving, box] {
          keep->setAlpha(1);
          box->insertSubviewAbove(moving, nullptr);
          moving->setAlpha(0);
        },
        [keep, moving](bool) {
          moving->removeFromSuperview();
          if (keep->delegate_) keep->delegate_->ZAPictureDetailDidShow(*keep, keep->fromFrame_);
        });
    return;
  }
  // Here the viewer stays transparent while the picture grows, and the two are swapped when it
  // fills the screen.
  ui::Animation::animate(
      kAnimationSeconds, [moving, full] { moving->setFrame(full); },
      [keep, moving](bool) {
        moving->removeFromSuperview();
        keep->setAlpha(1);
        if (keep->delegate_) keep->delegate_->ZAPictureDetailDidShow(*keep, keep->fromFrame_);
      });
}

void ZAPictureDetailView::showInView(ui::View* view, const gfx::Rect& rect) {
  showInView(view, rect, currentStill());
}

std::shared_ptr<ui::ImageView> ZAPictureDetailView::beginZoom(const gfx::Rect& rect,
                                                              const gfx::Image& scaleImage) {
  ui::View& container = openWindow();
  // Kept for the closing, which shrinks the picture back to this rectangle.
  fromFrame_ = rect;
  auto moving = transitionPicture(rect, scaleImage);
  container.addSubview(moving);
  // The viewer lies above the moving picture but stays transparent until the caller's animation
  // reveals it. Its pages are loaded before the delegate hears of the opening.
  container.addSubview(self());
  setAlpha(0);
  reload();
  if (delegate_) delegate_->ZAPictureDetailWillShow(*this, rect);
  return moving;
}

void ZAPictureDetailView::showInView(ui::View*, const gfx::Rect& rect, const gfx::Image& scaleImage) {
  auto keep = self();
  auto moving = beginZoom(rect, scaleImage);
  gfx::Rect full = frame();
  // Whatever view was passed, the opening takes place in the viewer's own window. The picture
  // fades out as it grows while the viewer fades in, so there is no swap at the end.
  ui::Animation::animate(
      kAnimationSeconds,
      [keep, moving, full] {
        moving->setFrame(full);
        moving->setAlpha(0);
        keep->setAlpha(1);
      },
      [keep, moving](bool) {
        auto& app = ui::Application::shared();
        bool hidden = beforeSystem7();
        // The earlier state is noted once, and only if it is about to change. A second opening
        // before the restore therefore cannot overwrite it with the viewer's own setting.
        if (!keep->statusBarBefore_ && app.isStatusBarHidden() != hidden)
          keep->statusBarBefore_ = app.isStatusBarHidden();
        app.setStatusBarHidden(hidden);
        moving->removeFromSuperview();
        if (keep->delegate_) keep->delegate_->ZAPictureDetailDidShow(*keep, keep->fromFrame_);
      });
}

void ZAPictureDetailView::hideInView() { hideInViewWithanimateType(animateType_); }

void ZAPictureDetailView::hideInViewWithanimateType(int animateType) {
  hideInView(currentStill(), animateType);
}

void ZAPictureDetailView::hideInView(const gfx::Image& image, int animateType) {
  // A second request during the closing is ignored, so the delegate is not told twice and only one
  // animation runs. openWindow() clears the flag.
  if (hiding_) return;
  hiding_ = true;
  auto keep = self();
  gfx::Rect to = fromFrame_;
  if (animateType == kAnimateFade) {
    switchBars(false, false);
    if (delegate_) delegate_->ZAPictureDetailWillHide(*this, to);
    ui::Animation::animate(
        kAnimationSeconds, [keep] { keep->setAlpha(0); }, [keep, to](bool) { keep->closed(to); });
    return;
  }
  // The viewer may not be in any view. The picture then has nowhere to go and a curl falls through
  // to the plain animation below, which still ends in closed().
  auto* container = superview();
  auto moving = transitionPicture(frame(), image);
  if (container) container->addSubview(moving);
  // The picture has taken the viewer's place at the same frame, so the viewer can disappear at
  // once, bars included.
  setHidden(true);
  if (delegate_) delegate_->ZAPictureDetailWillHide(*this, to);
  if (animateType == kAnimateCurl && container) {
    ui::Animation::transition(
        *container, kAnimationSeconds, ui::AnimationTransition::CurlUp,
        [moving] { moving->removeFromSuperview(); }, [keep, to](bool) { keep->closed(to); });
    return;
  }
  ui::Animation::animate(
      kAnimationSeconds, [moving, to] { moving->setFrame(to); },
      [keep, moving, to](bool) {
        moving->removeFromSuperview();
        keep->closed(to);
      });
}

void ZAPictureDetailView::closed(const gfx::Rect&) {
  removeFromSuperview();
  // Nothing is left to show: the window goes down and the status bar comes back as
  // it was before the opening changed it.
  if (parentWindow_) parentWindow_->hide();
  // The exchange empties the stored state, so the next opening notes it afresh and the destructor
  // does not restore it a second time.
  if (statusBarBefore_) ui::Application::shared().setStatusBarHidden(*std::exchange(statusBarBefore_, {}));
  if (delegate_) delegate_->ZAPictureDetailDidHide(*this);
}

// ---- Deleting ----

void ZAPictureDetailView::deletePictureAtIndex(const std::vector<ui::IndexPath>& paths, bool animated) {
  // Several deletions, or one without animation, are shown by a plain reload. The source must
  // already have dropped the pictures, since the reload asks it for the new count.
  if (paths.size() >= 2 || !animated) {
    reload();
    return;
  }
  if (paths.empty()) return;
  ui::IndexPath deleted = paths.front();
  if (deleted.row != currentIndex_ || deleted.section != currentSection_) return;
  auto cell = cellForIndexPath(deleted);
  if (!cell) return;
  int count = static_cast<int>(cells_.size());
  double w = bounds().width();
  // The pages after it close the gap; the last page's neighbours come from the left.
  std::vector<std::shared_ptr<ZAPictureDetailViewCell>> moving;
  double dx = 0;
  // With 5 pages and page 1 deleted, pages 2 to 4 move left; with page 4 deleted, pages 3 to 0
  // move right. A single page has no others to move and only shrinks.
  if (currentIndex_ < count - 1) {
    for (int i = currentIndex_ + 1; i < count; ++i) moving.push_back(cells_[static_cast<std::size_t>(i)]);
    dx = -w;
  } else if (currentIndex_ > 0) {
    for (int i = currentIndex_ - 1; i >= 0; --i) moving.push_back(cells_[static_cast<std::size_t>(i)]);
    dx = w;
  }
  // The cells are rebuilt only after the animation, from the source's new count, and the deleted
  // row then names the page that followed it. The callback is weak, so a viewer that is gone by
  // then is left alone.
  ui::Animation::animate(
      kAnimationSeconds,
      [cell, moving, dx] {
        cell->setTransform(gfx::AffineTransform::makeScale(0.01, 0.01));
        cell->setAlpha(0);
        for (auto& page : moving) {
          gfx::Rect f = page->frame();
          page->setFrame({f.x() + dx, f.y(), f.width(), f.height()});
        }
      },
      base::weakly(this, [deleted](ZAPictureDetailView& self, bool) { self.reloadWithIndex(deleted); }));
}

void ZAPictureDetailView::showDeleteIndicator(bool show) {
  setUserInteractionEnabled(!show);
  if (!show) return;
  // The page indicator goes so that it does not turn beside the deletion notice; loadImage() makes
  // another when it is needed.
  if (indicator_) {
    indicator_->removeFromSuperview();
    indicator_.reset();
  }
  loadingView_ = ZALumapaneHelper::buildLumapaneWithLoadingLabel("正在删除");
  addSubview(loadingView_);
  loadingView_->show(true);
}

// ---- Bars and touches ----

void ZAPictureDetailView::switchBars(bool show, bool animated) {
  statusBarIsShow_ = show;
  // The block holds the bars themselves and not the viewer, so a running fade does not depend on
  // the viewer's life.
  auto top = viewOfTop_, bottom = viewOfBottom_;
  auto change = [top, bottom, show] {
    top->setAlpha(show ? 1 : 0);
    bottom->setAlpha(show ? 1 : 0);
  };
  // Touches are switched at once and not with the fade, so a bar that is fading out takes no more
  // presses.
  top->setUserInteractionEnabled(show);
  bottom->setUserInteractionEnabled(show);
  if (animated)
    ui::Animation::animate(kBarSeconds, change);
  else
    change();
}

void ZAPictureDetailView::toClickPicture() {
  auto keep = self();  // the delegate may close and drop the viewer
  if (delegate_) delegate_->ZAPictureDetailPictureImageClick(*this, currentIndex_);
  // The delegate has been told first and may have begun a closing, in which case the bars are left
  // alone.
  if (autoClickShowBar_ && !hiding_) switchBars(!statusBarIsShow_, true);
}

bool ZAPictureDetailView::backOrCancel() {
  if (backOrCancelSubviews()) return true;
  if (hiding_) return true;
  auto keep = self();  // the delegate may drop the viewer
  // A delegate that returns true has dealt with the request itself; with false, or without a
  // delegate, the viewer closes. The event counts as handled in each case.
  if (!delegate_ || !delegate_->ZAPictureDetailBackClick(*this, currentIndex_)) hideInView();
  return true;
}

void ZAPictureDetailView::toLongClickPicture() {
  if (delegate_) delegate_->ZAPictureDetailPictureImageLongClick(*this, currentIndex_);
}
