#pragma once

// The location screens in a window against the sandbox, signed in as the demo user,
// with the manual clock, a scripted location source and the shell's container
// (from which the picker and the check-in flow are presented).

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../detail/DetailPageFixture.h"
#include "core/ZEDataManager.h"
#include "core/ZETask.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "frame/ZEFrameShell.h"
#include "platform/services/LocationSupport.h"
#include "platform/ui/NavigationController.h"
#include "sandbox/DemoWorld.h"

namespace location_test {

inline constexpr double kLat = sandbox::DemoWorld::kDemoLatitude;
inline constexpr double kLon = sandbox::DemoWorld::kDemoLongitude;

class Shell : public ZEFrameShell {
 public:
  std::shared_ptr<ui::View> sidePanelView() const override { return container->view(); }
  std::shared_ptr<ui::ViewController> containerControllr() const override { return container; }
  std::shared_ptr<ui::ViewController> container = std::make_shared<ui::ViewController>();
};

class LocationScreenTest : public detail_page_test::DetailPageTest {
 protected:
  void SetUp() override {
    DetailPageTest::SetUp();
    shell_->container->view()->setFrame({0, 0, 320, 480});
    window_->addSubview(shell_->container->view());
    ZEFrameShell::install(shell_);
  }
  void TearDown() override {
    if (shell_->container->presentedViewController()) shell_->container->dismissViewController(false);
    advance(0.5);
    ZEFrameShell::install(nullptr);
    ZEUploadQueueItemsManager::installHandlers();
    DetailPageTest::TearDown();
  }
  // Tasks handed to the upload queue are kept here instead.
  void captureUploads() {
    ZETask::setUploadQueueHandler([this](const ZETask::TaskRef& task, ZETask::UploadQueueCompletion) {
      queued_.push_back(task);
      return true;
    });
  }
  // The navigation controller presented over the container, if any.
  ui::NavigationController* presented() const {
    return dynamic_cast<ui::NavigationController*>(shell_->container->presentedViewController().get());
  }

  std::shared_ptr<Shell> shell_ = std::make_shared<Shell>();
  testing_support::ScriptedLocation location_;
  std::vector<std::shared_ptr<ZETask>> queued_;
};

}  // namespace location_test
