#pragma once

// What the shell asks of the welcome screen at the root of the login cover. The
// account screens build the welcome screen as the view controller registered
// under "LoginWelcomeViewController", deriving from this interface as well; until
// then the shell finds no welcome screen and these calls are not made.

#include <memory>

#include "platform/ui/ViewController.h"

class ZELoginWelcome {
 public:
  virtual ~ZELoginWelcome() = default;
  // Pushes the profile completion of a half-made account without animation.
  virtual void presentComplementViewController() {}
  // The account login screen it presented (null before).
  virtual std::shared_ptr<ui::ViewController> loginViewController() const { return nullptr; }
};
