#pragma once

// The chat screens in a window on a widget stack, signed in as the demo user
// against the in-process sandbox with a running chat connection.

#include <chrono>
#include <memory>

#include "../frame/ShellWindow.h"
#include "ChatSandbox.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "platform/base/ClassRegistry.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace chat_test {

// What the chat screens open by name stands in for the screens of other issues.
class ChatOpenedScreen : public ZEBaseViewController {};
[[maybe_unused]] inline const bool kChatOpenedRegistered =
    base::ClassRegistry::add<ChatOpenedScreen>("ChatOpenedScreen");

using ChatTestShell = frame_test::ContainerShell;

class ChatScreenTest : public ChatSandboxTest {
 protected:
  void SetUp() override {
    ChatSandboxTest::SetUp();
    frame_test::showShellWithStack(shell_, window_, stack_);
    auto rows =
        base::Array::make({base::Dictionary::make({{"uuid", "Root"}, {"class", "ChatOpenedScreen"}})});
    for (const char* id :
         {"ZAChatDetailViewController", "ZAChatSettingViewController", "ZAMessageDetailViewController"})
      rows->push(base::Dictionary::make({{"uuid", id}, {"class", id}}));
    for (const char* id : {"ZAProfileViewController", "ZAMessageCenterViewController"})
      rows->push(base::Dictionary::make({{"uuid", id}, {"class", "ChatOpenedScreen"}}));
    ZENavigationController::setRegistryRows(rows);
    ASSERT_TRUE(stack_->pushWidget(nullptr, "Root", {}, false));
    root_ = stack_->currentWidget();
  }
  void TearDown() override {
    if (shell_->container->presentedViewController()) shell_->container->dismissViewController(false);
    // A screen that popped itself animated is let go first.
    for (int i = 0; i < 20 && stack_->currentWidget() && stack_->currentWidget() != root_; ++i) {
      base::RunLoop::main().runUntil([] { return false; }, 0.05);
      stack_->popWidget(stack_->currentWidget().get(), false);
    }
    base::RunLoop::main().runUntil([] { return false; }, 0.05);
    stack_.reset();
    ZEFrameShell::install(nullptr);
    window_.reset();
    ChatSandboxTest::TearDown();
  }
  // Until the top screen is no longer `screen` (it popped itself, animated).
  bool gone(const std::shared_ptr<Widget>& screen) {
    return waitFor([&] { return stack_->currentWidget() != screen; });
  }
  template <class Screen>
  std::shared_ptr<Screen> open(const char* uuid, const base::Value& data) {
    // A push is refused while another transition runs.
    if (!waitFor([&] { return stack_->pushWidget(stack_->currentWidget().get(), uuid, data, false); }))
      return nullptr;
    return std::dynamic_pointer_cast<Screen>(stack_->currentWidget());
  }

  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ChatTestShell> shell_ = std::make_shared<ChatTestShell>();
  std::shared_ptr<ZENavigationController> stack_;
  std::shared_ptr<Widget> root_;
};

}  // namespace chat_test
