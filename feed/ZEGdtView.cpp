/*
 * Lays out an ad row in fixed frames, fills it from the ad's JSON and opens the ad's link from its
 * button. The constructor builds the subviews once, and each setData() call refills them and
 * stores the link parts that clickUrl() joins at tap time.
 */
#include "feed/ZEGdtView.h"

#include "core/ZERequestBuilder.h"
#include "feed/ZAWebImageView.h"
#include "platform/base/ClassRegistry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

TAVELO_REGISTER_CLASS(ZEGdtView);

ZEGdtView::ZEGdtView() : ui::View(gfx::Rect{0, 0, 320, ObjectListModelController::kAdRowHeight}) {
  setBackgroundColor(gfx::Color::white());
  gdtHeadImageView_ = std::make_shared<ZAWebImageView>(gfx::Rect{8, 10, 40, 40});
  addSubview(gdtHeadImageView_);
  gdtNameText_ = std::make_shared<ui::Label>(gfx::Rect{56, 10, 180, 20});
  gdtNameText_->setFont(gfx::Font::systemFont(15));
  gdtNameText_->setTextColor(gfx::Color::hex(0x397CBF));
  addSubview(gdtNameText_);
  gdtContentText_ = std::make_shared<ui::Label>(gfx::Rect{56, 30, 256, 20});
  gdtContentText_->setFont(gfx::Font::systemFont(14));
  gdtContentText_->setTextColor(gfx::Color::hex(0x333333));
  addSubview(gdtContentText_);
  gdtContentImageView_ = std::make_shared<ZAWebImageView>(gfx::Rect{8, 58, 304, 171});
  addSubview(gdtContentImageView_);
  downButton_ = ui::Button::withType(ui::ButtonType::Custom);
  // The right edge is 244 + 68 = 312, in line with the picture's 8 + 304. The name label ends at
  // 236, leaving a gap of 8.
  downButton_->setFrame({244, 10, 68, 26});
  downButton_->setTitle("下载");
  downButton_->setFont(gfx::Font::systemFont(13));
  downButton_->setTitleColor(gfx::Color::white());
  downButton_->setBackgroundColor(gfx::Color::hex(0x6BAF3A));
  downButton_->layer().cornerRadius = 4;
  // Captures a plain this: a shared pointer held by the child button would keep its own parent
  // alive.
  downButton_->addTarget(
      this, [this](ui::Control&) { donloadClick(); }, ui::kTouchUpInside);
  addSubview(downButton_);
}

std::shared_ptr<ZEGdtView> ZEGdtView::instanceWithNib() { return std::make_shared<ZEGdtView>(); }

void ZEGdtView::setData(const ZEJson& data) {
  viewid_ = data.getStringForKey("viewid");
  url_ = data.getStringForKey("rl");
  acttype_ = data.getStringForKey("acttype");
  ZEJson ext = data.getJsonForKey("ext");
  gdtNameText_->setText(ext.getStringForKey("appname"));
  gdtHeadImageView_->setFrame({8, 10, 40, 40});
  gdtHeadImageView_->setImageUrl(ext.getStringForKey("iconurl"));
  gdtContentText_->setText(data.getStringForKey("txt"));
  gdtContentImageView_->setImageUrl(data.getStringForKey("img"));
}

std::string ZEGdtView::clickUrl() const {
  // The click place is not measured.
  const std::string place = R"({"down_x":"-999","down_y":"-999","up_x":"-999","up_y":"-999"})";
  // The parts are joined with "&", which presumes that the ad's link already carries a query. The
  // escaping covers the whole link, so the prefix check in donloadClick() relies on "://" coming
  // through unchanged.
  return ZERequestBuilder::escapeForUrl(url_ + "&acttype=" + acttype_ + "&s=" + place);
}

void ZEGdtView::donloadClick() {
  // Before setData() the act type is empty, so a tap does nothing then either.
  if (acttype_ != "0") return;
  // Only web links leave the client.
  std::string link = clickUrl();
  if (link.rfind("http://", 0) != 0 && link.rfind("https://", 0) != 0) return;
  ui::Application::shared().openURL(link);
}
