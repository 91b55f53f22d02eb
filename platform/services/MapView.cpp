/*
 * Shows a tile map that can be panned and zoomed, with annotation views, a callout and the user's
 * position. The picture follows from a centre coordinate and a zoom: setters and gestures change
 * these two, then ask for a draw, which paints the tiles, and a layout, which puts annotation
 * views and the callout back on their coordinates. Tiles missing from memory are downloaded, and
 * their arrival causes another draw. The list of annotation views is kept in stacking order, which
 * hit testing relies on. The user's position goes through the same path as other annotations once
 * a first location is known.
 */
#include "platform/services/MapView.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/base/Preferences.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/base/Strings.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/Label.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Touch.h"

namespace services {

namespace {

// Guards the one template string that all maps share. templateSlot hands out a bare reference, so
// the lock must be held for as long as that reference is used.
std::mutex templateMutex;
std::string& templateSlot() {
  static base::Singleton<std::string> slot;
  return *slot;
}

const gfx::Color kGround = gfx::Color::hex(0xEDE9E0);
const gfx::Color kGroundLine = gfx::Color::hex(0xDAD5CA);

// The callout over a selected view: title, subtitle and the right accessory.
class CalloutView : public ui::View {
 public:
  static constexpr double kHeight = 52;

  // The view sizes itself from its contents, so the accessory needs its final size before it is
  // passed in. A text 100 wide with an accessory 29 wide gives 100 + (29 + 8) + 24 = 161 points;
  // the extra 10 points of height hold the arrow. Text wider than 220 does not widen the callout
  // further.
  CalloutView(const std::string& title, const std::string& subtitle, std::shared_ptr<ui::View> accessory)
      : accessory_(std::move(accessory)) {
    setBackgroundColor(gfx::Color::clear());
    title_ = std::make_shared<ui::Label>();
    title_->setFont(gfx::Font::boldSystemFont(15));
    title_->setTextColor(gfx::Color::white());
    title_->setBackgroundColor(gfx::Color::clear());
    title_->setText(title);
    addSubview(title_);
    subtitle_ = std::make_shared<ui::Label>();
    subtitle_->setFont(gfx::Font::systemFont(12));
    subtitle_->setTextColor(gfx::Color::rgba(0.85, 0.85, 0.85));
    subtitle_->setBackgroundColor(gfx::Color::clear());
    subtitle_->setText(subtitle);
    subtitle_->setHidden(subtitle.empty());
    addSubview(subtitle_);
    if (accessory_) addSubview(accessory_);
    double textWidth =
        std::max(title_->sizeThatFits({260, 20}).width, subtitle_->sizeThatFits({260, 16}).width);
    double accessoryWidth = accessory_ ? accessory_->frame().width() + 8 : 0;
    setFrame(gfx::Rect(0, 0, std::clamp(textWidth, 60.0, 220.0) + accessoryWidth + 24, kHeight + 10));
  }

  // Takes the same margins off again that the constructor added: 161 - 24 - 37 leaves 100 for the
  // text, so the two sums must change together. Without a subtitle the title moves down from 7 to
  // 16, to the middle of the body.
  void layoutSubviews() override {
    const gfx::Rect b = bounds();
    double accessoryWidth = accessory_ ? accessory_->frame().width() + 8 : 0;
    double textWidth = b.width() - 24 - accessoryWidth;
    bool two = !subtitle_->isHidden();
    title_->setFrame(gfx::Rect(12, two ? 7 : 16, textWidth, 20));
    subtitle_->setFrame(gfx::Rect(12, 28, textWidth, 16));
    if (accessory_) {
      gfx::Rect a = accessory_->frame();
      accessory_->setFrame(
          gfx::Rect(b.width() - 12 - a.width(), (kHeight - a.height()) / 2, a.width(), a.height()));
    }
  }

  void draw(gfx::Canvas& canvas, const gfx::Rect&) override {
    const gfx::Rect b = bounds();
    // Body and arrow form one path with one fill, so the translucent colour is laid down once. The
    // arrow's tip is at the bottom middle, which placeViews lines up with the annotation view.
    canvas.beginPath();
    canvas.addRoundedRect(gfx::Rect(0, 0, b.width(), kHeight), 8);
    canvas.moveTo({b.width() / 2 - 9, kHeight});
    canvas.lineTo({b.width() / 2, kHeight + 10});
    canvas.lineTo({b.width() / 2 + 9, kHeight});
    canvas.closePath();
    canvas.fill(gfx::Color::rgba(0.1, 0.1, 0.12, 0.88));
  }

 private:
  std::shared_ptr<ui::Label> title_, subtitle_;
  std::shared_ptr<ui::View> accessory_;
};

// The blue dot of the user's position.
class UserLocationView : public AnnotationView {
 public:
  explicit UserLocationView(MapAnnotationRef annotation)
      : AnnotationView(std::move(annotation), "UserLocation") {
    setFrame(gfx::Rect(0, 0, 22, 22));
    setCanShowCallout(true);
  }
  void draw(gfx::Canvas& canvas, const gfx::Rect&) override {
    canvas.beginPath();
    canvas.addEllipse(gfx::Rect(1, 1, 20, 20));
    canvas.fill(gfx::Color::white());
    // The 14-point disc on the 20-point white one leaves a white ring 3 points wide.
    canvas.beginPath();
    canvas.addEllipse(gfx::Rect(4, 4, 14, 14));
    canvas.fill(gfx::Color::hex(0x2F7CF6));
  }
};

}  // namespace

// --- Annotation views ---

AnnotationView::AnnotationView(MapAnnotationRef annotation, std::string reuseIdentifier)
    : annotation_(std::move(annotation)), reuseIdentifier_(std::move(reuseIdentifier)) {
  setBackgroundColor(gfx::Color::clear());
}

PinAnnotationView::PinAnnotationView(MapAnnotationRef annotation, std::string reuseIdentifier)
    : AnnotationView(std::move(annotation), std::move(reuseIdentifier)) {
  setFrame(gfx::Rect(0, 0, kWidth, kHeight));
  // The pin's point, not its middle, stands on the position.
  setCenterOffset({0, -kHeight / 2});
}

// Drawn from back to front: the needle starts at y 13, inside the head that reaches down to 17, so
// the head covers its upper end. The needle ends at kHeight, the point that the centre offset puts
// on the coordinate.
void PinAnnotationView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
  gfx::Color head = color_ == PinColor::Red     ? gfx::Color::hex(0xE0362C)
                    : color_ == PinColor::Green ? gfx::Color::hex(0x3DB64A)
                                                : gfx::Color::hex(0x8E44C9);
  const double cx = kWidth / 2;
  canvas.beginPath();
  canvas.moveTo({cx - 1, 13});
  canvas.lineTo({cx + 1, 13});
  canvas.lineTo({cx + 0.5, kHeight});
  canvas.lineTo({cx - 0.5, kHeight});
  canvas.closePath();
  canvas.fill(gfx::Color::hex(0x8A8A8A));
  canvas.beginPath();
  canvas.addEllipse(gfx::Rect(cx - 8, 1, 16, 16));
  canvas.fill(head);
  canvas.beginPath();
  canvas.addEllipse(gfx::Rect(cx - 4.5, 4, 5, 5));
  canvas.fill(gfx::Color::rgba(1, 1, 1, 0.6));
}

// --- The map ---

struct MapView::Internals : ui::ImageDownloaderDelegate,
                            ui::GestureRecognizerDelegate,
                            LocationManagerDelegate {
  MapView* map = nullptr;
  // URLs asked for and not yet answered. draw adds them and the two downloader callbacks take them
  // out, so a redraw in between does not ask for the same tile again.
  std::set<std::string> loading;
  std::unique_ptr<LocationManager> location;
  std::shared_ptr<ui::PanGestureRecognizer> pan;
  std::shared_ptr<ui::PinchGestureRecognizer> pinch;
  std::shared_ptr<ui::TapGestureRecognizer> tap;
  // The zoom when the pinch began. The recognizer's scale counts from that moment, so it must be
  // applied to this value and not to the current zoom.
  double pinchStartZoom = 0;
  // Whether the pinch was moving the map at the previous pan event, so that the first pan event
  // after a pinch can be skipped too.
  bool pinchSeen = false;
  std::size_t panTouches = 0;
  // The coordinate under the middle of the fingers when the pinch began.
  Coordinate pinchHeld;
  bool firstRegionTold = false;

  void imageDownloaderDidFinish(ui::ImageDownloader&, const ui::ImageDownloadResult& result) override {
    // The URL goes first and the redraw then finds the picture in the memory cache. If it is no
    // longer there, the cleared entry lets draw ask for it again.
    loading.erase(result.url);
    map->setNeedsDisplay();
  }
  void imageDownloaderDidFail(ui::ImageDownloader&, const std::string& url, const base::Error&,
                              const base::DictionaryRef&) override {
    // No redraw is needed, as the empty tile is already on screen. draw checks hasFailed before it
    // asks for a URL again.
    loading.erase(url);
  }
  // Two fingers pinch and move the map at once.
  bool shouldRecognizeSimultaneously(ui::GestureRecognizer& a, ui::GestureRecognizer& b) override {
    return (&a == pan.get() && &b == pinch.get()) || (&a == pinch.get() && &b == pan.get());
  }
  bool shouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override {
    // The callout's own controls take their taps.
    if (recognizer.view() == map && map->callout_) {
      gfx::Point p = touch.locationInView(map->callout_.get());
      if (map->callout_->pointInside(p)) return false;
    }
    return true;
  }
  void locationManagerDidUpdate(LocationManager&, const Location& l,
                                const std::optional<Location>&) override {
    map->locationUpdated(l);
  }
  void locationManagerDidFail(LocationManager&, const base::Error& error) override {
    if (auto d = map->delegate()) d->didFailToLocateUser(*map, error);
  }
};

// The gesture handlers read the recognizers back through internals_, which is why they are stored
// there as well as added to the view. The first region message waits for the run loop, which gives
// the owner time to set a delegate; a move that has been reported before then makes it
// unnecessary.
MapView::MapView(const gfx::Rect& frame) : View(frame), internals_(std::make_shared<Internals>()) {
  setClipsToBounds(true);
  setBackgroundColor(kGround);
  internals_->map = this;
  internals_->pan =
      std::make_shared<ui::PanGestureRecognizer>([this](ui::GestureRecognizer&) { panned(*this); });
  internals_->pinch =
      std::make_shared<ui::PinchGestureRecognizer>([this](ui::GestureRecognizer&) { pinched(*this); });
  internals_->tap = std::make_shared<ui::TapGestureRecognizer>(
      [this](ui::GestureRecognizer& g) { tapped(g.locationInView(this)); });
  internals_->tap->setDelegate(internals_);
  internals_->pan->setDelegate(internals_);
  internals_->pinch->setDelegate(internals_);
  addGestureRecognizer(internals_->pan);
  addGestureRecognizer(internals_->pinch);
  addGestureRecognizer(internals_->tap);
  // The first region shown is told like every later one.
  base::RunLoop::main().callLater(this, 0, [this] {
    if (!internals_->firstRegionTold) regionChanged(false);
  });
}

MapView::~MapView() {
  // Pending calls capture this, so they are dropped before the map's members go away.
  base::RunLoop::main().cancelCalls(this);
  internals_->map = nullptr;
  ui::ImageDownloader::shared().cancelForDelegate(internals_.get());
  if (internals_->location) internals_->location->stopUpdatingLocation();
}

// --- Position and zoom ---

gfx::Point MapView::centerPoint() const { return MapGeometry::project(center_, zoom_); }

// Works from the distance to the centre, so positions across the 180th meridian come out close by.
// At zoom 1 the world is 512 wide: with the centre at longitude 170 (x 497.8) and a place at -170
// (x 14.2), dx is -483.6; rounding dx / 512 gives -1, and dx becomes 28.4, just to the right of
// the centre.
gfx::Point MapView::convertCoordinateToPoint(const Coordinate& c) const {
  gfx::Point p = MapGeometry::project(c, zoom_), mid = centerPoint();
  // The copy of the world nearest the centre.
  double world = MapGeometry::worldSize(zoom_);
  double dx = p.x - mid.x;
  dx -= std::round(dx / world) * world;
  const gfx::Rect b = bounds();
  return {b.width() / 2 + dx, b.height() / 2 + (p.y - mid.y)};
}

// The reverse of convertCoordinateToPoint. unproject wraps the longitude, so a point in a
// neighbouring copy of the world gives an ordinary coordinate.
Coordinate MapView::convertPointToCoordinate(gfx::Point p) const {
  const gfx::Rect b = bounds();
  gfx::Point mid = centerPoint();
  return MapGeometry::unproject({mid.x + p.x - b.width() / 2, mid.y + p.y - b.height() / 2}, zoom_);
}

CoordinateRegion MapView::region() const { return MapGeometry::regionShown(center_, zoom_, bounds().size); }

// Goes through the zoom and back, so the result has the proportions of the view and is usually
// larger than r in one direction. A region too small for kMaxZoom grows to what that zoom shows.
CoordinateRegion MapView::regionThatFits(const CoordinateRegion& r) const {
  double zoom = std::clamp(MapGeometry::zoomToFit(r, bounds().size), kMinZoom, kMaxZoom);
  return MapGeometry::regionShown(r.center, zoom, bounds().size);
}

void MapView::setRegion(const CoordinateRegion& r, bool animated) {
  moveTo(r.center, MapGeometry::zoomToFit(r, bounds().size), animated);
}

void MapView::setCenterCoordinate(const Coordinate& center, bool animated) {
  moveTo(center, zoom_, animated);
}

void MapView::setCenterCoordinate(const Coordinate& center, double zoomLevel, bool animated) {
  moveTo(center, zoomLevel, animated);
}

// The programmatic moves all end here. An invalid centre or a zoom that is not finite is dropped
// before the delegate hears of it, so no will-change message goes out without a move.
void MapView::moveTo(const Coordinate& center, double zoom, bool animated) {
  if (!center.isValid() || !std::isfinite(zoom)) return;
  if (auto d = delegate()) d->regionWillChange(*this, animated);
  center_ = {std::clamp(center.latitude, -MapGeometry::kMaxLatitude, MapGeometry::kMaxLatitude),
             center.longitude};
  zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
  setNeedsDisplay();
  setNeedsLayout();
  // The model moves at once; an animated move is over after its duration.
  base::RunLoop::main().cancelCalls(this, "region");
  if (animated)
    base::RunLoop::main().callLater(
        this, kAnimationDuration, [this] { regionChanged(true); }, "region");
  else
    regionChanged(false);
}

void MapView::regionChanged(bool animated) {
  // Set even when there is no delegate; it keeps the call queued by the constructor from reporting
  // the region a second time.
  internals_->firstRegionTold = true;
  if (auto d = delegate()) d->regionDidChange(*this, animated);
}

// --- Gestures ---

void MapView::panned(ui::View&) {
  auto& pan = *internals_->pan;
  if (!scrollEnabled_) return;
  if (pan.state() == ui::GestureState::Began) {
    internals_->panTouches = pan.numberOfTouches();
    if (auto d = delegate()) d->regionWillChange(*this, false);
  }
  bool over = pan.state() == ui::GestureState::Ended || pan.state() == ui::GestureState::Cancelled;
  auto pinching = internals_->pinch->state();
  bool pinchMoves = pinching == ui::GestureState::Began || pinching == ui::GestureState::Changed;
  // One finger pans; under two the pinch moves the map. When a finger comes or goes
  // the centroid jumps, and that jump is no movement.
  std::size_t touches = pan.numberOfTouches();
  // Pan moves the map only with one finger, the same as at the last event, and no pinch now or
  // just before. When a second finger lifts, the count goes from 2 to 1: that event is skipped and
  // the next one pans again.
  bool jumped = pinchMoves || internals_->pinchSeen || touches != internals_->panTouches || touches != 1;
  internals_->pinchSeen = pinchMoves;
  internals_->panTouches = touches;
  if (!jumped) {
    gfx::Point t = pan.translationInView(this);
    gfx::Point mid = centerPoint();
    // The content follows the finger, so the centre goes the other way: a drag of 10 points to the
    // right moves the centre 10 points west.
    center_ = MapGeometry::unproject({mid.x - t.x, mid.y - t.y}, zoom_);
    setNeedsDisplay();
    setNeedsLayout();
  }
  // Reset on every event, skipped ones included, so the next translation holds only the new
  // movement and a skipped jump is not made up for later.
  pan.setTranslation({0, 0}, this);
  if (over) regionChanged(false);
}

void MapView::pinched(ui::View&) {
  auto& pinch = *internals_->pinch;
  if (!zoomEnabled_) return;
  if (pinch.state() == ui::GestureState::Began) {
    internals_->pinchStartZoom = zoom_;
    // Must be taken before the zoom changes, as the conversion uses the current centre and zoom.
    internals_->pinchHeld = convertPointToCoordinate(pinch.locationInView(this));
    if (auto d = delegate()) d->regionWillChange(*this, false);
  }
  // One finger left is no pinch: its place is not the fingers' middle.
  bool moving = (pinch.state() == ui::GestureState::Began || pinch.state() == ui::GestureState::Changed) &&
                pinch.numberOfTouches() >= 2;
  if (moving && pinch.scale() > 0) {
    // The place first under the fingers stays under them as they spread and move.
    gfx::Point at = pinch.locationInView(this);
    // Doubling the finger distance adds one level: from zoom 10, scale 2 gives 11 and scale 3
    // about 11.58. Starting from pinchStartZoom each time keeps rounding errors and clamping from
    // piling up over many events.
    zoom_ = std::clamp(internals_->pinchStartZoom + std::log2(pinch.scale()), kMinZoom, kMaxZoom);
    // Projected at the new zoom, then shifted by the fingers' distance from the view's middle.
    // Fingers 40 points right of the middle put the centre 40 points left of the held place.
    gfx::Point held = MapGeometry::project(internals_->pinchHeld, zoom_);
    const gfx::Rect b = bounds();
    center_ =
        MapGeometry::unproject({held.x - (at.x - b.width() / 2), held.y - (at.y - b.height() / 2)}, zoom_);
    setNeedsDisplay();
    setNeedsLayout();
  }
  if (pinch.state() == ui::GestureState::Ended || pinch.state() == ui::GestureState::Cancelled)
    regionChanged(false);
}

// Runs backwards through views_, as later entries lie on top. Taps inside the callout do not get
// here, since shouldReceiveTouch turns them away.
void MapView::tapped(gfx::Point point) {
  // The topmost annotation view under the finger, else nothing: a tap on the ground
  // closes the callout.
  for (auto it = views_.rbegin(); it != views_.rend(); ++it) {
    auto& view = *it->second;
    if (view.isHidden() || !view.pointInside(view.convertPointFrom(point, this))) continue;
    selectAnnotation(it->first, true);
    return;
  }
  if (selected_) deselectAnnotation(selected_, true);
}

// --- Annotations ---

void MapView::addAnnotation(const MapAnnotationRef& annotation) { addAnnotations({annotation}); }

void MapView::addAnnotations(const std::vector<MapAnnotationRef>& annotations) {
  for (const auto& a : annotations) {
    // Null entries and annotations already on the map are skipped, so adding one twice makes a
    // single view.
    if (!a || std::find(annotations_.begin(), annotations_.end(), a) != annotations_.end()) continue;
    annotations_.push_back(a);
    auto view = makeView(a);
    views_.emplace_back(a, view);
    // The index keeps the subview order equal to the order in views_, and puts a new view beneath
    // an open callout, which was added after the annotation views.
    insertSubview(view, static_cast<int>(views_.size()) - 1);
    auto* pin = dynamic_cast<PinAnnotationView*>(view.get());
    if (pin && pin->animatesDrop()) {
      // Dropped in from above the map's top edge.
      pin->setTransform(gfx::AffineTransform::makeTranslation(0, -std::max(200.0, bounds().height())));
      ui::Animation::animate(kAnimationDuration, [pin] { pin->setTransform(gfx::AffineTransform()); });
    }
  }
  placeViews();
}

// The delegate's view comes first; if it gives none, the user's annotation gets the dot and the
// others a pin. The default pin has an empty reuse identifier, so dropView does not keep it.
std::shared_ptr<AnnotationView> MapView::makeView(const MapAnnotationRef& annotation) {
  std::shared_ptr<AnnotationView> view;
  if (auto d = delegate()) view = d->viewForAnnotation(*this, annotation);
  if (!view) {
    if (annotation == user_) {
      view = std::make_shared<UserLocationView>(annotation);
    } else {
      auto pin = std::make_shared<PinAnnotationView>(annotation, "");
      pin->setCanShowCallout(true);
      view = pin;
    }
  }
  // A view taken from the reuse list may still hold its former annotation.
  view->setAnnotation(annotation);
  return view;
}

void MapView::removeAnnotation(const MapAnnotationRef& annotation) { removeAnnotations({annotation}); }

void MapView::removeAnnotations(const std::vector<MapAnnotationRef>& annotations) {
  for (const auto& a : annotations) {
    auto it = std::find(annotations_.begin(), annotations_.end(), a);
    if (it == annotations_.end()) continue;
    // Done while the view is still in views_, because deselecting looks it up there to clear its
    // state and tell the delegate.
    if (selected_ == a) deselectAnnotation(a, false);
    annotations_.erase(it);
    dropView(a);
  }
}

// Takes the view off the map and, if it has an identifier, keeps it for
// dequeueReusableAnnotationView. The limit of 64 counts all identifiers together; beyond it the
// map lets go of the view.
void MapView::dropView(const MapAnnotationRef& annotation) {
  auto it = std::find_if(views_.begin(), views_.end(), [&](const auto& p) { return p.first == annotation; });
  if (it == views_.end()) return;
  auto view = it->second;
  views_.erase(it);
  view->removeFromSuperview();
  // Cleared here so that a view from the reuse list does not start out selected.
  view->setSelected(false);
  if (!view->reuseIdentifier().empty() && reusable_.size() < 64) reusable_.push_back(view);
}

std::shared_ptr<AnnotationView> MapView::viewForAnnotation(const MapAnnotationRef& annotation) const {
  for (const auto& [a, view] : views_)
    if (a == annotation) return view;
  return nullptr;
}

// Returns null when no kept view has the identifier, and the caller then makes one. The view
// leaves the list, so it cannot be handed out for two annotations.
std::shared_ptr<AnnotationView> MapView::dequeueReusableAnnotationView(const std::string& reuseIdentifier) {
  auto it = std::find_if(reusable_.begin(), reusable_.end(),
                         [&](const auto& v) { return v->reuseIdentifier() == reuseIdentifier; });
  if (it == reusable_.end()) return nullptr;
  auto view = *it;
  reusable_.erase(it);
  // A drop animation may have left the view shifted upwards.
  view->setTransform(gfx::AffineTransform());
  view->prepareForReuse();
  return view;
}

// Does nothing for an annotation without a view or one that is already selected. The former
// selection is closed first, so there is at most one callout, and its deselect message precedes
// the new select message.
void MapView::selectAnnotation(const MapAnnotationRef& annotation, bool animated) {
  auto view = viewForAnnotation(annotation);
  if (!view || selected_ == annotation) return;
  if (selected_) deselectAnnotation(selected_, animated);
  // Must be set before openCallout, because placeViews positions the callout only by way of
  // selected_.
  selected_ = annotation;
  view->setSelected(true);
  if (view->canShowCallout() && !annotation->title().empty()) openCallout(*view, animated);
  if (auto d = delegate()) d->didSelectAnnotationView(*this, *view);
}

void MapView::deselectAnnotation(const MapAnnotationRef& given, bool) {
  MapAnnotationRef annotation = given;  // may be selected_ itself, cleared below
  if (!annotation || selected_ != annotation) return;
  // Cleared before the delegate is told, so a delegate that selects another annotation in its
  // callback does not come back here for this one.
  selected_.reset();
  closeCallout();
  if (auto view = viewForAnnotation(annotation)) {
    view->setSelected(false);
    if (auto d = delegate()) d->didDeselectAnnotationView(*this, *view);
  }
}

void MapView::openCallout(AnnotationView& view, bool animated) {
  closeCallout();
  auto accessory = view.rightCalloutAccessoryView();
  if (auto* control = dynamic_cast<ui::Control*>(accessory.get())) {
    // The same accessory comes back each time the callout opens. Without this, one tap would be
    // reported once for every earlier opening.
    control->removeTarget(this, ui::kTouchUpInside);
    // The handler is stored in a control that the annotation view holds, so a strong reference
    // would keep the two alive in a cycle.
    std::weak_ptr<AnnotationView> weakView = std::static_pointer_cast<AnnotationView>(view.ref());
    control->addTarget(
        this,
        [this, weakView](ui::Control& sender) {
          if (auto v = weakView.lock())
            if (auto d = delegate()) d->calloutAccessoryControlTapped(*this, *v, sender);
        },
        ui::kTouchUpInside);
  }
  callout_ =
      std::make_shared<CalloutView>(view.annotation()->title(), view.annotation()->subtitle(), accessory);
  addSubview(callout_);
  // Gives the callout its place over the pin, which the edge test below reads from its frame.
  placeViews();
  // A callout that would stand past the map's edges moves the map until it shows,
  // as far as its pin stays whole in sight.
  const gfx::Rect b = bounds(), c = callout_->frame(), pin = view.frame();
  if (b.isEmpty()) return;
  // dx and dy are how far the content must move. A callout starting at x -30 gives dx 30, and the
  // new centre is the coordinate now 30 points left of the middle. Downwards the shift is also
  // limited by the room below the pin: with 40 points missing at the top but 25 left under the
  // pin, dy is 25.
  double dx = 0, dy = 0;
  if (c.minX() < b.minX())
    dx = b.minX() - c.minX();
  else if (c.maxX() > b.maxX())
    dx = b.maxX() - c.maxX();
  if (c.minY() < b.minY()) dy = std::min(b.minY() - c.minY(), std::max(0.0, b.maxY() - pin.maxY()));
  if (dx != 0 || dy != 0)
    setCenterCoordinate(convertPointToCoordinate({b.midX() - dx, b.midY() - dy}), animated);
}

void MapView::closeCallout() {
  if (!callout_) return;
  callout_->removeFromSuperview();
  callout_.reset();
}

// --- The user's position ---

void MapView::setShowsUserLocation(bool on) {
  if (on == showsUser_) return;
  showsUser_ = on;
  if (on) {
    internals_->location = std::make_unique<LocationManager>();
    internals_->location->setDelegate(internals_);
    internals_->location->startUpdatingLocation();
  } else {
    // The manager goes first, then the annotation with its view and callout, and the stored
    // location last.
    internals_->location.reset();
    removeAnnotation(user_);
    user_->location_.reset();
  }
}

// The first location adds the user's annotation, so no dot shows before a position is known; later
// ones only move it. The location is stored first, so that the delegate receives the new one.
void MapView::locationUpdated(const Location& location) {
  user_->location_ = location;
  if (std::find(annotations_.begin(), annotations_.end(), user_) == annotations_.end())
    addAnnotation(user_);
  else
    placeViews();
  if (auto d = delegate()) d->didUpdateUserLocation(*this, *user_);
}

// --- Layout and drawing ---

void MapView::layoutSubviews() {
  View::layoutSubviews();
  placeViews();
}

// Views do not move with the map by themselves: whatever changes the centre, the zoom, the bounds
// or an annotation's position has to lead here, directly or through setNeedsLayout.
void MapView::placeViews() {
  for (const auto& [annotation, view] : views_) {
    gfx::Point p = convertCoordinateToPoint(annotation->coordinate());
    gfx::Point offset = view->centerOffset();
    view->setCenter({p.x + offset.x, p.y + offset.y});
  }
  // Follows the loop because it reads the selected view's new frame. The callout is centred over
  // that view and its arrow overlaps it by 2 points: with the view's top at 100 and a callout 62
  // high, it covers y 40 to 102.
  if (callout_ && selected_) {
    if (auto view = viewForAnnotation(selected_)) {
      gfx::Rect v = view->frame();
      gfx::Rect c = callout_->frame();
      callout_->setFrame(
          gfx::Rect(v.midX() - c.width() / 2, v.minY() - c.height() + 2, c.width(), c.height()));
    }
  }
}

void MapView::setTileURLTemplate(std::string urlTemplate) {
  std::lock_guard lock(templateMutex);
  templateSlot() = std::move(urlTemplate);
}

// Takes the first that is set: the template given in code, the preference under kTileURLKey, then
// a path built on the api_host preference. Trailing slashes of the host are cut so the path has no
// double slash. An empty result means no tiles are loaded and the map shows its plain grid.
std::string MapView::tileURLTemplate() {
  {
    std::lock_guard lock(templateMutex);
    if (!templateSlot().empty()) return templateSlot();
  }
  auto& prefs = base::Preferences::standard();
  std::string chosen = prefs.getString(kTileURLKey);
  if (!chosen.empty()) return chosen;
  std::string host = prefs.getString("api_host");
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host.empty() ? std::string() : host + "/tiles/{z}/{x}/{y}.png";
}

// Key z 3, x 5, y 2 turns the ending /{z}/{x}/{y}.png into /3/5/2.png. An empty template gives an
// empty URL, which draw tests for.
std::string MapView::tileURL(const TileKey& key) {
  std::string url = tileURLTemplate();
  if (url.empty()) return url;
  url = base::replaceAll(std::move(url), "{z}", std::to_string(key.z));
  url = base::replaceAll(std::move(url), "{x}", std::to_string(key.x));
  return base::replaceAll(std::move(url), "{y}", std::to_string(key.y));
}

std::size_t MapView::tilesLoading() const { return internals_->loading.size(); }

void MapView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
  const gfx::Rect b = bounds();
  canvas.fillRect(b, kGround);
  // Tiles exist for whole levels only, so the level below is drawn enlarged. The small addition
  // lets a zoom that rounding left just under 13 use level 13 and not a nearly doubled level 12.
  const int z = static_cast<int>(std::clamp(std::floor(zoom_ + 1e-9), kMinZoom, kMaxZoom));
  const double scale = std::exp2(zoom_ - z);  // points of this zoom per point of level z
  gfx::Point mid = MapGeometry::project(center_, z);
  // The part of the world in view, in points of level z. At zoom 12.5 the scale is about 1.414, so
  // a view 320 wide covers about 226 points and each 256-point tile is drawn about 362 wide.
  gfx::Rect visible(mid.x - b.width() / 2 / scale, mid.y - b.height() / 2 / scale, b.width() / scale,
                    b.height() / scale);
  auto& downloader = ui::ImageDownloader::shared();
  for (const auto& tile : MapGeometry::tilesCovering(visible, z)) {
    gfx::Rect r((tile.rect.x() - visible.x()) * scale, (tile.rect.y() - visible.y()) * scale,
                tile.rect.width() * scale, tile.rect.height() * scale);
    std::string url = tileURL(tile.key);
    // Only the memory cache is asked, so drawing does not wait for a picture.
    auto image = url.empty() ? std::nullopt : downloader.cache().imageFromMemory(url);
    if (image) {
      canvas.drawImage(*image, r);
      continue;
    }
    // Plain ground with the tile's edges until the picture comes.
    canvas.strokeRect(r, kGroundLine, 1);
    // The order of the tests matters: the URL enters the set only if a download really follows,
    // otherwise no callback would take it out. When the world shows twice side by side, both
    // copies of a tile share a URL and only the first starts a download.
    if (!url.empty() && !downloader.hasFailed(url) && internals_->loading.insert(url).second)
      downloader.download(url, internals_);
  }
}

}  // namespace services
