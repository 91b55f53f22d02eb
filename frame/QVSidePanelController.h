#pragma once

// The window's root controller and the frame of the signed-in user interface:
// a centre panel (the main widget stack's holder) that slides right over the
// left panel (the menu) and left over the right panel (the square), and a cover
// panel (the square's own stack) that slides in from the right over everything.
// One-finger drags and a tap on the uncovered strip of the centre move it back.
//
// States: 1 centre, 2 left, 3 right, 4 cover (0 until the view loads).

#include <functional>
#include <memory>

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"

class QVSidePanelController : public ui::ViewController, public ui::GestureRecognizerDelegate {
 public:
  enum State : int { kStateNone = 0, kStateCenter = 1, kStateLeft = 2, kStateRight = 3, kStateCover = 4 };

  QVSidePanelController();
  ~QVSidePanelController() override;

  // --- Panels (kept by the shell; the container holds them as children) ---
  const ui::ViewControllerRef& centerPanel() const { return centerPanel_; }
  void setCenterPanel(const ui::ViewControllerRef& panel);
  const ui::ViewControllerRef& leftPanel() const { return leftPanel_; }
  void setLeftPanel(const ui::ViewControllerRef& panel);
  const ui::ViewControllerRef& rightPanel() const { return rightPanel_; }
  void setRightPanel(const ui::ViewControllerRef& panel);
  const ui::ViewControllerRef& coverPanel() const { return coverPanel_; }
  void setCoverPanel(const ui::ViewControllerRef& panel);
  ui::ViewController* visiblePanel() const { return visiblePanel_; }

  // --- Container views (made when the view loads) ---
  const ui::ViewRef& centerPanelContainer() const { return centerPanelContainer_; }
  const ui::ViewRef& leftPanelContainer() const { return leftPanelContainer_; }
  const ui::ViewRef& rightPanelContainer() const { return rightPanelContainer_; }
  const ui::ViewRef& coverPanelContainer() const { return coverPanelContainer_; }
  const ui::ViewRef& tapView() const { return tapView_; }
  void setTapView(const ui::ViewRef& view);
  // Told of every frame the centre container is given (the shell fades the create
  // menu with it).
  void setCenterFrameObserver(std::function<void(const gfx::Rect&)> observer) {
    centerFrameObserver_ = std::move(observer);
  }

  // --- State and settings ---
  int state() const { return state_; }
  int style() const { return style_; }
  void setStyle(int style);
  double leftGapPercentage() const { return leftGapPercentage_; }
  void setLeftGapPercentage(double v) { leftGapPercentage_ = v; }
  double rightGapPercentage() const { return rightGapPercentage_; }
  void setRightGapPercentage(double v) { rightGapPercentage_ = v; }
  double leftFixedWidth() const { return leftFixedWidth_; }
  void setLeftFixedWidth(double v) { leftFixedWidth_ = v; }
  double rightFixedWidth() const { return rightFixedWidth_; }
  void setRightFixedWidth(double v) { rightFixedWidth_ = v; }
  double leftVisibleWidth() const;
  double rightVisibleWidth() const;
  double minimumMovePercentage() const { return minimumMovePercentage_; }
  void setMinimumMovePercentage(double v) { minimumMovePercentage_ = v; }
  double maximumAnimationDuration() const { return maximumAnimationDuration_; }
  void setMaximumAnimationDuration(double v) { maximumAnimationDuration_ = v; }
  double bounceDuration() const { return bounceDuration_; }
  void setBounceDuration(double v) { bounceDuration_ = v; }
  double bouncePercentage() const { return bouncePercentage_; }
  void setBouncePercentage(double v) { bouncePercentage_ = v; }
  bool bounceOnSidePanelOpen() const { return bounceOnSidePanelOpen_; }
  void setBounceOnSidePanelOpen(bool on) { bounceOnSidePanelOpen_ = on; }
  bool bounceOnSidePanelClose() const { return bounceOnSidePanelClose_; }
  void setBounceOnSidePanelClose(bool on) { bounceOnSidePanelClose_ = on; }
  bool panningLimitedToTopViewController() const { return panningLimitedToTopViewController_; }
  void setPanningLimitedToTopViewController(bool on) { panningLimitedToTopViewController_ = on; }
  bool recognizesPanGesture() const { return recognizesPanGesture_; }
  void setRecognizesPanGesture(bool on) { recognizesPanGesture_ = on; }
  bool allowLeftOverpan() const { return allowLeftOverpan_; }
  void setAllowLeftOverpan(bool on) { allowLeftOverpan_ = on; }
  bool allowRightOverpan() const { return allowRightOverpan_; }
  void setAllowRightOverpan(bool on) { allowRightOverpan_ = on; }
  bool canUnloadLeftPanel() const { return canUnloadLeftPanel_; }
  void setCanUnloadLeftPanel(bool on) { canUnloadLeftPanel_ = on; }
  bool canUnloadRightPanel() const { return canUnloadRightPanel_; }
  void setCanUnloadRightPanel(bool on) { canUnloadRightPanel_ = on; }
  bool shouldResizeLeftPanel() const { return shouldResizeLeftPanel_; }
  void setShouldResizeLeftPanel(bool on) { shouldResizeLeftPanel_ = on; }
  bool shouldResizeRightPanel() const { return shouldResizeRightPanel_; }
  void setShouldResizeRightPanel(bool on) { shouldResizeRightPanel_ = on; }
  bool shouldDelegateAutorotateToVisiblePanel() const { return shouldDelegateAutorotate_; }
  void setShouldDelegateAutorotateToVisiblePanel(bool on) { shouldDelegateAutorotate_ = on; }
  bool allowLeftSwipe() const { return allowLeftSwipe_; }
  void setAllowLeftSwipe(bool on) { allowLeftSwipe_ = on; }
  bool allowRightSwipe() const { return allowRightSwipe_; }
  void setAllowRightSwipe(bool on) { allowRightSwipe_ = on; }
  bool allowCoverSwipe() const { return allowCoverSwipe_; }
  void setAllowCoverSwipe(bool on) { allowCoverSwipe_ = on; }
  bool centerPanelHidden() const { return centerPanelHidden_; }
  bool coverPanelHidden() const { return coverPanelHidden_; }

  // --- Moving the panels (main thread) ---
  void showLeftPanelAnimated(bool animated);
  void showRightPanelAnimated(bool animated);
  void showCenterPanelAnimated(bool animated);
  void showLeftPanel(bool animated) { showLeftPanelAnimated(animated); }
  void showRightPanel(bool animated) { showRightPanelAnimated(animated); }
  void showCenterPanel(bool animated) { showCenterPanelAnimated(animated); }
  void toggleLeftPanel();
  void toggleRightPanel();
  // Both always slide; the flags are accepted and not used.
  void showCoverPanelAnimated(bool animated);
  void setCoverPanelHiddenAnimated(bool hidden, bool animated);
  void setCenterPanelHidden(bool hidden, bool animated, double duration);
  void setCenterPanelHidden(bool hidden) { setCenterPanelHidden(hidden, false, 0); }

  // --- Looks ---
  void styleContainer(ui::View& container, bool animate, double duration);
  void stylePanel(ui::View&) {}
  // A menu button that toggles the left panel.
  ui::ViewRef leftButtonForCenterPanel();
  static gfx::Image defaultImage();
  // Rotation is never offered.
  bool shouldAutorotateToInterfaceOrientation(int) const { return false; }

  // --- Going back (Escape, the mouse's back button) ---
  // An open side panel slides back behind the centre, as a tap on the centre's
  // strip does; the cover panel's stack goes back (its first screen closes the
  // cover); otherwise the centre and what stands over it answer.
  bool backOrCancel() override;

  // --- Gestures ---
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
  // Drag handling, public so that tests can drive a recogniser's phases.
  void handlePan(ui::GestureRecognizer& recognizer);

  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

 protected:
  ui::ViewRef loadView() override;
  void viewDidLoad() override;

 private:
  void setState(int state);
  void configureContainers();
  void layoutSideContainers(bool animate, double duration);
  void layoutSidePanels();
  gfx::Rect adjustCenterFrame();
  void setCenterFrame(const gfx::Rect& frame);
  void showLeft(bool animated, bool bounce);
  void showRight(bool animated, bool bounce);
  void showSide(bool left, bool animated, bool bounce);
  void showCenter(bool animated, bool bounce);
  void loadLeftPanel();
  void loadRightPanel();
  void placeBackgroundAnimation(ui::View& container, double x);
  void unloadPanels();
  void animateCenterPanel(bool bounce, std::function<void(bool)> completion);
  double calculatedDuration() const;
  double correctMovement(double movement) const;
  bool validateThreshold(double movement) const;
  void completePan(double movement);
  void undoPan();
  void hideCenterPanel();
  void unhideCenterPanel();
  void swapCenter(const ui::ViewControllerRef& old, const ui::ViewControllerRef& now);
  void loadCenterPanel();
  void placeButtonForLeftPanel();
  void addPanGestureToView(ui::View& view);
  void toggleScrollsToTop(bool center, bool left, bool right);
  void replaceSidePanel(ui::ViewControllerRef& slot, const ui::ViewControllerRef& panel, int ownState);
  std::shared_ptr<ui::GestureRecognizerDelegate> selfDelegate();

  ui::ViewControllerRef centerPanel_, leftPanel_, rightPanel_, coverPanel_;
  ui::ViewController* visiblePanel_ = nullptr;
  ui::ViewRef centerPanelContainer_, leftPanelContainer_, rightPanelContainer_, coverPanelContainer_;
  ui::ViewRef tapView_;
  std::function<void(const gfx::Rect&)> centerFrameObserver_;

  int state_ = kStateNone;
  int style_ = 0;
  double leftGapPercentage_ = 0.8, rightGapPercentage_ = 0.8;
  double leftFixedWidth_ = 0, rightFixedWidth_ = 0;
  double minimumMovePercentage_ = 0.15;
  double maximumAnimationDuration_ = 0.2;
  double bounceDuration_ = 0.1;
  double bouncePercentage_ = 0.075;
  bool bounceOnSidePanelOpen_ = true, bounceOnSidePanelClose_ = false;
  bool panningLimitedToTopViewController_ = true;
  bool recognizesPanGesture_ = true;
  bool allowLeftOverpan_ = true, allowRightOverpan_ = true;
  bool canUnloadLeftPanel_ = false, canUnloadRightPanel_ = false;
  bool shouldResizeLeftPanel_ = false, shouldResizeRightPanel_ = false;
  bool shouldDelegateAutorotate_ = true;
  bool allowLeftSwipe_ = true, allowRightSwipe_ = true, allowCoverSwipe_ = true;
  bool centerPanelHidden_ = false;
  bool coverPanelHidden_ = true;

  gfx::Rect centerPanelRestingFrame_;
  gfx::Point locationBeforePan_;
};

// The side-panel container that holds `controller` (walking its parents), or null.
QVSidePanelController* sidePanelController(const ui::ViewController& controller);
