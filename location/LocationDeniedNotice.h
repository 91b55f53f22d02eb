#pragma once

// What the place picker and the nearby tabs show in place of their content when
// this application may not use the position: a picture and two lines of text.

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class LocationDeniedNotice {
 public:
  // The picture at `top`, the lines below it, added to `parent`.
  LocationDeniedNotice(ui::View& parent, double top);
  // Whether the platform refuses this application the position.
  static bool denied();
  void setShown(bool shown);
  bool isShown() const { return !picture_->isHidden(); }
  ui::Label& label1() { return *label1_; }
  ui::Label& label2() { return *label2_; }

 private:
  std::shared_ptr<ui::ImageView> picture_;
  std::shared_ptr<ui::Label> label1_, label2_;
};
