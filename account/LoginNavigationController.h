#pragma once

// The navigation of the login screens: the welcome screen at its root, profile
// completion pushed on it; a red bar with a 2-point shadow strip; portrait only.

#include "platform/ui/NavigationController.h"

class LoginNavigationController : public ui::NavigationController {
 public:
  LoginNavigationController();
  void viewDidLoad() override;
};
