#pragma once

// A strip over the status bar (a window one level above it) that shows a short
// message and an optional progress, in place of the clock and icons.

#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace ui {

class StatusBarOverlay {
 public:
  static StatusBarOverlay& shared();

  void postMessage(const std::string& message);
  // 0...1; a negative value hides the progress bar.
  void setProgress(double progress);
  double progress() const { return progress_; }
  void hide();
  bool isVisible() const { return window_ && !window_->isHidden(); }
  const std::string& message() const { return message_; }
  Window* window() const { return window_.get(); }
  // Tests: forget the window.
  void reset();

 private:
  void ensureWindow();
  std::shared_ptr<Window> window_;
  std::shared_ptr<Label> label_;
  ViewRef progressView_;
  std::string message_;
  double progress_ = -1;
};

}  // namespace ui
