/*
 * Adds a picture and two centred labels to a parent view and shows or hides them together. cause()
 * asks the platform on each call and keeps nothing; the caller passes the result to showFor().
 */
#include "location/LocationDeniedNotice.h"

#include "platform/services/LocationManager.h"
#include "platform/ui/BundleImages.h"

// Nothing is hidden here, so an owner that has a position must call showFor(Cause::None).
LocationDeniedNotice::LocationDeniedNotice(ui::View& parent, double top) {
  picture_ = std::make_shared<ui::ImageView>(gfx::Rect(110, top, 100, 100));
  picture_->setImage(ui::BundleImages::named("global_icon_lbs_red@2x.png"));
  picture_->setContentMode(ui::ContentMode::Center);
  parent.addSubview(picture_);
  label1_ = std::make_shared<ui::Label>(gfx::Rect(20, top + 110, 280, 22));
  label1_->setText("无法获取你的位置");
  label2_ = std::make_shared<ui::Label>(gfx::Rect(20, top + 136, 280, 40));
  label2_->setText(kDeniedHint);
  label2_->setNumberOfLines(2);
  for (const auto& label : {label1_, label2_}) {
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextColor(gfx::Color::hex(0x666666));
    label->setFont(gfx::Font::systemFont(14));
    parent.addSubview(label);
  }
}

LocationDeniedNotice::Cause LocationDeniedNotice::cause() {
  // The general switch is tested first: with services off and permission denied, the hint names
  // the switch.
  if (!services::LocationManager::locationServicesEnabled()) return Cause::ServicesOff;
  if (services::LocationManager::authorizationStatus() == services::AuthorizationStatus::Denied)
    return Cause::Denied;
  // Any status other than Denied, such as one not yet decided, counts as no cause.
  return Cause::None;
}

void LocationDeniedNotice::showFor(Cause cause) {
  bool shown = cause != Cause::None;
  picture_->setHidden(!shown);
  label1_->setHidden(!shown);
  label2_->setHidden(!shown);
  if (shown) label2_->setText(cause == Cause::ServicesOff ? kServicesOffHint : kDeniedHint);
}
