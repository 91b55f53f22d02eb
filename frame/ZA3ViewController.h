#pragma once

#include "platform/ui/ViewController.h"

// Base of the screens presented outside the widget stacks: light status-bar
// content, status bar hidden.
class ZA3ViewController : public ui::ViewController {
 public:
  ui::Application::StatusBarStyle preferredStatusBarStyle() const override {
    return ui::Application::StatusBarStyle::LightContent;
  }
  bool prefersStatusBarHidden() const override { return true; }
};
