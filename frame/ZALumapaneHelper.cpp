/*
 * Builds overlays from one common base: makeOverlay sets size, opacity and delegate, and the
 * builders add their content. The icon, success, failure, like and loading variants all end in the
 * builder that takes a view, which places the icon above a two-line label. The plain text variant
 * uses the overlay's own label instead.
 */
#include "frame/ZALumapaneHelper.h"

#include "frame/ZAActivityIndicatorView.h"
#include "frame/ZEBundleImage.h"
#include "platform/base/Singleton.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

TAVELO_SHARED_INSTANCE(ZALumapaneHelper, sharedInstance)

std::shared_ptr<ui::ProgressHUD> ZALumapaneHelper::makeOverlay() {
  std::shared_ptr<ui::ProgressHUD> hud;
  if (auto* window = ui::Application::shared().keyWindow()) {
    hud = std::make_shared<ui::ProgressHUD>(*window);
  } else {
    // With no key window a temporary view lends its screen-sized bounds. It is gone at the end of
    // this block, so the overlay must take what it needs from it during construction.
    ui::View screen(ui::Screen::main().bounds());
    hud = std::make_shared<ui::ProgressHUD>(screen);
  }
  hud->setOpacity(0.5);
  hud->setMinSize({148, 148});
  hud->setRemoveFromSuperViewOnHide(true);
  hud->setUserInteractionEnabled(false);
  // The delegate is passed as a plain pointer, so the shared helper has to outlive the overlays.
  hud->setDelegate(&sharedInstance());
  return hud;
}

std::shared_ptr<ui::ProgressHUD> ZALumapaneHelper::buildLumapaneWithLabel(const std::string& text,
                                                                          const ui::ViewRef& iconView) {
  auto hud = makeOverlay();
  hud->setMode(ui::ProgressHUD::Mode::CustomView);
  // The centre is that of the whole overlay, not of the 148-point box. In a window 480 high c.y is
  // 240, so the icon is centred at 223 and the label at 271.
  gfx::Point c{hud->bounds().width() / 2, hud->bounds().height() / 2};
  // A null icon is allowed and leaves the text in its usual place.
  if (iconView) {
    iconView->setCenter({c.x, c.y - 17});
    hud->addSubview(iconView);
  }
  auto label = std::make_shared<ui::Label>(gfx::Rect(0, 0, 148, 132));
  label->setCenter({c.x, c.y + 31});
  label->setBackgroundColor(gfx::Color::clear());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setNumberOfLines(2);
  label->setLineBreakMode(ui::LineBreakMode::TailTruncation);
  label->setTextColor(gfx::Color::white());
  label->setFont(gfx::Font::boldSystemFont(15));
  label->setText(text);
  hud->addSubview(label);
  return hud;
}

std::shared_ptr<ui::ProgressHUD> ZALumapaneHelper::buildLumapaneWithLabel(const std::string& text,
                                                                          const gfx::Image& icon) {
  auto view = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 50, 50));
  view->setImage(icon);
  view->setContentMode(ui::ContentMode::Center);
  // The image view converts to a view reference, so this calls the other overload and not itself.
  return buildLumapaneWithLabel(text, view);
}

std::shared_ptr<ui::ProgressHUD> ZALumapaneHelper::buildLumapaneWithLoadingLabel(const std::string& text) {
  auto spinner = ZAActivityIndicatorView::defaultBlueActivityIndicatorView();
  spinner->setFinSize({6, 6});
  spinner->setIndicatorRadius(14);
  spinner->setFrame({0, 0, 40, 40});
  spinner->setCenter({0, -17});
  // The spinner is started here because the caller receives the overlay and not the spinner.
  spinner->startAnimating();
  return buildLumapaneWithLabel(text, spinner);
}

std::shared_ptr<ui::ProgressHUD> ZALumapaneHelper::buildSuccessHUB(const std::string& text) {
  return buildLumapaneWithLabel(text, ZEBundleImage::named("prompted_Success@2x.png"));
}

std::shared_ptr<ui::ProgressHUD> ZALumapaneHelper::buildFailedHUB(const std::string& text) {
  return buildLumapaneWithLabel(text, ZEBundleImage::named("prompted_Failure"));
}

std::shared_ptr<ui::ProgressHUD> ZALumapaneHelper::buildLikeHUD() {
  return buildLumapaneWithLabel("赞美一下", ZEBundleImage::named("prompted_Praise@2x.png"));
}

std::shared_ptr<ui::ProgressHUD> ZALumapaneHelper::buildTextHUB(const std::string& text) {
  auto hud = makeOverlay();
  hud->setMode(ui::ProgressHUD::Mode::Text);
  hud->setLabelText(text);
  return hud;
}

void ZALumapaneHelper::hudWasHidden(ui::ProgressHUD& hud) { hud.removeFromSuperview(); }
