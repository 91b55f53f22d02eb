#pragma once

// A signed-in client against the sandbox with a key window holding a widget stack
// and a container controller for what is presented over the application, a manual
// clock, and helpers to open screens and read what they did. Screens of other
// subsystems open as placeholders; the in-app browser and the square web page open
// for real only where a test asks (they run the web engine).

#include <gtest/gtest.h>

#include "../frame/WidgetStackTest.h"
#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZEEngine.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Json.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/LabelText.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/OutputDir.h"
#include "support/ResultAssertions.h"
#include "support/ScopedManualClock.h"

namespace square_test {

using engine_test::kDemoUid;

class SquarePlaceholder : public ZEBaseViewController {};

class TestShell : public ZEFrameShell {
 public:
  std::shared_ptr<ui::ViewController> containerControllr() const override { return container; }
  // What the square asked to open on its stack: "id data".
  void pushCoverWidget(const std::string& uuid, const base::Value& data, bool) override {
    coverPushes.push_back(data.isAbsent() ? uuid : uuid + " " + base::Json::write(data).value_or(""));
  }
  std::shared_ptr<ui::ViewController> container = std::make_shared<ui::ViewController>();
  std::vector<std::string> coverPushes;
};

using testing_support::labelIn;

class SquareFixture : public frame_test::WidgetStackTest {
 protected:
  void SetUp() override {
    WidgetStackTest::SetUp();
    // The sandbox serves the web site too.
    ZAConfigs::sharedInstance().setWebHostStr(server_->baseUrl());
    ui::Screen::main().reset();
    ui::Application::shared().reset();
    ZALogService::resetSharedInstance();
    ZALogService::sharedInstance().startService();
    auto rows = base::Array::make();
    auto row = [&](const char* id, bool real) {
      rows->push(
          base::Value(base::Dictionary::make({{"uuid", id}, {"class", real ? id : "SquarePlaceholder"}})));
    };
    row("Root", false);
    for (const char* id : {"ZAAppListViewController", "ZARecommendAppViewController",
                           "ZAEnjoyLifeViewController", "ZARankingListViewController"})
      row(id, true);
    row("ZAWebViewController", realBrowser_);
    row("ZASquareWebViewController", realBrowser_);
    for (const char* id : {"ZAProfileViewController", "ZAPhotoFinalController", "ZANearbyViewController"})
      row(id, false);
    ZENavigationController::setRegistryRows(rows);
    ZEFrameShell::install(shell_);
    window_->makeKeyAndVisible();
    window_->addSubview(shell_->container->view());
    shell_->container->view()->setFrame(window_->bounds());
    shell_->container->view()->addSubview(stack_);
    ASSERT_TRUE(stack_->pushWidget(nullptr, "Root", base::Value(), false));
  }
  void TearDown() override {
    popToRoot();
    if (shell_->container->presentedViewController()) shell_->container->dismissViewController(false);
    settle(0.5);
    stack_->removeFromSuperview();
    for (const auto& v : std::vector<ui::ViewRef>(window_->subviews())) v->removeFromSuperview();
    ZEFrameShell::install(nullptr);
    ZALogService::resetSharedInstance();
    WidgetStackTest::TearDown();
  }
  std::string topData() { return base::Json::write(stack_->currentWidget()->data()).value_or(""); }
  std::vector<std::string> logged(const char* type) {
    std::vector<std::string> out;
    for (const auto& e : *ZALogService::sharedInstance().entries())
      if (e.dictionaryValue()->get("logtype").description() == type) {
        std::string action(e.dictionaryValue()->get("action").stringValue());
        std::string value(e.dictionaryValue()->get("actionvalue").stringValue());
        out.push_back(value.empty() || value == action ? action : action + ":" + value);
      }
    return out;
  }
  void render(const std::string& name) {
    window_->layoutIfNeeded();
    ASSERT_TRUE(testing_support::succeeded(
        ui::Renderer::renderToPNG(*window_, testing_support::outputDir("square") / (name + ".png"), 2)));
  }

  bool realBrowser_ = false;
  std::shared_ptr<TestShell> shell_ = std::make_shared<TestShell>();
};

}  // namespace square_test
