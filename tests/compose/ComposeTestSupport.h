#pragma once

// Shared pieces of the compose tests: a manual clock, a window with a side panel
// and a centre container that the shell hands out, and time stepping.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ZETask.h"
#include "frame/ZEFrameShell.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"

namespace compose_test {

class TestShell : public ZEFrameShell {
 public:
  std::shared_ptr<ui::View> sidePanelView() const override { return panel; }
  std::shared_ptr<ui::ViewController> containerControllr() const override { return container; }
  std::shared_ptr<ui::View> panel;
  std::shared_ptr<ui::ViewController> container;
};

class ComposeTest : public ::testing::Test {
 protected:
  ~ComposeTest() override;
  void SetUp() override;
  void TearDown() override;
  // Moves the clock in 20 ms steps, running the loop after each.
  void advance(double seconds);
  // Sets the signed-in user (no token: nothing is sent anywhere).
  void signIn(const std::string& uid);
  // Tasks handed to the upload queue are kept in `queued_` instead.
  void captureUploads();
  // The text of the newest overlay shown in the window, "" for none.
  std::string overlayText() const;
  // Nothing is presented over the centre any more: the composer closed.
  bool closed() { return !shell_->container->presentedViewController(); }
  // The arguments of the newest task handed to the upload queue (null for none).
  base::DictionaryRef lastArgs() { return queued_.empty() ? nullptr : queued_.back()->argDict(); }

  testing_support::TempDir home_;
  std::vector<std::shared_ptr<ZETask>> queued_;
  testing_support::ScopedManualClock clock_;
  std::shared_ptr<TestShell> shell_ = std::make_shared<TestShell>();
  std::shared_ptr<ui::Window> window_;
};

}  // namespace compose_test
