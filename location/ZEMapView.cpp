/*
 * Lays the platform map under a cover picture, shows places as pins and can run a position fetcher
 * of its own. Reports from the map and the fetcher arrive through a shared Relay, and the view
 * answers by moving the map, fading the cover or telling its weakly held delegate. Delayed calls
 * also go through the relay, held weakly, so they do nothing once the view is gone. setAnnotations
 * replaces the pins as a whole and moves the map to the first.
 */
#include "location/ZEMapView.h"

#include <cstdlib>

#include "platform/base/ClassRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/base/WeakCallback.h"
#include "platform/services/MapGeometry.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/Button.h"

TAVELO_REGISTER_CLASS(ZEMapView);

namespace {

float singlePrecision(const base::Value& value) {
  // Text that does not start with a number gives 0, as does a missing value. Single precision
  // keeps about seven digits: 116.397128 becomes roughly 116.397125.
  if (value.isString()) return std::strtof(value.stringValue().c_str(), nullptr);
  if (value.isNumber()) return static_cast<float>(value.doubleValue());
  return 0;
}

std::string textOf(const base::Value& value) {
  return value.isString() ? value.stringValue() : std::string();
}

}  // namespace

// --- ZEAnnotation ---

ZEAnnotation::ZEAnnotation(const base::Value& place) {
  auto dict = place.dictionaryValue();
  // A place that is no dictionary leaves a pin with empty texts and a null location(). Otherwise
  // the pin keeps a deep copy, so later changes to the caller's dictionary do not reach it.
  if (!dict) return;
  location_ = place.deepCopy(false).dictionaryValue();
  title_ = textOf(dict->get("name"));
  subtitle_ = textOf(dict->get("location"));
  latitude_ = dict->get("y");
  longitude_ = dict->get("x");
}

services::Coordinate ZEAnnotation::coordinate() const {
  return {static_cast<double>(singlePrecision(latitude_)), static_cast<double>(singlePrecision(longitude_))};
}

// --- Relay: the inner map's and the fetcher's reports, while the view lives ---

struct ZEMapView::Relay : services::MapViewDelegate, ZELocationDelegate {
  // A plain pointer, set in build and cleared in the view's destructor. Each handler tests it,
  // because others may still hold the relay after the view is gone.
  ZEMapView* owner = nullptr;

  std::shared_ptr<services::AnnotationView> viewForAnnotation(services::MapView&,
                                                              const services::MapAnnotationRef& a) override {
    return owner ? owner->innerViewForAnnotation(a) : nullptr;
  }
  void calloutAccessoryControlTapped(services::MapView&, services::AnnotationView& view,
                                     ui::Control& control) override {
    if (owner) owner->innerCalloutTapped(view, control);
  }
  void regionDidChange(services::MapView&, bool) override {
    if (owner) owner->innerRegionDidChange();
  }
  void didUpdateUserLocation(services::MapView&, const services::UserLocation& user) override {
    if (owner) owner->innerDidUpdateUserLocation(user);
  }
  // The inner map's failures and the fetcher's are not passed on: the owner sees
  // only that no position comes.
  void didUpdate(ZELocation&, float lat, float lng) override {
    if (owner) owner->fetcherDidUpdate(lat, lng);
  }
};

// --- ZEMapView ---

ZEMapView::ZEMapView() : ZEMapViewShowing() { build(false); }

ZEMapView::ZEMapView(const gfx::Rect& frame, bool withFetcher) {
  // Must come before build, which sizes the map and the cover from bounds().
  setFrame(frame);
  build(withFetcher);
}

void ZEMapView::build(bool withFetcher) {
  relay_ = std::make_shared<Relay>();
  relay_->owner = this;
  mapView_ = std::make_shared<services::MapView>(bounds());
  // The relay is registered instead of the view, since a view still in its constructor has no
  // shared pointer to itself to give.
  mapDelegation_ = base::delegation(mapView_, relay_);
  mapView_->setShowsUserLocation(showsUserLocation_);
  mapView_->setZoomEnabled(true);
  mapView_->setScrollEnabled(true);
  mapView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  addSubview(mapView_);
  if (withFetcher) location_ = std::make_shared<ZELocation>();
  cover_ = std::make_shared<ui::ImageView>(bounds());
  cover_->setImage(ui::BundleImages::named(kCoverImage));
  cover_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  // Added after the map, so that the cover lies on top of it.
  addSubview(cover_);
  loading_ = true;
  auto& loop = base::RunLoop::main();
  if (withFetcher) {
    // The delay gives the maker time to call setDelegate. Asked during construction, a
    // services-off error would find no delegate to tell.
    loop.callLater(this, kFirstFixDelay, [relay = std::weak_ptr<Relay>(relay_)] {
      if (auto r = relay.lock(); r && r->owner) r->owner->refreshCoordinate();
    });
  } else {
    loop.callLater(this, kCoverDelay, [relay = std::weak_ptr<Relay>(relay_)] {
      if (auto r = relay.lock(); r && r->owner) r->owner->hideLocationImageView();
    });
  }
}

ZEMapView::~ZEMapView() {
  base::RunLoop::main().cancelCalls(this);
  // Cleared before the fetcher is stopped, so a report made while stopping ends at the relay and
  // does not reach a half-destroyed view.
  relay_->owner = nullptr;
  if (location_) location_->stop();
}

base::Error ZEMapView::servicesOffError() {
  return base::Error{kErrorDomain, 1, "打开“定位服务”来允许“桔瓦网”确定您的位置",
                     base::Dictionary::make(
                         {{"NSLocalizedRecoverySuggestion", "打开“定位服务”来允许“桔瓦网”确定您的位置"}})};
}

void ZEMapView::refreshCoordinate() {
  if (location_ && ZELocation::isLocationServiceEnabled()) {
    fetcherDelegation_ = base::delegation(location_, relay_);
    location_->refresh(services::LocationManager::kAccuracyBest);
    return;
  }
  didFailWithError(servicesOffError());
}

void ZEMapView::didFailWithError(const base::Error& error) {
  if (auto d = delegate_.lock()) d->didFailToLocateUser(*this, error);
  // Later fetcher reports are cut off until refreshCoordinate attaches the relay again.
  fetcherDelegation_.reset();
}

void ZEMapView::fetcherDidUpdate(float lat, float lng) {
  services::Coordinate c{static_cast<double>(lat), static_cast<double>(lng)};
  if (auto d = delegate_.lock()) d->didUpdateUserLocationCoordinate(*this, c);
  // While the map shows the user's location, innerDidUpdateUserLocation moves it; centring here as
  // well would make the two compete.
  if (!mapView_->showsUserLocation()) mapView_->setCenterCoordinate(c, kFixZoom, true);
}

void ZEMapView::innerDidUpdateUserLocation(const services::UserLocation& user) {
  // Anywhere on the globe; a position that is no position at all is dropped.
  services::Coordinate c = user.coordinate();
  if (!c.isValid()) return;
  auto region = services::MapGeometry::regionWithDistance(c, kRegionMetres, kRegionMetres);
  mapView_->setRegion(mapView_->regionThatFits(region), true);
}

void ZEMapView::innerRegionDidChange() {
  // Only the first region change under a visible cover starts the countdown. A change while the
  // cover is hidden leaves loading_ set, so a later one can still count. With a first change at 2
  // s, the fade begins at 3.5 s and ends at 4.5 s.
  if (cover_->isHidden() || !loading_) return;
  loading_ = false;
  base::RunLoop::main().callLater(this, kCoverDelay, [relay = std::weak_ptr<Relay>(relay_)] {
    if (auto r = relay.lock(); r && r->owner) r->owner->hideLocationImageView();
  });
}

void ZEMapView::hideLocationImageView() {
  ui::AnimationOptions linear;
  linear.curve = ui::AnimationCurve::Linear;
  // Only the alpha changes, so locationImageHidden() still says false after the fade. The
  // animation holds the cover itself and does not need the view.
  ui::Animation::animate(kCoverFade, 0, linear, [cover = cover_] { cover->setAlpha(0); });
}

void ZEMapView::setShowsUserLocation(bool on) {
  // Setting the same value again must not bring back a cover that has already faded, because
  // switching on makes it opaque.
  if (on == showsUserLocation_) return;
  showsUserLocation_ = on;
  mapView_->setShowsUserLocation(on);
  cover_->setHidden(!on);
  if (on) cover_->setAlpha(1);
}

void ZEMapView::setAnnotations(const base::ArrayRef& places) {
  auto given = places ? places : base::Array::make();
  // Compared by content: handing in an equal list again keeps the pins and the region the user has
  // scrolled to. A null list counts as an empty one.
  if (places_ && *places_ == *given) return;
  // A copy of its own is needed for that comparison. If the caller's array were kept and then
  // changed in place, it would equal itself and the change would be missed.
  places_ = base::Value(given).deepCopy(false).arrayValue();
  std::vector<services::MapAnnotationRef> old(annotations_.begin(), annotations_.end());
  mapView_->removeAnnotations(old);
  annotations_.clear();
  std::vector<services::MapAnnotationRef> made;
  int index = 0;
  for (const auto& place : *places_) {
    auto pin = ZEAnnotation::annotationWithLocation(place);
    // The tag is the place's index in the list, so the third place gets 2 and a tapped pin can be
    // traced back to its entry.
    pin->setTag(index++);
    annotations_.push_back(pin);
    made.push_back(pin);
  }
  mapView_->addAnnotations(made);
  if (annotations_.empty()) return;
  auto region = mapView_->regionThatFits(
      services::MapGeometry::regionWithDistance(annotations_[0]->coordinate(), kRegionMetres, kRegionMetres));
  auto first = places_->at(0).dictionaryValue();
  // Applied after regionThatFits, so it replaces the fitted span. The usual 1000 metres are about
  // 0.009 degrees of latitude; a city gets 0.43 degrees, about 48 km from north to south.
  if (first && textOf(first->get("type")) == "city") region.span = {kCityLatitudeSpan, kCityLongitudeSpan};
  mapView_->setRegion(region, true);
}

void ZEMapView::selectFirstAnnotation() {
  if (!annotations_.empty()) mapView_->selectAnnotation(annotations_[0], true);
}

void ZEMapView::setDelegate(std::weak_ptr<ZEMapViewDelegate> delegate) {
  delegate_ = std::move(delegate);
  // An expired pointer counts as cleared too. The map's delegation is made only in build, so
  // setting another delegate afterwards does not attach the map again.
  if (delegate_.lock()) return;
  fetcherDelegation_.reset();
  if (location_) location_->stop();
  mapDelegation_.reset();
}

std::shared_ptr<services::AnnotationView> ZEMapView::innerViewForAnnotation(
    const services::MapAnnotationRef& annotation) {
  if (!std::dynamic_pointer_cast<ZEAnnotation>(annotation))
    return nullptr;  // the user keeps the default look
  auto view = std::dynamic_pointer_cast<services::PinAnnotationView>(
      mapView_->dequeueReusableAnnotationView(kReuseIdentifier));
  if (!view) {
    view = std::make_shared<services::PinAnnotationView>(annotation, kReuseIdentifier);
    view->setPinColor(services::PinAnnotationView::PinColor::Red);
    view->setCanShowCallout(true);
    view->setAnimatesDrop(true);
    view->setRightCalloutAccessoryView(ui::Button::withType(ui::ButtonType::DetailDisclosure));
  } else {
    // A reused pin keeps its colour, callout and button from when it was made. Only its annotation
    // has to change, or it would still stand for the earlier place.
    view->setAnnotation(annotation);
  }
  return view;
}

void ZEMapView::innerCalloutTapped(services::AnnotationView& view, ui::Control& control) {
  // The lock keeps the delegate alive during the call; without a delegate the tap is dropped.
  if (auto d = delegate_.lock()) d->calloutAccessoryControlTapped(*this, view, control);
}
