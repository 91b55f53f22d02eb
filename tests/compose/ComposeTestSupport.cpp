#include "ComposeTestSupport.h"

#include "frame/ZEUGCMenu.h"
#include "platform/ui/Animation.h"

namespace compose_test {

void ComposeTest::SetUp() {
  base::Clock::install(clock_);
  window_ = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  window_->makeKeyAndVisible();
  shell_->container = std::make_shared<ui::ViewController>();
  shell_->panel = shell_->container->view();
  shell_->panel->setFrame({0, 0, 320, 480});
  window_->addSubview(shell_->panel);
  ZEFrameShell::install(shell_);
}

void ComposeTest::TearDown() {
  ZEUGCMenu::purgeSharedInstance();
  ZEFrameShell::install(nullptr);
  base::RunLoop::current().runUntilIdle();
  window_.reset();
  base::Clock::uninstall();
}

void ComposeTest::advance(double seconds) {
  for (double done = 0; done < seconds - 1e-9; done += 0.02) {
    clock_->advance(std::min(0.02, seconds - done));
    base::RunLoop::current().runUntilIdle();
  }
}

}  // namespace compose_test
