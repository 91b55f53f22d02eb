#pragma once

#include "platform/ui/NavigationController.h"

// A platform navigation controller with the red bar, white bold 18-point titles
// with a soft shadow, and the status bar hidden.
class ZA3NavigationController : public ui::NavigationController {
 public:
  explicit ZA3NavigationController(std::shared_ptr<ui::ViewController> root = nullptr);
  ui::Application::StatusBarStyle preferredStatusBarStyle() const override {
    return ui::Application::StatusBarStyle::LightContent;
  }
  bool prefersStatusBarHidden() const override { return true; }

 protected:
  ui::ViewRef loadView() override;
};
