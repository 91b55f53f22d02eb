/*
 * Lays out the consent page in fixed coordinates: two centred texts over a tiled background, and a
 * bar at the bottom with the confirm button. The button is kept in ok_ and bound weakly to
 * toConfrim(). That method logs the tap, stores the agreement, informs the delegate if it still
 * exists, and starts the fade last.
 */
#include "location/ZANearByNoticeViewController.h"

#include "core/ZALogService.h"
#include "frame/ScreenImages.h"
#include "layout/ZATiledImageView.h"
#include "location/ZALBSLocationData.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/Label.h"

TAVELO_REGISTER_CLASS(ZANearByNoticeViewController);

ui::ViewRef ZANearByNoticeViewController::loadView() {
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 416));
  screen_images::tileBackground(*root);
  auto title = std::make_shared<ui::Label>(gfx::Rect(20, 60, 280, 24));
  title->setText("看看附近的人");
  title->setFont(gfx::Font::boldSystemFont(18));
  auto body = std::make_shared<ui::Label>(gfx::Rect(20, 96, 280, 100));
  body->setText("查看附近的人时,你的位置会被附近的人看到。你可以随时在右上角清除位置信息并退出。");
  body->setNumberOfLines(0);
  body->setFont(gfx::Font::systemFont(14));
  for (const auto& label : {title, body}) {
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(gfx::Color::hex(0x555555));
    root->addSubview(label);
  }
  auto bar = std::make_shared<ui::View>(gfx::Rect(0, 416 - 50, 320, 50));
  // The bar keeps its distance to the bottom when the owner resizes the root: at 416 high it
  // starts at 366, at 415 it starts at 365.
  bar->setAutoresizingMask(ui::kFlexibleTopMargin | ui::kFlexibleWidth);
  auto tiles = std::make_shared<ZATiledImageView>(bar->bounds());
  tiles->setImage(ui::BundleImages::named("global_bottom_bg@2x.png"));
  bar->addSubview(tiles);
  ok_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(60, 8, 200, 34));
  ok_->setBackgroundImage(screen_images::stretchable("guide_btn_red@2x.png", 10, 10));
  ok_->setTitle("我知道了,开始查看");
  ok_->setTitleColor(gfx::Color::white());
  ok_->addTarget(this, base::weakly(this, &ZANearByNoticeViewController::toConfrim), ui::kTouchUpInside);
  bar->addSubview(ok_);
  root->addSubview(bar);
  return root;
}

void ZANearByNoticeViewController::toConfrim() {
  ZALogService::sharedInstance().addLog(114, std::string("send"));
  // Stored before the delegate is told: the people tab's onConfirm() can lead to
  // updateEmptyState(), which asks ZANearbyConsent::allowed() and would show no empty state while
  // that is false.
  ZANearbyConsent::allow();
  if (auto d = delegate_.lock()) d->onConfirm();
  // The animation captures the view and not this controller, so the view outlives a controller
  // released during the half second.
  auto root = view();
  ui::AnimationOptions options;
  ui::Animation::animate(0.5, 0, options, [root] { root->setAlpha(0); });
}
