/*
 * Turns a stack's status changes into the lifecycle calls a screen overrides, and builds the root
 * view only when it is first asked for. setStatus compares the old status with the new one, makes
 * the calls for that step and records the new status last. A memory warning can drop the root view
 * while it is out of the view tree, and the next view() call builds it again. When a screen is
 * about to appear, the stack's info for its uuid decides on the title-bar button and the UGC menu.
 */
#include "frame/ZEBaseViewController.h"

#include "core/DictionaryExtending.h"
#include "frame/ZEBundleImage.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "frame/ZEUGCMenu.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"

ZEBaseViewController::ZEBaseViewController()
    : memoryWarning_(base::NotificationCenter::defaultCenter().observe(
          ui::Application::kDidReceiveMemoryWarning,
          [this](const base::Notification&) { memoryWarning(); })) {}

ZEBaseViewController::~ZEBaseViewController() = default;

void ZEBaseViewController::initWithNibName(const std::optional<std::string>& nibName) {
  nibName_ = nibName;
  displayStatus_ = kHidden;
  autoSetDespNavigationButton_ = true;
}

ui::ViewRef ZEBaseViewController::loadView() { return ui::View::make(gfx::Rect(0, 0, 320, 460)); }

// view_ is set before viewDidLoad runs, so an override that calls view() gets the held view
// instead of loading again. After a memory warning has dropped the view, the next call repeats the
// whole load, so viewDidLoad can run more than once for one screen.
ui::ViewRef ZEBaseViewController::view() {
  if (!view_) {
    view_ = loadView();
    if (!view_) view_ = ui::View::make(gfx::Rect(0, 0, 320, 460));
    viewDidLoad();
  }
  return view_;
}

std::shared_ptr<ZENavigationItem> ZEBaseViewController::navigationItem() {
  if (!navigationItem_) navigationItem_ = std::make_shared<ZENavigationItem>();
  return navigationItem_;
}

// Only a view without a superview is dropped, so a view in the tree stays. view_ is already null
// when viewDidUnload runs, so overrides must not count on the old root view, and calling view()
// there would build a new one.
void ZEBaseViewController::memoryWarning() {
  ui::ImageCache::shared().clearMemory();
  if (view_ && !view_->superview()) {
    view_.reset();
    viewDidUnload();
  }
}

void ZEBaseViewController::setStatus(Status status) {
  if (status == displayStatus_) return;
  // A hidden stack blocks every change, and a disappearing stack blocks moves towards the screen.
  // A blocked change is dropped, not queued: displayStatus_ stays as it was and the caller has to
  // set the status again later.
  if (context_) {
    Status stackStatus = context_->status();
    if (stackStatus == kHidden) return;
    if (stackStatus == kDisappearing && (status == kAppearing || status == kShown)) return;
  }
  switch (displayStatus_) {
    case kAppearing:
      if (status == kShown) {
        widgetDidAppear();
      } else if (status == kDisappearing) {
        widgetWillDisAppear();
        widgetDidAppear();
      } else if (status == kHidden) {
        widgetWillDisAppear();
        widgetDidDisAppear();
      }
      break;
    case kShown:
      if (status == kDisappearing) {
        widgetWillDisAppear();
      } else if (status == kHidden) {
        widgetWillDisAppear();
        widgetDidDisAppear();
      }
      break;
    case kDisappearing:
      if (status == kAppearing) {
        // Leaving is finished before the new appearance starts, so the earlier widgetWillDisAppear
        // gets its matching call.
        widgetDidDisAppear();
        widgetWillAppear();
      } else if (status == kShown) {
        widgetDidDisAppear();
        widgetWillAppear();
        widgetDidAppear();
      } else if (status == kHidden) {
        widgetDidDisAppear();
      }
      break;
    case kHidden:
      // The view must exist before the appear calls, since a memory warning may have dropped it
      // while the screen was hidden. From kHidden to kShown the order is view(), widgetWillAppear,
      // widgetDidAppear.
      view();
      if (status == kAppearing) {
        widgetWillAppear();
      } else if (status == kShown) {
        widgetWillAppear();
        widgetDidAppear();
      } else if (status == kDisappearing) {
        widgetDidDisAppear();
        widgetWillAppear();
        widgetWillDisAppear();
      }
      break;
  }
  // Written after the calls, so status() still gives the old status inside the lifecycle
  // overrides.
  displayStatus_ = status;
}

bool ZEBaseViewController::widgetWillShow(bool) {
  shouldShowUGCMenu_ = false;
  return true;
}

// Without a stack or without info for this uuid, both flags are false: no button is set up and the
// menu is hidden. The info also overwrites whatever setShouldShowUGCMenu stored earlier.
void ZEBaseViewController::widgetWillAppear() {
  base::DictionaryRef info = context_ ? context_->widgetInfo(uuid_) : nullptr;
  bool isRoot = info && boolValueForKey(*info, "is_root");
  bool showMenu = info && boolValueForKey(*info, "show_ugc_menu");
  if (isRoot && autoSetDespNavigationButton_) setupDesktopNavigationItem();
  shouldShowUGCMenu_ = showMenu;
  if (showMenu && autoSetDespNavigationButton_) {
    ugc_menu::show();
  } else {
    ugc_menu::setHide(true, false);
  }
  if (!isRoot && ugc_menu::getMenuAlpha() == 1.0f) ugc_menu::setHide(true, false);
}

void ZEBaseViewController::setupDesktopNavigationItem() {
  auto item = navigationItem();
  // The screen can appear many times, so the earlier container is taken out before a new one
  // replaces it.
  if (item->leftBarViewItem()) item->leftBarViewItem()->removeFromSuperview();
  gfx::Rect frame(-7, 0, 44, 44);
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  // The screen owns the item, which leads to the button, so the callback must not own the screen
  // or the two would keep each other alive.
  button->addTarget(nullptr, base::weakly(this, &ZEBaseViewController::onDesktopBarClick),
                    ui::kTouchUpInside);
  auto container = ui::View::make(frame);
  container->addSubview(button);
  auto icon = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 44, 44));
  icon->setImage(ZEBundleImage::named("global_list_btn_top@2x.png"));
  // Lets touches on the picture reach the button under it.
  icon->setUserInteractionEnabled(false);
  icon->setCenter({container->frame().width() / 2, icon->center().y});
  button->addSubview(icon);
  item->setLeftBarViewItem(container);
}

void ZEBaseViewController::onDesktopBarClick() { ZEFrameShell::shared().showLeftNaviationController(); }

// Each call adds an observation and replaces none, so two calls run two actions for one shake.
void ZEBaseViewController::addMotionRecognizerBeganWithAction(std::function<void()> action) {
  motionObservations_.push_back(base::NotificationCenter::defaultCenter().observe(
      "ZADeviceShakeBegan", [action](const base::Notification&) { action(); }));
}

void ZEBaseViewController::addMotionRecognizerWithAction(std::function<void()> action) {
  motionObservations_.push_back(base::NotificationCenter::defaultCenter().observe(
      "ZADeviceShake", [action](const base::Notification&) { action(); }));
}

// Ends both kinds of shake hook together; the memory warning observation is held separately and
// stays.
void ZEBaseViewController::removeMotionRecognizer() { motionObservations_.clear(); }
