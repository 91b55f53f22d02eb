#pragma once

// The window of a full-screen viewer: the whole screen, at a level of its own over
// the application's window. While the viewer is up the window is visible and key,
// so that the desktop shows it and gives it the pointer; when the viewer goes, the
// window hides and the window that was key before is key again.

#include <memory>

#include "platform/ui/Window.h"

class ZAViewerWindow {
 public:
  // The status bar's level as the shell counts it: the picture viewer stands just
  // below it, the single photo viewer just above.
  static constexpr double kStatusBarLevel = 1000;

  explicit ZAViewerWindow(double level);

  ui::Window& window() const { return *window_; }
  const std::shared_ptr<ui::Window>& windowRef() const { return window_; }
  // Covers the screen as it is now, visible and key.
  void show();
  // Hidden; the key window before it is key again (when it still lives).
  void hide();
  bool isShown() const { return !window_->isHidden(); }

 private:
  std::shared_ptr<ui::Window> window_;
  std::weak_ptr<ui::Window> previousKey_;
};
