#pragma once

// The client's map panel: the platform map under a cover picture that fades once
// the map has shown its first region, an optional position fetcher of its own, and
// places (the place dictionaries of ZAGetPoisData) as red pins whose callout names
// the place with its address. The place picker and the nearby empty state make it
// with a fetcher (a fix is asked 0.1 s after it is made); the composers' place
// preview, made by name ("ZEMapView"), has none.
//
// Positions of the whole globe are shown; the owner's delegate is held weakly.

#include <memory>
#include <vector>

#include "compose/ZAComposerHooks.h"
#include "core/ZELocation.h"
#include "layout/UniviewProtocols.h"
#include "platform/base/ScopedObservation.h"
#include "platform/services/MapView.h"
#include "platform/ui/ImageView.h"

class ZEMapView;

// One place as a pin: its "name" and "location" in the callout, at "y", "x".
class ZEAnnotation : public services::MapAnnotation {
 public:
  explicit ZEAnnotation(const base::Value& place);
  static std::shared_ptr<ZEAnnotation> annotationWithLocation(const base::Value& place) {
    return std::make_shared<ZEAnnotation>(place);
  }
  // "y" and "x" read as single-precision numbers, widened.
  services::Coordinate coordinate() const override;
  std::string title() const override { return title_; }
  std::string subtitle() const override { return subtitle_; }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  const base::DictionaryRef& location() const { return location_; }

 private:
  std::string title_, subtitle_;
  base::Value latitude_, longitude_;
  int tag_ = 0;
  base::DictionaryRef location_;
};

class ZEMapViewDelegate {
 public:
  virtual ~ZEMapViewDelegate() = default;
  virtual void calloutAccessoryControlTapped(ZEMapView& /*map*/, services::AnnotationView& /*view*/,
                                             ui::Control& /*control*/) {}
  virtual void didUpdateUserLocationCoordinate(ZEMapView& /*map*/,
                                               const services::Coordinate& /*coordinate*/) {}
  virtual void didFailToLocateUser(ZEMapView& /*map*/, const base::Error& /*error*/) {}
};

class ZEMapView : public ZEMapViewShowing, public UniviewCacheable {
 public:
  static constexpr const char* kCoverImage = "cover_ugc_map_default@2x.png";
  static constexpr const char* kReuseIdentifier = "ZEAnnotation";
  static constexpr const char* kErrorDomain = "MKLocationErrorDomain";
  static constexpr double kFirstFixDelay = 0.1, kCoverDelay = 1.5, kCoverFade = 1.0;
  static constexpr double kRegionMetres = 1000, kFixZoom = 13;
  static constexpr double kCityLatitudeSpan = 0.429412, kCityLongitudeSpan = 1.126459;

  // Without a fetcher (made by name, or for a preview).
  ZEMapView();
  // `withFetcher`: a fetcher of its own, which is asked for a fix 0.1 s later;
  // without one the cover starts fading 1.5 s later.
  ZEMapView(const gfx::Rect& frame, bool withFetcher);
  ~ZEMapView() override;

  services::MapView& mapView() { return *mapView_; }
  ui::ImageView& coverImageView() { return *cover_; }
  // A fetcher's window at the best accuracy, or, with services off or no fetcher,
  // the services-off error to the delegate.
  void refreshCoordinate();
  bool hasFetcher() const { return location_ != nullptr; }
  ZELocation* fetcher() const { return location_.get(); }

  bool showsUserLocation() const { return showsUserLocation_; }
  void setShowsUserLocation(bool on);
  void setAnnotations(const base::ArrayRef& places) override;
  const std::vector<std::shared_ptr<ZEAnnotation>>& annotations() const { return annotations_; }
  void selectFirstAnnotation();
  // Held weakly. Clearing it also detaches the inner map and stops the fetcher.
  void setDelegate(std::weak_ptr<ZEMapViewDelegate> delegate);
  // As held: an owner that is going away is still known as the one set.
  const std::weak_ptr<ZEMapViewDelegate>& delegate() const { return delegate_; }
  bool locationImageHidden() const { return cover_->isHidden(); }
  void setLocationImageHidden(bool hidden) { cover_->setHidden(hidden); }
  void hideLocationImageView();
  bool isLoading() const { return loading_; }
  bool canCache() const override { return false; }

  // What the inner map and the fetcher report (public for the relay).
  void fetcherDidUpdate(float lat, float lng);
  void didFailWithError(const base::Error& error);
  void innerDidUpdateUserLocation(const services::UserLocation& user);
  void innerRegionDidChange();
  std::shared_ptr<services::AnnotationView> innerViewForAnnotation(
      const services::MapAnnotationRef& annotation);
  void innerCalloutTapped(services::AnnotationView& view, ui::Control& control);

  // The error the delegate hears when the position cannot be asked for.
  static base::Error servicesOffError();

 private:
  struct Relay;
  void build(bool withFetcher);

  std::shared_ptr<services::MapView> mapView_;
  std::shared_ptr<ui::ImageView> cover_;
  std::shared_ptr<ZELocation> location_;
  std::shared_ptr<Relay> relay_;
  base::ScopedObservation mapDelegation_, fetcherDelegation_;
  std::weak_ptr<ZEMapViewDelegate> delegate_;
  std::vector<std::shared_ptr<ZEAnnotation>> annotations_;
  base::ArrayRef places_;
  bool showsUserLocation_ = true;
  bool loading_ = true;
};
