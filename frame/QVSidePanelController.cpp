/*
 * Slides a centre container sideways to uncover a left or right container beneath it, and a cover
 * container over all of them, in answer to calls, taps and drags. The show methods for centre and
 * sides set state_, let adjustCenterFrame() turn it into centerPanelRestingFrame_, and then bring
 * the centre there at once or through animateCenterPanel(). Drags are measured from that same
 * resting frame and finish in completePan() or undoPan(), which lead back into the show methods.
 * The containers are made in viewDidLoad(), so the show methods call view() first to force
 * loading. Animation completions hold the controller weakly, since it may be gone by the time they
 * run.
 */
#include "frame/QVSidePanelController.h"

#include <algorithm>
#include <cmath>

#include "core/ZALogService.h"
#include "frame/ZABgAnimationManager.h"
#include "frame/ZABgAnimationView.h"
#include "frame/ZAPulledTips.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

constexpr int kBackgroundAnchorTag = 89;

// A navigation controller counts as top level with exactly one controller on its stack, so an
// empty stack gives false. Other controllers count as top level, and null does not.
// gestureRecognizerShouldBegin() uses this to leave drags on deeper screens alone.
bool isTopLevel(ui::ViewController* controller) {
  if (!controller) return false;
  if (auto* nav = dynamic_cast<ui::NavigationController*>(controller))
    return nav->viewControllers().size() == 1;
  return true;
}

// The first scroll view, depth first in subview order, takes the flag.
bool toggleScrollsToTop(bool on, ui::View& view) {
  if (auto* scroll = dynamic_cast<ui::ScrollView*>(&view)) {
    scroll->setScrollsToTop(on);
    return true;
  }
  // A true result ends the whole search, so scroll views nested in the one found, or coming after
  // it, keep their flag.
  for (const auto& sub : view.subviews())
    if (toggleScrollsToTop(on, *sub)) return true;
  return false;
}

void leaveParent(const ui::ViewControllerRef& panel) {
  if (!panel) return;
  // The notice with null comes before the view is taken out and the removal from the parent comes
  // last, as view controller containment expects. The isViewLoaded() test keeps view() from
  // loading a view just to remove it.
  panel->willMoveToParentViewController(nullptr);
  if (panel->isViewLoaded()) panel->view()->removeFromSuperview();
  panel->removeFromParentViewController();
}

}  // namespace

QVSidePanelController::QVSidePanelController() = default;

QVSidePanelController::~QVSidePanelController() {
  if (tapView_) tapView_->removeFromSuperview();
}

std::shared_ptr<ui::GestureRecognizerDelegate> QVSidePanelController::selfDelegate() {
  return base::sharedFrom<ui::GestureRecognizerDelegate>(this);
}

// ---- View ----

ui::ViewRef QVSidePanelController::loadView() {
  auto view = ui::View::make(ui::Screen::main().bounds());
  view->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  return view;
}

// Panels may be set before the view exists: the setters then keep them, and the swapCenter() call
// here mounts the centre one. Side panels wait for loadLeftPanel() and loadRightPanel(), which
// mount them when first uncovered.
void QVSidePanelController::viewDidLoad() {
  auto root = view();
  centerPanelContainer_ = ui::View::make(root->bounds());
  leftPanelContainer_ = ui::View::make(root->bounds());
  rightPanelContainer_ = ui::View::make(root->bounds());
  coverPanelContainer_ = ui::View::make(root->bounds());
  leftPanelContainer_->setHidden(true);
  rightPanelContainer_->setHidden(true);
  coverPanelContainer_->setHidden(true);
  configureContainers();
  root->addSubview(centerPanelContainer_);
  root->addSubview(leftPanelContainer_);
  root->addSubview(rightPanelContainer_);
  root->addSubview(coverPanelContainer_);
  // The containers added after the centre would lie above it. This also puts the centre above the
  // cover container, so showCoverPanelAnimated() has to raise that one itself.
  root->bringSubviewToFront(centerPanelContainer_.get());
  state_ = kStateCenter;
  visiblePanel_ = centerPanel_.get();
  swapCenter(nullptr, centerPanel_);
  if (coverPanel_) addPanGestureToView(*coverPanelContainer_);
}

// Lays out again for the bounds the view has now, which can differ from those at loading.
// adjustCenterFrame() follows state_, so an open left or right panel stays open when the view
// reappears.
void QVSidePanelController::viewWillAppear(bool) {
  layoutSideContainers(false, 0);
  layoutSidePanels();
  setCenterFrame(adjustCenterFrame());
  styleContainer(*centerPanelContainer_, false, 0);
}

// Called for its side effect on centerPanelRestingFrame_; the returned frame is dropped and the
// container does not move.
void QVSidePanelController::viewDidAppear(bool) { adjustCenterFrame(); }

void QVSidePanelController::configureContainers() {
  auto root = view();
  // The flexible margin is on the inner side, so on a resize the left container stays at the left
  // edge and the right one at the right edge, while centre and cover stretch.
  leftPanelContainer_->setAutoresizingMask(ui::kFlexibleRightMargin | ui::kFlexibleHeight);
  rightPanelContainer_->setAutoresizingMask(ui::kFlexibleLeftMargin | ui::kFlexibleHeight);
  centerPanelContainer_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  coverPanelContainer_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  setCenterFrame(root->bounds());
  coverPanelContainer_->setFrame(root->bounds());
}

void QVSidePanelController::setStyle(int style) {
  if (style == style_) return;
  style_ = style;
  // Before loading there are no containers to arrange; viewDidLoad() runs configureContainers()
  // later.
  if (!isViewLoaded()) return;
  configureContainers();
  layoutSideContainers(false, 0);
}

// ---- Geometry ----

double QVSidePanelController::leftVisibleWidth() const {
  // The width of the left panel that shows when it is open. A nonzero fixed width wins over the
  // percentage: at a width of 320 and the default 0.8 the result is 256, but with a fixed width of
  // 200 it is 200. view() is not const because it may load the view, hence the cast.
  double width = const_cast<QVSidePanelController*>(this)->view()->bounds().size.width;
  if (centerPanelHidden_ && shouldResizeLeftPanel_) return width;
  return leftFixedWidth_ != 0 ? leftFixedWidth_ : std::floor(width * leftGapPercentage_);
}

double QVSidePanelController::rightVisibleWidth() const {
  double width = const_cast<QVSidePanelController*>(this)->view()->bounds().size.width;
  // With the centre out of the way, a resizing panel gets the whole width, whatever the fixed
  // width or percentage says.
  if (centerPanelHidden_ && shouldResizeRightPanel_) return width;
  return rightFixedWidth_ != 0 ? rightFixedWidth_ : std::floor(width * rightGapPercentage_);
}

// Works out and stores where the centre belongs in the current state, but does not move it; the
// caller sets or animates the frame. At a width of 320 with 256 visible, style 0 rests at x 256
// for left and -256 for right, still 320 wide. Style 1 narrows the centre to 64 instead, at x 256
// for left and x 0 for right.
gfx::Rect QVSidePanelController::adjustCenterFrame() {
  gfx::Rect frame = view()->bounds();
  switch (state_) {
    case kStateCenter:
      frame.origin.x = 0;
      break;
    case kStateLeft:
      frame.origin.x = leftVisibleWidth();
      if (style_ == 1) frame.size.width = view()->bounds().size.width - leftVisibleWidth();
      break;
    case kStateRight:
      frame.origin.x = -rightVisibleWidth();
      if (style_ == 1) {
        frame.origin.x = 0;
        frame.size.width = view()->bounds().size.width - rightVisibleWidth();
      }
      break;
    default:
      break;
  }
  centerPanelRestingFrame_ = frame;
  return frame;
}

// Code that moves the centre container must go through here, or the observer misses the change.
// Inside an animation block the observer is called once, with the end frame, not for the steps
// between.
void QVSidePanelController::setCenterFrame(const gfx::Rect& frame) {
  centerPanelContainer_->setFrame(frame);
  if (centerFrameObserver_) centerFrameObserver_(frame);
}

// In style 0 both side containers fill the bounds and the centre lies over them. In style 1 they
// are docked to the centre's edges, so the centre frame must be set before this runs. With the
// left panel open at a width of 320, the centre at x 256 and 64 wide puts the left container at
// 256 - 256 = 0 and the right one at 256 + 64 = 320, just outside.
void QVSidePanelController::layoutSideContainers(bool animate, double duration) {
  gfx::Rect left = view()->bounds(), right = view()->bounds();
  if (style_ == 1) {
    gfx::Rect center = centerPanelContainer_->frame();
    left.origin.x = center.origin.x - leftVisibleWidth();
    left.size.width = leftVisibleWidth();
    right.origin.x = center.origin.x + center.size.width;
    right.size.width = rightVisibleWidth();
  }
  leftPanelContainer_->setFrame(left);
  rightPanelContainer_->setFrame(right);
  styleContainer(*leftPanelContainer_, animate, duration);
  styleContainer(*rightPanelContainer_, animate, duration);
}

void QVSidePanelController::layoutSidePanels() {
  if (rightPanel_ && rightPanel_->isViewLoaded()) {
    gfx::Rect frame = rightPanelContainer_->bounds();
    // A resizing right panel is pushed against the container's right edge: a container 320 wide
    // with 256 visible gives x 64 and width 256. Otherwise the panel fills its container and the
    // centre may cover part of it.
    if (shouldResizeRightPanel_) {
      frame.origin.x = rightPanelContainer_->bounds().size.width - rightVisibleWidth();
      frame.size.width = rightVisibleWidth();
    }
    rightPanel_->view()->setFrame(frame);
  }
  if (leftPanel_ && leftPanel_->isViewLoaded()) {
    gfx::Rect frame = leftPanelContainer_->bounds();
    if (shouldResizeLeftPanel_) frame.size.width = leftVisibleWidth();
    leftPanel_->view()->setFrame(frame);
  }
}

void QVSidePanelController::styleContainer(ui::View& container, bool, double) {
  // Layer animations are not modelled: the shadow takes its new path at once.
  auto& layer = container.layer();
  // The path is a copy of the present bounds and does not follow later size changes, so this is
  // called again after the centre or the side containers get new frames.
  layer.shadowPath = container.bounds();
  layer.shadowColor = gfx::Color::black();
  layer.shadowRadius = 10;
  layer.shadowOpacity = 0.75;
  // The shadow falls outside the bounds and would be cut off by clipping.
  container.setClipsToBounds(false);
}

// ---- State ----

void QVSidePanelController::setState(int state) {
  // Asking for the present state changes nothing, so a panel replaced while it is showing is not
  // picked up here; setCenterPanel() and replaceSidePanel() update visiblePanel_ themselves.
  if (state == state_) return;
  state_ = state;
  switch (state) {
    case kStateCenter:
      visiblePanel_ = centerPanel_.get();
      leftPanelContainer_->setUserInteractionEnabled(false);
      rightPanelContainer_->setUserInteractionEnabled(false);
      break;
    case kStateLeft:
      visiblePanel_ = leftPanel_.get();
      leftPanelContainer_->setUserInteractionEnabled(true);
      break;
    case kStateRight:
      visiblePanel_ = rightPanel_.get();
      rightPanelContainer_->setUserInteractionEnabled(true);
      break;
    default:
      break;
  }
}

// ---- Showing panels ----

void QVSidePanelController::showLeftPanelAnimated(bool animated) { showLeft(animated, true); }
void QVSidePanelController::showRightPanelAnimated(bool animated) { showRight(animated, true); }

void QVSidePanelController::showCenterPanelAnimated(bool animated) {
  // hideCenterPanel() took the centre's view out, so it must be back before the slide. Clearing
  // the flag first returns the visible widths to normal and makes the completion of a hide still
  // under way leave the centre alone.
  if (centerPanelHidden_) {
    centerPanelHidden_ = false;
    unhideCenterPanel();
  }
  showCenter(animated, false);
}

bool QVSidePanelController::backOrCancel() {
  switch (state_) {
    case kStateLeft:
    case kStateRight:
      showCenterPanelAnimated(true);
      return true;
    case kStateCover:
      // The cover closes when its panel has nothing of its own to go back to. A missing panel
      // closes it too, because showCoverPanelAnimated() enters the cover state before it checks
      // for one. Either way the request counts as handled.
      if (!coverPanel_ || !coverPanel_->backOrCancel()) setCoverPanelHiddenAnimated(true, true);
      return true;
    case kStateCenter:
      // The centre, and what stands over it in the container (the create menu's fan).
      return backOrCancelInView();
    default:
      return false;
  }
}

// Acts from the left and centre states; with the right panel or the cover showing, it does
// nothing.
void QVSidePanelController::toggleLeftPanel() {
  if (state_ == kStateLeft)
    showCenter(true, false);
  else if (state_ == kStateCenter)
    showLeft(true, false);
}

void QVSidePanelController::toggleRightPanel() {
  if (state_ == kStateRight)
    showCenter(true, false);
  else if (state_ == kStateCenter)
    showRight(true, false);
}

void QVSidePanelController::showLeft(bool animated, bool bounce) { showSide(true, animated, bounce); }

void QVSidePanelController::showRight(bool animated, bool bounce) { showSide(false, animated, bounce); }

void QVSidePanelController::showSide(bool left, bool animated, bool bounce) {
  view();
  ZAPulledTips::sharedInstance()->cancelMessageOwner(this);
  // The state has to change before adjustCenterFrame(), which picks the resting frame by it, and
  // the panel has to be loaded before the centre moves off it.
  setState(left ? kStateLeft : kStateRight);
  if (left) {
    loadLeftPanel();
  } else {
    loadRightPanel();
  }
  adjustCenterFrame();
  if (animated) {
    animateCenterPanel(bounce, nullptr);
  } else {
    setCenterFrame(centerPanelRestingFrame_);
    styleContainer(*centerPanelContainer_, false, 0);
    if (style_ == 1) layoutSideContainers(false, 0);
  }
  // A fresh view replaces the former tap view, since setTapView() ignores one it already holds. In
  // style 1 no tap view is laid over the narrowed centre, so touches go on reaching its panel.
  if (style_ == 0) setTapView(ui::View::make());
  // The flag goes to the opened side and is taken from the centre and the other side, so the three
  // containers do not compete for it.
  toggleScrollsToTop(false, left, !left);
}

void QVSidePanelController::showCenter(bool animated, bool bounce) {
  view();
  setState(kStateCenter);
  adjustCenterFrame();
  if (animated) {
    // The side containers are hidden and unloaded in the completion because they stay in sight
    // until the centre has slid back over them. Without animation the same happens at once.
    animateCenterPanel(bounce, base::weakly(this, [](QVSidePanelController& self) {
                         if (auto main = ZEFrameShell::shared().mainNavigationController())
                           ZAPulledTips::sharedInstance()->setDisplayParentView(main);
                         self.leftPanelContainer_->setHidden(true);
                         self.rightPanelContainer_->setHidden(true);
                         self.unloadPanels();
                       }));
  } else {
    setCenterFrame(centerPanelRestingFrame_);
    styleContainer(*centerPanelContainer_, false, 0);
    if (style_ == 1) layoutSideContainers(false, 0);
    leftPanelContainer_->setHidden(true);
    rightPanelContainer_->setHidden(true);
    unloadPanels();
  }
  // Removed as soon as the slide has been started, without waiting for its completion, so the
  // centre's own panel can take touches again.
  setTapView(nullptr);
  toggleScrollsToTop(true, false, false);
}

// A drag calls this for each movement, so it returns early once the container is showing. The
// right container is hidden first, even when there is no left panel, because in style 0 both sides
// fill the same area.
void QVSidePanelController::loadLeftPanel() {
  rightPanelContainer_->setHidden(true);
  if (!leftPanelContainer_->isHidden() || !leftPanel_) return;
  // Asking for the view loads it, which must come before layoutSidePanels(), as that skips panels
  // whose view is not loaded. A view without a superview is either new or was taken out by
  // unloadPanels().
  auto panelView = leftPanel_->view();
  if (!panelView->superview()) {
    layoutSidePanels();
    panelView->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
    leftPanelContainer_->addSubview(panelView);
  }
  leftPanelContainer_->setHidden(false);
  placeBackgroundAnimation(*leftPanelContainer_, 0);
}

void QVSidePanelController::loadRightPanel() {
  leftPanelContainer_->setHidden(true);
  if (!rightPanelContainer_->isHidden() || !rightPanel_) return;
  auto panelView = rightPanel_->view();
  if (!panelView->superview()) {
    layoutSidePanels();
    panelView->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
    rightPanelContainer_->addSubview(panelView);
  }
  rightPanelContainer_->setHidden(false);
  placeBackgroundAnimation(*rightPanelContainer_, 49);
}

// The shared background animation sits just below the panel's view tagged 89.
void QVSidePanelController::placeBackgroundAnimation(ui::View& container, double x) {
  // There is a single shared animation view, so showing it in one panel takes it away from the
  // other. The container's first subview is taken as the panel's view, and its direct children are
  // searched for the anchor. If there is no anchor, the animation stays where it was.
  auto animation = ZABgAnimationView::sharedInstance();
  if (ZABgAnimationManager::sharedInstance().currentAnimationConfigType() == ZABgAnimationManager::kNone) {
    animation->removeFromSuperview();
    return;
  }
  if (container.subviews().empty()) return;
  const auto& panelView = container.subviews().front();
  ui::View* anchor = nullptr;
  for (const auto& sub : panelView->subviews())
    if (sub->tag() == kBackgroundAnchorTag) {
      anchor = sub.get();
      break;
    }
  if (!anchor) return;
  animation->removeFromSuperview();
  gfx::Rect frame = animation->frame();
  frame.origin.x = x;
  animation->setFrame(frame);
  panelView->insertSubviewBelow(animation, anchor);
  animation->updateAnimation();
}

// Takes the views out of the containers, but the controllers remain children and keep their loaded
// views, so the load methods can put them back. Both flags are off by default.
void QVSidePanelController::unloadPanels() {
  if (canUnloadLeftPanel_ && leftPanel_ && leftPanel_->isViewLoaded())
    leftPanel_->view()->removeFromSuperview();
  if (canUnloadRightPanel_ && rightPanel_ && rightPanel_->isViewLoaded())
    rightPanel_->view()->removeFromSuperview();
}

// ---- Centre animation ----

double QVSidePanelController::calculatedDuration() const {
  // Scales the duration by the share of the way still to go, so a slide finished after a drag
  // keeps its speed. Dragged from 0 to 100 with a resting x of 256, 156 of 256 remain and the
  // default 0.2 becomes about 0.12 seconds. When the drag began at the resting place, remaining
  // and full are equal and the whole duration applies; if both are 0, the last line avoids
  // dividing by zero.
  double remaining = std::fabs(centerPanelContainer_->frame().origin.x - centerPanelRestingFrame_.origin.x);
  double full = locationBeforePan_.x == centerPanelRestingFrame_.origin.x
                    ? remaining
                    : std::fabs(locationBeforePan_.x - centerPanelRestingFrame_.origin.x);
  return full > 0 ? maximumAnimationDuration_ * remaining / full : maximumAnimationDuration_;
}

void QVSidePanelController::animateCenterPanel(bool bounce, std::function<void(bool)> completion) {
  // Has to be measured before the slide changes the frame. It keeps the sign of the movement, so
  // the overshoot goes on in the same direction: from 0 to 256 with the default 0.075 it is 19.2.
  double bounceDistance =
      (centerPanelRestingFrame_.origin.x - centerPanelContainer_->frame().origin.x) * bouncePercentage_;
  // When the centre grows on the way, as in style 1 going back to full width, the overshoot is
  // left out.
  if (centerPanelRestingFrame_.size.width > centerPanelContainer_->frame().size.width) bounce = false;
  double duration = calculatedDuration();
  ui::AnimationOptions linear;
  linear.curve = ui::AnimationCurve::Linear;
  linear.layoutSubviews = true;
  std::weak_ptr<base::Object> weak = weak_from_this();
  // Up to three animations follow one another: the slide, then with a bounce the overshoot and the
  // return. The caller's completion runs after the last of them. The change blocks capture locals
  // by reference, so they must run before animate() returns.
  ui::Animation::animate(
      duration, 0, linear,
      [&] {
        setCenterFrame(centerPanelRestingFrame_);
        styleContainer(*centerPanelContainer_, true, duration);
        if (style_ == 1) layoutSideContainers(false, 0);
      },
      [this, weak, bounce, bounceDistance, completion](bool finished) {
        // The captured this may be used only after this test, because the controller can be
        // destroyed while the animation runs.
        if (weak.expired()) return;
        if (!bounce) {
          if (completion) completion(finished);
          return;
        }
        // Overshooting the centre position uncovers the side opposite to the one just closed, so
        // that panel has to be in place. Coming from the right panel, the centre moves from -256
        // to 0 and then to 19.2, which uncovers the left.
        if (state_ == kStateCenter) {
          if (bounceDistance > 0)
            loadLeftPanel();
          else
            loadRightPanel();
        }
        ui::AnimationOptions out;
        out.curve = ui::AnimationCurve::EaseOut;
        ui::Animation::animate(
            bounceDuration_, 0, out,
            [&] {
              gfx::Rect over = centerPanelRestingFrame_;
              over.origin.x += bounceDistance;
              setCenterFrame(over);
            },
            [this, weak, completion](bool) {
              if (weak.expired()) return;
              ui::AnimationOptions in;
              in.curve = ui::AnimationCurve::EaseIn;
              ui::Animation::animate(
                  bounceDuration_, 0, in, [&] { setCenterFrame(centerPanelRestingFrame_); },
                  [weak, completion](bool done) {
                    if (!weak.expired() && completion) completion(done);
                  });
            });
      });
}

// ---- Cover ----

void QVSidePanelController::showCoverPanelAnimated(bool) {
  auto root = view();
  ZALogService::sharedInstance().recordSquare(std::string("in"));
  // Set directly and not through setState(), so visiblePanel_ and the interaction flags of the
  // side containers keep their values.
  state_ = kStateCover;
  if (!coverPanel_) return;
  auto coverView = coverPanel_->view();
  addPanGestureToView(*coverView);
  root->bringSubviewToFront(coverPanelContainer_.get());
  coverView->setFrame(coverPanelContainer_->frame());
  coverPanelContainer_->addSubview(coverView);
  coverPanelHidden_ = false;
  coverPanelContainer_->setHidden(false);
  coverView->setHidden(false);
  gfx::Size size = root->bounds().size;
  coverPanelContainer_->setFrame({root->frame().origin.x, 0, size.width, size.height});
  ui::Animation::animate(
      0.2,
      [&] {
        coverPanelContainer_->setFrame({0, 0, size.width, size.height});
        coverView->setFrame({0, 0, size.width, size.height});
      },
      base::weakly(this, [](QVSidePanelController& self) {
        if (auto square = ZEFrameShell::shared().squareNavigationController())
          ZAPulledTips::sharedInstance()->setDisplayParentView(square);
        // Undoes what handlePan() switched off when a drag of the cover began; a drag that fell
        // short comes back through this method.
        self.rightPanelContainer_->setUserInteractionEnabled(true);
      }));
}

void QVSidePanelController::setCoverPanelHiddenAnimated(bool, bool) {
  auto root = view();
  // Puts the right panel and the centre in their places while the cover still hides them, so that
  // sliding the cover away uncovers a finished picture. The state is therefore already right when
  // the slide starts.
  showRight(false, false);
  gfx::Size size = root->bounds().size;
  ui::Animation::animate(
      0.2,
      [&] {
        coverPanelContainer_->setFrame({size.width, 0, size.width, size.height});
      },
      base::weakly(this, [](QVSidePanelController& self) {
        self.coverPanelContainer_->setHidden(true);
        self.coverPanelHidden_ = true;
        self.setState(kStateRight);
        self.rightPanelContainer_->setUserInteractionEnabled(true);
        // The pop waits until the cover is hidden, so the change of screen in the square's stack
        // is not seen.
        if (auto square = ZEFrameShell::shared().squareNavigationController())
          if (auto current = square->currentWidget()) square->popWidget(current.get(), false);
      }));
}

// ---- Hiding the centre ----

void QVSidePanelController::setCenterPanelHidden(bool hidden, bool animated, double duration) {
  // The centre can't be hidden while it is the panel being shown, as nothing would be left in
  // view.
  if (hidden == centerPanelHidden_ || state_ == kStateCenter) return;
  // leftVisibleWidth() and rightVisibleWidth() read this flag, so it must be set before
  // layoutSidePanels() runs in the block below; a resizing panel then grows to the full width.
  centerPanelHidden_ = hidden;
  view();
  double d = animated ? duration : 0;
  if (hidden) {
    ui::Animation::animate(
        d,
        [&] {
          gfx::Rect frame = centerPanelContainer_->frame();
          // The centre leaves by the edge it already stands at: to the right when the left panel
          // is open, otherwise to the left.
          frame.origin.x = state_ == kStateLeft ? frame.size.width : -frame.size.width;
          setCenterFrame(frame);
          if (shouldResizeLeftPanel_ || shouldResizeRightPanel_) layoutSidePanels();
        },
        base::weakly(this, [](QVSidePanelController& self) {
          // The centre may have been asked back during the slide, and must not be removed then.
          if (self.centerPanelHidden_) self.hideCenterPanel();
        }));
  } else {
    unhideCenterPanel();
    ui::Animation::animate(d, [&] {
      // Called without animation of their own, these set the frame directly, so the change belongs
      // to the surrounding animation and takes its duration.
      if (state_ == kStateLeft)
        showLeftPanelAnimated(false);
      else
        showRightPanelAnimated(false);
      if (shouldResizeLeftPanel_ || shouldResizeRightPanel_) layoutSidePanels();
    });
  }
}

void QVSidePanelController::hideCenterPanel() {
  centerPanelContainer_->setHidden(true);
  if (centerPanel_ && centerPanel_->isViewLoaded()) centerPanel_->view()->removeFromSuperview();
}

void QVSidePanelController::unhideCenterPanel() {
  centerPanelContainer_->setHidden(false);
  if (centerPanel_ && !centerPanel_->view()->superview()) {
    auto panelView = centerPanel_->view();
    panelView->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
    // The container may have changed size while the view was out of it, so the frame is taken
    // afresh.
    panelView->setFrame(centerPanelContainer_->bounds());
    centerPanelContainer_->addSubview(panelView);
  }
}

// ---- Panels ----

void QVSidePanelController::setCenterPanel(const ui::ViewControllerRef& panel) {
  ui::ViewControllerRef previous = centerPanel_;
  if (panel != previous) {
    centerPanel_ = panel;
    if (state_ == kStateCenter) visiblePanel_ = panel.get();
  }
  // Nothing can be mounted yet; viewDidLoad() does it with the panel stored above.
  if (!isViewLoaded()) return;
  if (state_ == kStateCenter) {
    swapCenter(previous, panel);
    return;
  }
  // With another panel showing, the centre first slides wholly out of sight, is swapped there and
  // then slides back. At a width of 320 it goes to x 320 from the left state and to -320
  // otherwise. Passing the panel already in place takes the same path: the swap does nothing, but
  // the centre still returns.
  int previousState = state_;
  setState(kStateCenter);
  double width = view()->bounds().size.width;
  centerPanelRestingFrame_.origin.x = previousState == kStateLeft ? width : -width;
  ui::Animation::animate(
      0.2, [&] { setCenterFrame(centerPanelRestingFrame_); },
      base::weakly(this, [previous, panel](QVSidePanelController& self) {
        self.swapCenter(previous, panel);
        self.showCenter(true, false);
      }));
}

// loadCenterPanel() works on centerPanel_, so that must already hold the new panel. The first test
// skips a panel that is already mounted; one that was stored before loading has no parent yet and
// goes on to be added. A null panel just leaves the container empty.
void QVSidePanelController::swapCenter(const ui::ViewControllerRef& old, const ui::ViewControllerRef& now) {
  if (old == now && old && old->parentViewController() == this) return;
  if (old && old != now) leaveParent(old);
  if (!now) return;
  loadCenterPanel();
  addChildViewController(now);
  centerPanelContainer_->addSubview(now->view());
  now->didMoveToParentViewController(this);
}

void QVSidePanelController::loadCenterPanel() {
  placeButtonForLeftPanel();
  auto panelView = centerPanel_->view();
  panelView->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  panelView->setFrame(centerPanelContainer_->bounds());
  stylePanel(*panelView);
  // The setting is read when a view is mounted, here and in setTapView(); changing it later
  // neither adds nor removes a recognizer on views already in place.
  if (recognizesPanGesture_) addPanGestureToView(*panelView);
}

// The slot is one of the panel members, passed by reference, so the old controller must be
// detached before it is overwritten. The new view is not mounted here; that is left to the method
// that shows the panel.
void QVSidePanelController::replaceSidePanel(ui::ViewControllerRef& slot, const ui::ViewControllerRef& panel,
                                             int ownState) {
  if (panel == slot) return;
  leaveParent(slot);
  slot = panel;
  if (panel) {
    addChildViewController(panel);
    panel->didMoveToParentViewController(this);
  }
  // visiblePanel_ is a plain pointer that owns nothing, so it must not go on pointing at the panel
  // just released.
  if (state_ == ownState) visiblePanel_ = panel.get();
}

void QVSidePanelController::setLeftPanel(const ui::ViewControllerRef& panel) {
  if (panel == leftPanel_) return;
  replaceSidePanel(leftPanel_, panel, kStateLeft);
  placeButtonForLeftPanel();
}

void QVSidePanelController::setRightPanel(const ui::ViewControllerRef& panel) {
  replaceSidePanel(rightPanel_, panel, kStateRight);
}

void QVSidePanelController::setCoverPanel(const ui::ViewControllerRef& panel) {
  if (panel == coverPanel_) return;
  replaceSidePanel(coverPanel_, panel, kStateCover);
  if (isViewLoaded()) addPanGestureToView(*coverPanelContainer_);
}

// Runs when the left panel is set and when a centre panel is mounted, so the order in which the
// two arrive does not matter. In a navigation stack the button goes to the first controller, and a
// bar item already there is kept.
void QVSidePanelController::placeButtonForLeftPanel() {
  if (!leftPanel_ || !centerPanel_) return;
  ui::ViewController* target = centerPanel_.get();
  if (auto* nav = dynamic_cast<ui::NavigationController*>(target); nav && !nav->viewControllers().empty())
    target = nav->viewControllers().front().get();
  if (!target->leftBarItemView()) target->setLeftBarItemView(leftButtonForCenterPanel());
}

gfx::Image QVSidePanelController::defaultImage() {
  return ui::BundleImages::named("global_list_btn_top@2x.png");
}

ui::ViewRef QVSidePanelController::leftButtonForCenterPanel() {
  auto button = ui::Button::withType(ui::ButtonType::Custom);
  gfx::Image image = defaultImage();
  button->setImage(image);
  button->setFrame({0, 0, image.size().width, image.size().height});
  // The centre panel holds the button and this controller holds the panel; a strong callback would
  // close that circle and keep them all alive.
  button->addTarget(this, base::weakly(this, &QVSidePanelController::toggleLeftPanel), ui::kTouchUpInside);
  return button;
}

// Null takes the tap view away. A new one is added last, above the centre panel's view, where it
// catches touches meant for that panel; as it also covers the view with the pan recognizer, it
// needs its own.
void QVSidePanelController::setTapView(const ui::ViewRef& tapView) {
  if (tapView == tapView_) return;
  if (tapView_) tapView_->removeFromSuperview();
  tapView_ = tapView;
  if (!tapView_) return;
  tapView_->setFrame(centerPanelContainer_->bounds());
  tapView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  auto tap = std::make_shared<ui::TapGestureRecognizer>(
      base::weakly(this, [](QVSidePanelController& self) { self.showCenter(true, false); }));
  tapView_->addGestureRecognizer(tap);
  if (recognizesPanGesture_) addPanGestureToView(*tapView_);
  centerPanelContainer_->addSubview(tapView_);
}

void QVSidePanelController::addPanGestureToView(ui::View& target) {
  // Callers come here repeatedly for the same view, for instance whenever the cover is shown. A
  // second recognizer with this delegate would handle each drag twice.
  for (const auto& r : target.gestureRecognizers())
    if (dynamic_cast<ui::PanGestureRecognizer*>(r.get()) && r->delegate().get() == this) return;
  auto pan =
      std::make_shared<ui::PanGestureRecognizer>(base::weakly(this, &QVSidePanelController::handlePan));
  pan->setDelegate(selfDelegate());
  target.addGestureRecognizer(pan);
}

// The leading :: reaches the free function at the top, which the method of the same name hides
// inside the class. All three containers must exist.
void QVSidePanelController::toggleScrollsToTop(bool center, bool left, bool right) {
  ::toggleScrollsToTop(center, *centerPanelContainer_);
  ::toggleScrollsToTop(left, *leftPanelContainer_);
  ::toggleScrollsToTop(right, *rightPanelContainer_);
}

// ---- Drags ----

bool QVSidePanelController::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
  // Tested first, so the uncovered strip can be dragged whatever the swipe flags and the top-level
  // limit say.
  if (tapView_ && recognizer.view() == tapView_.get()) return true;
  if (panningLimitedToTopViewController_ && !isTopLevel(centerPanel_.get())) return false;
  auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
  if (!pan) return false;
  gfx::Point t = pan->translationInView(centerPanelContainer_.get());
  // The swipe flags are named after the panel to be uncovered, not the direction of the finger:
  // allowRightSwipe_ governs movement to the left.
  if (t.x < 0 && !allowRightSwipe_) return false;
  if (t.x > 0 && !allowLeftSwipe_) return false;
  // Drags at 45 degrees or steeper are refused, so vertical scrolling keeps working: (10, 9)
  // passes and (10, 10) does not. The test for 0 comes first to avoid dividing by it.
  if (t.x == 0 || std::fabs(t.y) / std::fabs(t.x) >= 1) return false;
  return t.x > 0 ? leftPanel_ != nullptr : rightPanel_ != nullptr;
}

void QVSidePanelController::handlePan(ui::GestureRecognizer& recognizer) {
  auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
  if (!pan) return;
  ui::GestureState phase = pan->state();
  if (state_ == kStateCover) {
    gfx::Point t = pan->translationInView(coverPanelContainer_.get());
    gfx::Rect cover = coverPanelContainer_->frame();
    // The cover follows the finger to the right and stops at 0 when the finger goes left of its
    // starting point.
    cover.origin.x = std::max(0.0, t.x);
    coverPanelContainer_->setFrame(cover);
    if (phase == ui::GestureState::Began) {
      rightPanelContainer_->setUserInteractionEnabled(false);
      // state_ is still cover, so adjustCenterFrame() would not give the frame for an open right
      // panel; it is worked out here. The centre then already stands where it belongs when the
      // cover moves aside.
      gfx::Rect resting = view()->bounds();
      resting.origin.x = -rightVisibleWidth();
      if (style_ == 1) {
        resting.origin.x = 0;
        resting.size.width = view()->bounds().size.width - rightVisibleWidth();
      }
      centerPanelRestingFrame_ = resting;
      setCenterFrame(resting);
    } else if (phase == ui::GestureState::Ended) {
      if (validateThreshold(cover.origin.x))
        setCoverPanelHiddenAnimated(true, true);
      else
        showCoverPanelAnimated(true);
    } else if (phase == ui::GestureState::Cancelled) {
      showCoverPanelAnimated(true);
    }
    return;
  }
  // Both the distance that decides the outcome and the duration in calculatedDuration() are
  // measured from this point.
  if (phase == ui::GestureState::Began) locationBeforePan_ = centerPanelContainer_->frame().origin;
  gfx::Point t = pan->translationInView(centerPanelContainer_.get());
  // The translation counts from the start of the drag, so it is added to the resting frame and not
  // to the frame of the previous step, which would add up the movement twice.
  gfx::Rect frame = centerPanelRestingFrame_;
  frame.origin.x += correctMovement(t.x);
  if (frame.origin.x < 0 && !allowRightSwipe_) frame.origin.x = 0;
  setCenterFrame(frame);
  // From the centre a single drag can cross 0 and uncover first one side, then the other; each
  // load method hides the opposite container.
  if (state_ == kStateCenter) {
    if (frame.origin.x > 0)
      loadLeftPanel();
    else if (frame.origin.x < 0)
      loadRightPanel();
  }
  if (phase == ui::GestureState::Ended) {
    double d = frame.origin.x - locationBeforePan_.x;
    if (validateThreshold(d))
      completePan(d);
    else
      undoPan();
  } else if (phase == ui::GestureState::Cancelled) {
    undoPan();
  }
}

// Returns the movement to add to the resting x, not a position. In the centre state the resting x
// is 0, so the two are equal and the visible widths can serve as limits. A side without a panel
// gives 0 and the centre stays put. The overpan limits apply when the flags are off; both are on
// by default.
double QVSidePanelController::correctMovement(double m) const {
  double p = centerPanelRestingFrame_.origin.x + m;
  if (state_ == kStateCenter) {
    if ((p > 0 && !leftPanel_) || (p < 0 && !rightPanel_)) return 0;
    if (!allowLeftOverpan_ && p > leftVisibleWidth()) return leftVisibleWidth();
    if (!allowRightOverpan_ && p < -rightVisibleWidth()) return -rightVisibleWidth();
  } else if (state_ == kStateRight && !allowRightOverpan_) {
    if (p < -rightVisibleWidth()) return 0;
    // Stops the centre at the container's edge. In style 0 that is x 0: resting at -256, a
    // movement of 300 would reach 44, so 0 - (-256) = 256 is returned and the left side stays
    // covered.
    if (p > rightPanelContainer_->frame().origin.x)
      return rightPanelContainer_->frame().origin.x - centerPanelRestingFrame_.origin.x;
  } else if (state_ == kStateLeft && !allowLeftOverpan_) {
    if (p > leftVisibleWidth()) return 0;
    if (p < leftPanelContainer_->frame().origin.x)
      return leftPanelContainer_->frame().origin.x - centerPanelRestingFrame_.origin.x;
  }
  return m;
}

bool QVSidePanelController::validateThreshold(double d) const {
  double threshold = std::floor(const_cast<QVSidePanelController*>(this)->view()->bounds().size.width *
                                minimumMovePercentage_);
  switch (state_) {
    case kStateCenter:
    case kStateCover:
      return std::fabs(d) >= threshold;
    case kStateLeft:
      return d <= -threshold;
    case kStateRight:
      return d >= threshold;
    default:
      return false;
  }
}

// state_ is still the one the drag began in. From the centre, the sign tells which panel was
// uncovered: moving right uncovers the left one.
void QVSidePanelController::completePan(double d) {
  switch (state_) {
    case kStateLeft:
    case kStateRight:
      showCenter(true, bounceOnSidePanelClose_);
      break;
    case kStateCenter:
      if (d > 0)
        showLeft(true, bounceOnSidePanelOpen_);
      else
        showRight(true, bounceOnSidePanelOpen_);
      break;
    default:
      break;
  }
}

// Goes through the show methods of the present state instead of just resetting the frame, so that
// a side container uncovered by a drag from the centre is hidden again after the slide.
void QVSidePanelController::undoPan() {
  switch (state_) {
    case kStateCenter:
      showCenter(true, false);
      break;
    case kStateLeft:
      showLeft(true, false);
      break;
    case kStateRight:
      showRight(true, false);
      break;
    default:
      break;
  }
}

// The search starts at the parent, so a container passed in is not its own answer, and the nearest
// one above wins. The check for a controller that is its own parent prevents an endless loop.
QVSidePanelController* sidePanelController(const ui::ViewController& controller) {
  for (ui::ViewController* parent = controller.parentViewController(); parent;) {
    if (auto* container = dynamic_cast<QVSidePanelController*>(parent)) return container;
    ui::ViewController* next = parent->parentViewController();
    if (next == parent) break;
    parent = next;
  }
  return nullptr;
}
