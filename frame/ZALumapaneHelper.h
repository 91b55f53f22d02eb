#pragma once

// The factory of centred overlays: a spinner with a text while work runs, an
// icon with a text for success, failure or a like, and a plain text. Each call
// returns a new overlay for the key window, not yet shown; the caller shows it
// with showInKeyWindow and hides it. The shared helper is every overlay's
// delegate and takes it out of its superview once hidden.

#include <memory>
#include <string>

#include "platform/gfx/Image.h"
#include "platform/ui/ProgressHUD.h"

class ZALumapaneHelper : public ui::ProgressHUDDelegate {
 public:
  static ZALumapaneHelper& sharedInstance();

  static std::shared_ptr<ui::ProgressHUD> buildLumapaneWithLoadingLabel(const std::string& text);
  static std::shared_ptr<ui::ProgressHUD> buildSuccessHUB(const std::string& text);
  static std::shared_ptr<ui::ProgressHUD> buildFailedHUB(const std::string& text);
  static std::shared_ptr<ui::ProgressHUD> buildLikeHUD();
  static std::shared_ptr<ui::ProgressHUD> buildTextHUB(const std::string& text);
  static std::shared_ptr<ui::ProgressHUD> buildLumapaneWithLabel(const std::string& text,
                                                                 const gfx::Image& icon);
  static std::shared_ptr<ui::ProgressHUD> buildLumapaneWithLabel(const std::string& text,
                                                                 const ui::ViewRef& iconView);

  void hudWasHidden(ui::ProgressHUD& hud) override;

 private:
  static std::shared_ptr<ui::ProgressHUD> makeOverlay();
};
