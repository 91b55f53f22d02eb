#pragma once

// Shared pieces of the screen-frame tests: a manual clock, recording screens
// registered by name, and a shell that records what the frame asks of it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/ZEBaseViewController.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Value.h"
#include "support/ScopedManualClock.h"

namespace frame_test {

// A GIF whose frame i fills the canvas with palette colour i (red channel = i), so a
// decoded frame tells which source frame it came from. Delays in hundredths (5 by default).
base::Bytes writeGif(int width, int height, int frames, const std::vector<int>& delays = {});

// Every lifecycle call of every recording screen, as "uuid:call".
std::vector<std::string>& journal();

class RecordingScreen : public ZEBaseViewController {
 public:
  void viewDidLoad() override { note("viewDidLoad"); }
  void viewDidUnload() override {
    note("viewDidUnload");
    ZEBaseViewController::viewDidUnload();
  }
  bool widgetWillShow(bool animated) override {
    note("willShow");
    ZEBaseViewController::widgetWillShow(animated);
    return acceptShow;
  }
  void widgetDidPush(bool) override { note("didPush"); }
  void widgetWillAppear() override {
    note("willAppear");
    ZEBaseViewController::widgetWillAppear();
    if (hideBarOnAppear && context()) context()->setNavigationBarHidden(true);
  }
  void widgetDidAppear() override { note("didAppear"); }
  void widgetWillDisAppear() override { note("willDisAppear"); }
  void widgetDidDisAppear() override { note("didDisAppear"); }
  void widgetDidPop() override { note("didPop"); }

  bool acceptShow = true;
  bool hideBarOnAppear = false;

 private:
  void note(const std::string& call) { journal().push_back(uuid() + ":" + call); }
};

class RecordingShell : public ZEFrameShell {
 public:
  void setAllowLeftSwipe(bool on) override { swipes.push_back(on); }
  void setCoverPanelHidden(bool hidden, bool animated) override {
    coverCalls.push_back(std::to_string(hidden) + std::to_string(animated));
  }
  int sidePanelState() const override { return state; }
  std::shared_ptr<ZENavigationController> squareNavigationController() const override { return square; }
  void showLeftNaviationController() override { ++leftPanelOpened; }

  std::vector<bool> swipes;
  std::vector<std::string> coverCalls;
  int state = 0;
  std::shared_ptr<ZENavigationController> square;
  int leftPanelOpened = 0;
};

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void advance(double seconds) {
    clock_->advance(seconds);
    base::RunLoop::current().runUntilIdle();
  }
  std::shared_ptr<ZENavigationController> makeStack() {
    return std::make_shared<ZENavigationController>(gfx::Rect(0, 0, 320, 460));
  }
  std::shared_ptr<RecordingScreen> top(ZENavigationController& stack) {
    return std::static_pointer_cast<RecordingScreen>(stack.currentWidget());
  }

  testing_support::ScopedManualClock clock_;
  std::shared_ptr<RecordingShell> shell_ = std::make_shared<RecordingShell>();
};

}  // namespace frame_test
