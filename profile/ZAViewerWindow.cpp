/*
 * Creates one hidden window at a given level, then shows it full-screen and key, holding the
 * earlier key window weakly so that hiding can give the key back.
 */
#include "profile/ZAViewerWindow.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

ZAViewerWindow::ZAViewerWindow(double level)
    : window_(std::make_shared<ui::Window>(ui::Screen::main().bounds())) {
  window_->setWindowLevel(level);
  window_->setUserInteractionEnabled(true);
  window_->setMultipleTouchEnabled(true);
  window_->setHidden(true);
}

void ZAViewerWindow::show() {
  auto key = ui::Application::shared().keyWindowRef();
  // Showing again while this window is already key keeps the earlier one remembered.
  if (key != window_) previousKey_ = key;
  // The screen may have changed since the last showing (another phone size).
  gfx::Rect screen = ui::Screen::main().bounds();
  window_->setFrame(screen);
  window_->setBounds(screen);
  window_->makeKeyAndVisible();
}

void ZAViewerWindow::hide() {
  window_->setHidden(true);
  // A window that has taken the key meanwhile keeps it.
  if (!window_->isKeyWindow()) return;
  if (auto before = previousKey_.lock()) before->makeKeyWindow();
}
