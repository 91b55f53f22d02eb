/*
 * Hosts two child screens, people and photos, and feeds the shown one with the user's position.
 * didUpdate stores a fix with its time and queues refresh, which hands the position to current_
 * and to the consent reporting. Appearing starts the fetcher if the stored position is too old,
 * disappearing stops it, and both are forwarded to the shown child. Tab changes rely on
 * viewDidLoad having created tabView_ and people_.
 */
#include "location/ZANearbyViewController.h"

#include "frame/ScreenImages.h"
#include "location/ZALBSLocationData.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Clock.h"
#include "platform/base/Preferences.h"
#include "platform/base/RunLoop.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Screen.h"

TAVELO_REGISTER_CLASS(ZANearbyViewController);

namespace {
constexpr const char* kRefreshCall = "ZANearbyViewController.refresh";
}

ZANearbyViewController::ZANearbyViewController() {
  // Only 1 and 2 are accepted as a stored style; any other number, say 7, falls back to the grid.
  auto stored = base::Preferences::standard().getInt(ZANearbyPeopleViewController::kStyleKey);
  peopleStyle_ = stored == 1 || stored == 2 ? static_cast<int>(stored) : ZANearbyBaseViewController::kGrid;
}

ZANearbyViewController::~ZANearbyViewController() {
  base::RunLoop::main().cancelCalls(this);
  location_->stop();
}

void ZANearbyViewController::viewDidLoad() {
  screen_images::tileBackground(*view(), "bg@2x.png");
  tabView_ = std::make_shared<ZA2TabView>(gfx::Rect(0, 0, 197, 29));
  tabView_->setDelegate(this);
  tabView_->setTab(0, "附近的人");
  tabView_->setTab(1, "附近照片");
  tabView_->resetTabTo(tableIndex_);
  navigationItem()->setTitleView(tabView_);
  people_ = ZANearbyBaseViewController::createViewController<ZANearbyPeopleViewController>(
      "ZANearbyPeopleViewController");
  people_->setTarget(this);
  // Needs this controller to be owned by a shared pointer already, as does listenForFix.
  people_->setDelegate(base::sharedFrom<ZANearByNoticeViewDelegate>(this));
  current_ = people_;
  people_->setListStyle(peopleStyle_);
  people_->view()->setFrame({0, 0, 320, ui::Screen::main().bounds().size.height - 65});
  view()->addSubview(people_->view());
  listenForFix();
  refreshNow();
  // Zero delay still means a later turn of the run loop, so a requested tab change happens after
  // this method has finished setting up the first child.
  base::RunLoop::main().callLater(this, 0,
                                  base::weakly(this, &ZANearbyViewController::processTabChangeFromBanner));
}

void ZANearbyViewController::processTabChangeFromBanner() {
  auto entry = data().dictionaryValue();
  if (!entry || !entry->contains("TabChange")) return;
  // Read before the entry is removed below. The request is used up once: a mutable dictionary
  // loses just this key, while for an immutable one the whole data is cleared. A value of 1
  // selects the photos, any other the people.
  int tab = ZEJson::jsonWithObject(data()).getIntForKey("TabChange");
  if (entry->isMutable())
    entry->remove("TabChange");
  else
    setData(base::Value());
  tabView_->changeTabTo(tab == 1 ? 1 : 0);
}

bool ZANearbyViewController::hasFreshPosition() const {
  // The limit is inclusive: a position 1800 seconds old still counts as fresh, one of 1801 seconds
  // does not.
  return coordinate_ && coordinate_->isValid() && base::Clock::wallSeconds() - timestamp_ <= kFreshSeconds;
}

void ZANearbyViewController::listenForFix() {
  locationDelegation_ = base::delegation(location_, base::sharedFrom<ZELocationDelegate>(this));
}

void ZANearbyViewController::startFix() {
  listenForFix();
  location_->refresh(services::LocationManager::kAccuracyBest);
}

void ZANearbyViewController::stopFix() {
  // Detached before the fetcher is stopped, so nothing reported while stopping reaches didUpdate.
  locationDelegation_.reset();
  location_->stop();
}

void ZANearbyViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  if (!hasFreshPosition()) startFix();
  if (current_) current_->widgetWillAppear();
}

void ZANearbyViewController::widgetDidAppear() {
  ZEBaseViewController::widgetDidAppear();
  if (current_) current_->widgetDidAppear();
}

void ZANearbyViewController::widgetWillDisAppear() {
  ZEBaseViewController::widgetWillDisAppear();
  stopFix();
  if (current_) current_->widgetWillDisAppear();
}

void ZANearbyViewController::widgetDidDisAppear() {
  ZEBaseViewController::widgetDidDisAppear();
  // Cancels without a name, so both a queued refresh and a tab change still waiting from
  // viewDidLoad are dropped. A stored position survives in coordinate_.
  base::RunLoop::main().cancelCalls(this);
  if (current_) current_->widgetDidDisAppear();
}

void ZANearbyViewController::viewDidUnload() {
  // Remembered so that viewDidLoad can mark the same tab when the view is loaded again.
  if (tabView_) tableIndex_ = tabView_->currentTabIndex();
  stopFix();
  ZEBaseViewController::viewDidUnload();
}

void ZANearbyViewController::didUpdate(ZELocation&, float lat, float lng) {
  services::Coordinate c{static_cast<double>(lat), static_cast<double>(lng)};
  // An invalid position is ignored and the fetcher keeps running; the first valid one ends the
  // search.
  if (!c.isValid()) return;
  stopFix();
  coordinate_ = c;
  timestamp_ = base::Clock::wallSeconds();
  base::RunLoop::main().callLater(this, 0, base::weakly(this, &ZANearbyViewController::refresh),
                                  kRefreshCall);
}

void ZANearbyViewController::refresh() {
  // Clears the other calls queued under the same name. If a fix and a tab change each queue a
  // refresh in the same turn, the child is refreshed once and the position reported once.
  base::RunLoop::main().cancelCalls(this, kRefreshCall);
  refreshNow();
}

void ZANearbyViewController::refreshNow() {
  // Before the first fix there is no position to hand on or to report.
  if (!coordinate_ || !coordinate_->isValid()) return;
  if (current_) current_->refresh(*coordinate_);
  ZANearbyConsent::retryWithdrawal(shared_from_this());
  ZANearbyConsent::report(shared_from_this(), coordinate_->latitude, coordinate_->longitude);
}

void ZANearbyViewController::onConfirm() {
  // Without a fresh position the refresh is left to didUpdate, which queues it when the fix
  // arrives.
  if (!hasFreshPosition()) {
    startFix();
    return;
  }
  refreshNow();
}

void ZANearbyViewController::tabWillChangeTo(ZA2TabView&, int index, int) {
  if (current_) {
    // The children are not shown by the frame itself, so the outgoing one gets its disappear
    // events by hand, before its view is removed.
    current_->widgetWillDisAppear();
    current_->widgetDidDisAppear();
    current_->view()->removeFromSuperview();
  }
  if (index == 1) {
    peopleStyle_ = people_->listStyle();
    // The photo screen is made on the first visit to its tab and then kept, so photos_ can be null
    // in the other branch. Each tab's list style is read on leaving and set again on return.
    if (!photos_) {
      photos_ = ZANearbyBaseViewController::createViewController<ZANearbyPhotoViewController>(
          "ZANearbyPhotoViewController");
      photos_->setTarget(this);
    }
    current_ = photos_;
    photos_->setListStyle(photoStyle_);
  } else {
    if (photos_) photoStyle_ = photos_->listStyle();
    current_ = people_;
    people_->setListStyle(peopleStyle_);
  }
  current_->view()->setFrame({0, 0, 320, ui::Screen::main().bounds().size.height - 65});
  view()->addSubview(current_->view());
  current_->widgetWillAppear();
  base::RunLoop::main().callLater(this, 0, base::weakly(this, &ZANearbyViewController::refresh),
                                  kRefreshCall);
}
