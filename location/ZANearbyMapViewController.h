/*
 * One place's JSON runs through all three types: the annotation keeps it and derives position and
 * texts from it, the annotation view draws it, and the screen hands it on when the pin is
 * selected. setDataCategory has to come before refresh, because the task is made with the stored
 * category and id. A tap opens something only after setTarget. removeDataObserver ends the work
 * with the map and the engine.
 */
#pragma once

// The map style of the nearby photos: one pin per place with photos, drawn as a
// framed picture of the place's first photo over its address; a tap on a pin
// opens the photos of that place. A new position asks for the places again.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "frame/ZACommonImageView.h"
#include "frame/ZEBaseViewController.h"
#include "platform/base/ScopedObservation.h"
#include "platform/services/MapView.h"
#include "platform/ui/Label.h"

class ZANearbyAnnotation : public services::MapAnnotation {
 public:
  explicit ZANearbyAnnotation(ZEJson json);
  static std::shared_ptr<ZANearbyAnnotation> annotationWithJson(const ZEJson& json) {
    return std::make_shared<ZANearbyAnnotation>(json);
  }
  const ZEJson& json() const { return json_; }
  // "y" and "x" as text, in single precision, widened.
  services::Coordinate coordinate() const override;
  // Not drawn by ZANearbyAnnotationView, whose label shows the text of subtitle() instead.
  std::string title() const override { return std::string(json_.getStringForKey("name")); }
  std::string subtitle() const override { return std::string(json_.getStringForKey("location")); }

 private:
  ZEJson json_;
};

class ZANearbyAnnotationView : public services::AnnotationView {
 public:
  // Width and height of a pin; the subviews are laid out from it with a margin of 4.
  static constexpr double kSide = 70;
  ZANearbyAnnotationView(services::MapAnnotationRef annotation, std::string reuseIdentifier);
  void setAnnotation(services::MapAnnotationRef annotation) override;
  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
  ZACommonImageView& imageView() { return *imageView_; }
  ui::Label& titleLabel() { return *titleLabel_; }

 private:
  std::shared_ptr<ZACommonImageView> imageView_;
  std::shared_ptr<ui::Label> titleLabel_;
};

class ZANearbyMapViewController : public ZEBaseViewController,
                                  public services::MapViewDelegate,
                                  public ZEDataObserver {
 public:
  static constexpr const char* kReuseIdentifier = "ZANearbyAnnotation";
  static constexpr double kClosestZoom = 20;

  services::MapView& mapView();
  // Loads the view and may be called again for another list.
  void setDataCategory(const std::string& category, std::int64_t dataId);
  void refresh(const services::Coordinate& coordinate);
  void reloadData();
  // Does more than its name says: it also takes the view off its parent, ends the map's delegation
  // and drops the pins.
  void removeDataObserver();
  void setTarget(Widget* target) { target_ = target; }
  const std::vector<std::shared_ptr<ZANearbyAnnotation>>& locationAnnotations() const { return pins_; }

  void viewDidLoad() override;
  std::shared_ptr<services::AnnotationView> viewForAnnotation(
      services::MapView& map, const services::MapAnnotationRef& annotation) override;
  void didSelectAnnotationView(services::MapView& map, services::AnnotationView& view) override;
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

 protected:
  ui::ViewRef loadView() override;

 private:
  std::shared_ptr<services::MapView> map_;
  base::ScopedObservation mapDelegation_;
  std::string category_;
  std::int64_t dataId_ = 0;
  // In the order of the list, so the first one is the place the map is centred on.
  std::vector<std::shared_ptr<ZANearbyAnnotation>> pins_;
  // The last position asked for; refresh ignores a repeat of it.
  services::Coordinate coordinate_{};
  // Not owned, so it must stay alive while pins can be tapped. With null a tap does nothing.
  Widget* target_ = nullptr;
};
