#pragma once

// The shell as the screen fixtures stand it up: a key window filled by the shell's
// centre container, with a widget stack under the status bar in it.

#include <memory>

#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace frame_test {

// A shell whose centre container is the controller it is given.
class ContainerShell : public ZEFrameShell {
 public:
  std::shared_ptr<ui::ViewController> containerControllr() const override { return container; }
  std::shared_ptr<ui::ViewController> container;
};

// Makes the window (key, at scale 2), the shell's container filling it and the stack
// in the container, and installs the shell.
inline void showShellWithStack(const std::shared_ptr<ContainerShell>& shell,
                               std::shared_ptr<ui::Window>& window,
                               std::shared_ptr<ZENavigationController>& stack) {
  ui::Screen::main().setScale(2);
  window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  shell->container = std::make_shared<ui::ViewController>();
  shell->container->view()->setFrame({0, 0, 320, 480});
  window->addSubview(shell->container->view());
  ZEFrameShell::install(shell);
  stack = std::make_shared<ZENavigationController>(gfx::Rect(0, 20, 320, 460));
  shell->container->view()->addSubview(stack);
}

}  // namespace frame_test
