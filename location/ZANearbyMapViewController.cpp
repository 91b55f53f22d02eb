/*
 * Turns the stored list of one category and data id into map pins, and asks the engine for a newer
 * list when the position changes. setDataCategory names the list, ties the screen to its map and
 * to the engine, and draws what is already stored. refresh sends a task, and its success comes
 * back through requestSuccessForTask, which makes the pins again in reloadData. The map then asks
 * for the view of a pin and reports a selection, which is passed on to the target's context.
 */
#include "location/ZANearbyMapViewController.h"

#include <cstdlib>

#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/ZENavigationController.h"
#include "location/LocationDeniedNotice.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/gfx/Canvas.h"
#include "platform/services/LocationManager.h"
#include "platform/ui/BundleImages.h"

TAVELO_REGISTER_CLASS(ZANearbyMapViewController);

// --- Pins ---

ZANearbyAnnotation::ZANearbyAnnotation(ZEJson json) : json_(std::move(json)) {}

// Parsed anew at each call. Text that strtof cannot read gives 0, so a place without usable
// numbers lands at 0, 0. The copy into a std::string gives strtof the terminating zero it needs.
services::Coordinate ZANearbyAnnotation::coordinate() const {
  auto read = [&](const char* key) {
    return static_cast<double>(std::strtof(std::string(json_.getStringForKey(key)).c_str(), nullptr));
  };
  return {read("y"), read("x")};
}

ZANearbyAnnotationView::ZANearbyAnnotationView(services::MapAnnotationRef annotation,
                                               std::string reuseIdentifier)
    : AnnotationView(std::move(annotation), std::move(reuseIdentifier)) {
  setFrame({frame().x(), frame().y(), kSide, kSide});
  setBackgroundColor(gfx::Color::clear());
  // 62 is the side of 70 less a margin of 4 at both ends, which leaves the frame painted by draw
  // visible.
  imageView_ = std::make_shared<ZACommonImageView>(gfx::Rect(4, 4, 62, 62));
  // The picture only shows the place: a control that took the finger would keep
  // the single tap from the map, and the pin could never be selected.
  imageView_->setUserInteractionEnabled(false);
  addSubview(imageView_);
  // Starts at 70 - 15 - 4 = 51 and ends at 66, level with the picture's lower edge.
  titleLabel_ = std::make_shared<ui::Label>(gfx::Rect(4, kSide - 15 - 4, 62, 15));
  titleLabel_->setBackgroundColor(gfx::Color::black().withAlpha(0.6));
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setTextColor(gfx::Color::white());
  titleLabel_->setFont(gfx::Font::systemFont(10));
  addSubview(titleLabel_);
  // A virtual call from the base constructor would not reach this class's override, so the content
  // is filled in here, after both subviews exist.
  setAnnotation(this->annotation());
}

// Also serves a reused view, so both branches below set the content mode and the picture again. An
// annotation of another kind leaves the label and the picture as they were.
void ZANearbyAnnotationView::setAnnotation(services::MapAnnotationRef annotation) {
  AnnotationView::setAnnotation(annotation);
  auto pin = std::dynamic_pointer_cast<ZANearbyAnnotation>(annotation);
  if (!pin || !titleLabel_) return;
  titleLabel_->setText(std::string(pin->json().getStringForKey("location")));
  ZEJson photos = pin->json().getJsonForKey("poiphotos").getJsonForKey("0");
  if (photos.json().isArray() && photos.count() > 0) {
    imageView_->setContentMode(ui::ContentMode::ScaleToFill);
    imageView_->setImageUrl(std::string(photos.getJsonForIndex(0).getStringForKey("thumbnail")),
                            gfx::Image());
  } else {
    imageView_->setContentMode(ui::ContentMode::Center);
    imageView_->setImageUrl("", ui::BundleImages::named("Record_btn_photo@2x.png"));
  }
  setNeedsDisplay();
}

void ZANearbyAnnotationView::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
  // Painted into the whole bounds rather than into rect, so a partial redraw does not squeeze the
  // frame.
  canvas.drawImage(screen_images::stretchable("upload_bg_photo@2x.png", 4, 4), bounds());
  AnnotationView::draw(canvas, rect);
}

// --- Screen ---

ui::ViewRef ZANearbyMapViewController::loadView() {
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 416));
  map_ = std::make_shared<services::MapView>(root->bounds());
  map_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->addSubview(map_);
  return root;
}

services::MapView& ZANearbyMapViewController::mapView() {
  // Makes sure that loadView has run, since map_ is null until then.
  view();
  return *map_;
}

void ZANearbyMapViewController::viewDidLoad() {
  map_->setShowsUserLocation(true);
  if (LocationDeniedNotice::denied()) map_->setHidden(true);
}

void ZANearbyMapViewController::setDataCategory(const std::string& category, std::int64_t dataId) {
  category_ = category;
  dataId_ = dataId;
  pins_.clear();
  auto self = base::sharedFrom<ZANearbyMapViewController>(this);
  // The map must exist before it can be given a delegate.
  view();
  // Ended first: a new delegation of this screen would be undone by the old one.
  mapDelegation_.reset();
  mapDelegation_ = base::delegation(map_, std::static_pointer_cast<services::MapViewDelegate>(self));
  auto& engine = ZEEngine::sharedInstance();
  // Taken out before it is added again, since the category may differ from that of the last call.
  engine.removeDataObserver(self);
  engine.addDataObserver(self, category_);
  reloadData();
}

// The position is stored before the answer comes, so the same one is not sent twice in a row. The
// comparison is exact: the smallest move makes a new task.
void ZANearbyMapViewController::refresh(const services::Coordinate& coordinate) {
  if (coordinate == coordinate_) return;
  coordinate_ = coordinate;
  auto task = ZETask::createWithSender(shared_from_this(), category_, 0, dataId_);
  // Rounded to single precision, like the pins' own coordinates: 39.9 is sent as about 39.9000015.
  task->argDict()->set("lat", static_cast<double>(static_cast<float>(coordinate.latitude)));
  task->argDict()->set("lon", static_cast<double>(static_cast<float>(coordinate.longitude)));
  task->addToEngine();
}

// The old pins go first, so a category without stored data ends with an empty pins_. The map gets
// the same objects that pins_ keeps, because the next call needs them for the removal.
void ZANearbyMapViewController::reloadData() {
  std::vector<services::MapAnnotationRef> old(pins_.begin(), pins_.end());
  mapView().removeAnnotations(old);
  pins_.clear();
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category_);
  if (!data) return;
  ZEJson list = data->objectListDataForID(dataId_);
  std::vector<services::MapAnnotationRef> made;
  // A list that is not an array makes no pins.
  for (std::size_t i = 0; list.json().isArray() && i < list.count(); ++i) {
    auto pin = ZANearbyAnnotation::annotationWithJson(list.getJsonForIndex(static_cast<std::int32_t>(i)));
    pins_.push_back(pin);
    made.push_back(pin);
  }
  map_->addAnnotations(made);
  // The first place of the list decides the centre; an empty list leaves the map where it was.
  if (!pins_.empty()) map_->setCenterCoordinate(pins_[0]->coordinate(), kClosestZoom, true);
}

void ZANearbyMapViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  // refresh named this screen as a sender of the task. The pins are read from the data manager and
  // not from the task, so a null task still reloads.
  if (task) task->senders()->remove(this);
  reloadData();
}

void ZANearbyMapViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                     const base::Error&) {
  TAVELO_CHECK_MAIN_THREAD();
  // The pins of the last good answer stay on the map.
  if (task) task->senders()->remove(this);
}

void ZANearbyMapViewController::removeDataObserver() {
  // Asking for the view of an unloaded screen would build it just to remove it.
  if (isViewLoaded()) view()->removeFromSuperview();
  ZEEngine::sharedInstance().removeDataObserver(base::sharedFrom<ZEDataObserver>(this));
  mapDelegation_.reset();
  pins_.clear();
}

std::shared_ptr<services::AnnotationView> ZANearbyMapViewController::viewForAnnotation(
    services::MapView& map, const services::MapAnnotationRef& annotation) {
  // Null leaves annotations of other kinds to the map.
  if (!std::dynamic_pointer_cast<ZANearbyAnnotation>(annotation)) return nullptr;
  auto view = map.dequeueReusableAnnotationView(kReuseIdentifier);
  if (!view) return std::make_shared<ZANearbyAnnotationView>(annotation, kReuseIdentifier);
  // A dequeued view still shows the place it was last used for.
  view->setAnnotation(annotation);
  return view;
}

void ZANearbyMapViewController::didSelectAnnotationView(services::MapView&, services::AnnotationView& view) {
  auto pin = std::dynamic_pointer_cast<ZANearbyAnnotation>(view.annotation());
  if (!pin || !dynamic_cast<ZANearbyAnnotationView*>(&view) || !target_ || !target_->context()) return;
  // The next screen gets the whole JSON of the place, so it can start from the data the pin was
  // made of.
  target_->context()->pushWidget(target_, "ZANearbyPhotoDetailViewController", pin->json().json());
}
