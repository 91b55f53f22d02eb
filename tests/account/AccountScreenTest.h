#pragma once

// The account screens against the sandbox: a key window, animations off (a
// presentation is at once), a shell that records the login curl, and the login
// event counted.

#include <memory>
#include <string>
#include <vector>

#include "../core/EngineSandbox.h"
#include "frame/ZEFrameShell.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace account_test {

class RecordingShell : public ZEFrameShell {
 public:
  void animationForLogined() override { journal->push_back("curl"); }
  std::string pushTokenString() const override { return "push-token"; }
  std::vector<std::string>* journal = nullptr;
};

class AccountScreenTest : public engine_test::EngineSandboxTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The login navigation with a plain root screen standing in for the welcome screen.
  std::shared_ptr<ui::ViewController> root();
  // The last message the drop-down tips or an alert showed.
  std::string lastAlert() const;

  std::vector<std::string> journal_;
  std::shared_ptr<RecordingShell> shell_ = std::make_shared<RecordingShell>();
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::NavigationController> navigation_;
};

}  // namespace account_test
