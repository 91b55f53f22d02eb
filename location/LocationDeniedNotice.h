#pragma once

// What the place picker and the nearby tabs show in place of their content when
// this application gets no position: refused it, or location services are off.
// A picture and two lines of text, the second saying what to change.

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class LocationDeniedNotice {
 public:
  enum class Cause { None, Denied, ServicesOff };

  // The picture at `top`, the lines below it, added to `parent`.
  LocationDeniedNotice(ui::View& parent, double top);
  // What keeps the position from this application now, if anything.
  static Cause cause();
  // Whether the platform refuses this application the position.
  static bool denied() { return cause() == Cause::Denied; }
  // Shown with the hint of that cause; hidden for none.
  void showFor(Cause cause);
  void setShown(bool shown) { showFor(shown ? Cause::Denied : Cause::None); }
  bool isShown() const { return !picture_->isHidden(); }
  ui::Label& label1() { return *label1_; }
  ui::Label& label2() { return *label2_; }

  static constexpr const char* kDeniedHint = "请在系统设置中允许桔瓦网使用位置服务";
  static constexpr const char* kServicesOffHint = "请在系统设置中开启定位服务";

 private:
  std::shared_ptr<ui::ImageView> picture_;
  std::shared_ptr<ui::Label> label1_, label2_;
};
