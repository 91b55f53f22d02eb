#pragma once

// A map: Web-Mercator tiles drawn with Cairo under pins and their callouts.
//
// Tiles come like pictures (ui::ImageDownloader: memory, the disk cache, then the
// network) from the tile host's "{z}/{x}/{y}" addresses: the template set with
// setTileURLTemplate(), else the preference "map_tile_url", else the API host's
// "/tiles/{z}/{x}/{y}.png" (the sandbox draws them). A tile not in memory yet shows
// the map's plain ground until it arrives. One finger pans the map and two pinch it;
// zoom levels run from kMinZoom to kMaxZoom and may be fractional between gestures.
//
// Annotations are the positions shown; each gets a view from the delegate, or the
// default look: a red pin, or the blue dot of the user's own position (UserLocation,
// which is among the annotations while showsUserLocation is on). A tap on a view
// selects its annotation, which opens its callout (title, subtitle and the view's
// right accessory control) when the view allows one. Region changes are told to the
// delegate after they happen: at once for a jump, after kAnimationDuration for an
// animated move, at the end of a gesture, and once for the first region shown.
//
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/services/LocationManager.h"
#include "platform/services/MapGeometry.h"
#include "platform/ui/View.h"

namespace ui {
class Control;
class Label;
}  // namespace ui

namespace services {

class MapView;

class MapAnnotation {
 public:
  virtual ~MapAnnotation() = default;
  virtual Coordinate coordinate() const = 0;
  virtual std::string title() const { return {}; }
  virtual std::string subtitle() const { return {}; }
};
using MapAnnotationRef = std::shared_ptr<MapAnnotation>;

// The user's own position on the map.
class UserLocation : public MapAnnotation {
 public:
  Coordinate coordinate() const override { return location_ ? location_->coordinate : Coordinate{}; }
  std::string title() const override { return "当前位置"; }
  const std::optional<Location>& location() const { return location_; }

 private:
  friend class MapView;
  std::optional<Location> location_;
};

class AnnotationView : public ui::View {
 public:
  AnnotationView(MapAnnotationRef annotation, std::string reuseIdentifier);

  const MapAnnotationRef& annotation() const { return annotation_; }
  virtual void setAnnotation(MapAnnotationRef annotation) { annotation_ = std::move(annotation); }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  bool canShowCallout() const { return canShowCallout_; }
  void setCanShowCallout(bool on) { canShowCallout_ = on; }
  // Where the view stands: its centre on the position, moved by this offset.
  gfx::Point centerOffset() const { return centerOffset_; }
  void setCenterOffset(gfx::Point offset) { centerOffset_ = offset; }
  // Shown at the right of the callout; a tap on it (a control) is told to the delegate.
  const std::shared_ptr<ui::View>& rightCalloutAccessoryView() const { return rightAccessory_; }
  void setRightCalloutAccessoryView(std::shared_ptr<ui::View> view) { rightAccessory_ = std::move(view); }
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected) { selected_ = selected; }
  // Before the view is given out again by dequeueReusableAnnotationView.
  virtual void prepareForReuse() {}

 private:
  MapAnnotationRef annotation_;
  std::string reuseIdentifier_;
  bool canShowCallout_ = false;
  gfx::Point centerOffset_;
  std::shared_ptr<ui::View> rightAccessory_;
  bool selected_ = false;
};

// The standard pin: its point stands on the position; it may drop in from above.
class PinAnnotationView : public AnnotationView {
 public:
  enum class PinColor { Red, Green, Purple };
  static constexpr double kWidth = 32, kHeight = 39;

  PinAnnotationView(MapAnnotationRef annotation, std::string reuseIdentifier);
  PinColor pinColor() const { return color_; }
  void setPinColor(PinColor color) {
    color_ = color;
    setNeedsDisplay();
  }
  bool animatesDrop() const { return animatesDrop_; }
  void setAnimatesDrop(bool on) { animatesDrop_ = on; }
  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

 private:
  PinColor color_ = PinColor::Red;
  bool animatesDrop_ = false;
};

class MapViewDelegate {
 public:
  virtual ~MapViewDelegate() = default;
  // The view of an annotation; nothing gives the default look.
  virtual std::shared_ptr<AnnotationView> viewForAnnotation(MapView&, const MapAnnotationRef&) {
    return nullptr;
  }
  virtual void didSelectAnnotationView(MapView&, AnnotationView&) {}
  virtual void didDeselectAnnotationView(MapView&, AnnotationView&) {}
  virtual void calloutAccessoryControlTapped(MapView&, AnnotationView&, ui::Control&) {}
  virtual void regionWillChange(MapView&, bool /*animated*/) {}
  virtual void regionDidChange(MapView&, bool /*animated*/) {}
  virtual void didUpdateUserLocation(MapView&, const UserLocation&) {}
  virtual void didFailToLocateUser(MapView&, const base::Error&) {}
};

class MapView : public ui::View {
 public:
  static constexpr double kMinZoom = 1, kMaxZoom = 20;
  static constexpr double kAnimationDuration = 0.3;
  static constexpr const char* kTileURLKey = "map_tile_url";

  explicit MapView(const gfx::Rect& frame);
  ~MapView() override;

  // Held weakly: an owner that is gone hears nothing.
  void setDelegate(std::weak_ptr<MapViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<MapViewDelegate> delegate() const { return delegate_.lock(); }

  // --- What is shown ---
  Coordinate centerCoordinate() const { return center_; }
  double zoomLevel() const { return zoom_; }
  void setCenterCoordinate(const Coordinate& center, bool animated);
  // Centre and zoom level at once (kept within kMinZoom..kMaxZoom).
  void setCenterCoordinate(const Coordinate& center, double zoomLevel, bool animated);
  CoordinateRegion region() const;
  // Shows the region whole, at the zoom level that just fits it.
  void setRegion(const CoordinateRegion& region, bool animated);
  // The region that setRegion would show: the same centre, the span grown to the
  // view's proportions.
  CoordinateRegion regionThatFits(const CoordinateRegion& region) const;
  gfx::Point convertCoordinateToPoint(const Coordinate& c) const;
  Coordinate convertPointToCoordinate(gfx::Point p) const;

  bool isZoomEnabled() const { return zoomEnabled_; }
  void setZoomEnabled(bool on) { zoomEnabled_ = on; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool on) { scrollEnabled_ = on; }

  // --- Annotations ---
  void addAnnotation(const MapAnnotationRef& annotation);
  void addAnnotations(const std::vector<MapAnnotationRef>& annotations);
  void removeAnnotation(const MapAnnotationRef& annotation);
  void removeAnnotations(const std::vector<MapAnnotationRef>& annotations);
  const std::vector<MapAnnotationRef>& annotations() const { return annotations_; }
  std::shared_ptr<AnnotationView> viewForAnnotation(const MapAnnotationRef& annotation) const;
  // A view given back when its annotation went, for the delegate to use again.
  std::shared_ptr<AnnotationView> dequeueReusableAnnotationView(const std::string& reuseIdentifier);
  void selectAnnotation(const MapAnnotationRef& annotation, bool animated);
  void deselectAnnotation(const MapAnnotationRef& annotation, bool animated);
  MapAnnotationRef selectedAnnotation() const { return selected_; }
  // The open callout, while there is one.
  const std::shared_ptr<ui::View>& calloutView() const { return callout_; }

  // --- The user's position ---
  bool showsUserLocation() const { return showsUser_; }
  void setShowsUserLocation(bool on);
  const std::shared_ptr<UserLocation>& userLocation() const { return user_; }

  // --- Tiles ---
  static void setTileURLTemplate(std::string urlTemplate);
  static std::string tileURLTemplate();
  // The address of one tile; empty when there is no tile host.
  static std::string tileURL(const TileKey& key);
  // Tiles asked for and not yet arrived.
  std::size_t tilesLoading() const;

  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
  void layoutSubviews() override;

  struct Internals;

 private:
  void moveTo(const Coordinate& center, double zoom, bool animated);
  void regionChanged(bool animated);
  void placeViews();
  std::shared_ptr<AnnotationView> makeView(const MapAnnotationRef& annotation);
  void dropView(const MapAnnotationRef& annotation);
  void openCallout(AnnotationView& view, bool animated);
  void closeCallout();
  void tapped(gfx::Point point);
  void panned(ui::View& sender);
  void pinched(ui::View& sender);
  void locationUpdated(const Location& location);
  // The world point of the view's centre, and a point's world x nearest to it.
  gfx::Point centerPoint() const;

  std::weak_ptr<MapViewDelegate> delegate_;
  Coordinate center_{39.9087, 116.3975};
  double zoom_ = 3;
  bool zoomEnabled_ = true, scrollEnabled_ = true;
  std::vector<MapAnnotationRef> annotations_;
  std::vector<std::pair<MapAnnotationRef, std::shared_ptr<AnnotationView>>> views_;
  std::vector<std::shared_ptr<AnnotationView>> reusable_;
  MapAnnotationRef selected_;
  std::shared_ptr<ui::View> callout_;
  bool showsUser_ = false;
  std::shared_ptr<UserLocation> user_ = std::make_shared<UserLocation>();
  std::shared_ptr<Internals> internals_;  // the downloader and the gestures hold it weakly
};

}  // namespace services
