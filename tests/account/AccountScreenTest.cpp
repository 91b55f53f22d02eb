/*
 * Puts up what the account screen tests need and takes it down again: SetUp aims the configs at
 * the sandbox server and shows a window, root() adds the navigation to it, and lastAlert() reads
 * the result back.
 */
#include "AccountScreenTest.h"

#include "core/ZAConfigs.h"
#include "core/ZAUtils_EventBus.h"
#include "frame/ZAPulledTips.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"

namespace account_test {

void AccountScreenTest::SetUp() {
  EngineSandboxTest::SetUp();
  ZAConfigs::sharedInstance().setWebHostStr(server_->baseUrl());
  ui::Animation::setEnabled(false);
  window_ = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  window_->makeKeyAndVisible();
  // The shell writes through this pointer without a null check, so it is set before the shell is
  // installed.
  shell_->journal = &journal_;
  ZEFrameShell::install(shell_);
  ZAUtils_EventBus::addEventListener("notify_user_login", this,
                                     [this](const base::Notification&) { journal_.push_back("login"); });
}

void AccountScreenTest::TearDown() {
  ZAUtils_EventBus::removeEventListenerWithTarget(this);
  ZEFrameShell::install(nullptr);
  ZAPulledTips::purgeSharedInstance();
  navigation_.reset();
  window_.reset();
  ui::Animation::setEnabled(true);
  EngineSandboxTest::TearDown();
}

std::shared_ptr<ui::ViewController> AccountScreenTest::root() {
  auto welcome = std::make_shared<ui::ViewController>();
  navigation_ = std::make_shared<ui::NavigationController>(welcome);
  navigation_->view()->setFrame(window_->bounds());
  window_->addSubview(navigation_->view());
  return welcome;
}

std::string AccountScreenTest::lastAlert() const {
  // Searched from the last subview back, so the newest alert wins; with none the answer is empty.
  for (auto it = window_->subviews().rbegin(); it != window_->subviews().rend(); ++it)
    if (auto* alert = dynamic_cast<ui::AlertView*>(it->get())) return alert->message();
  return {};
}

}  // namespace account_test
