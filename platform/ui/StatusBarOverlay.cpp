#include "platform/ui/StatusBarOverlay.h"

#include <algorithm>

#include "platform/ui/Screen.h"

namespace ui {

namespace {
constexpr double kHeight = 20;
constexpr double kStatusBarLevel = 1000;
}  // namespace

StatusBarOverlay& StatusBarOverlay::shared() {
  static StatusBarOverlay overlay;
  return overlay;
}

void StatusBarOverlay::ensureWindow() {
  if (window_) return;
  double w = Screen::main().bounds().width();
  window_ = std::make_shared<Window>(gfx::Rect(0, 0, w, kHeight));
  window_->setWindowLevel(kStatusBarLevel + 1);
  window_->setBackgroundColor(gfx::Color::black());
  progressView_ = View::make(gfx::Rect(0, kHeight - 2, 0, 2));
  progressView_->setBackgroundColor(gfx::Color::hex(0x38B2CF));
  progressView_->setHidden(true);
  window_->addSubview(progressView_);
  label_ = std::make_shared<Label>(gfx::Rect(0, 0, w, kHeight));
  label_->setFont(gfx::Font::boldSystemFont(12));
  label_->setTextColor(gfx::Color::white());
  label_->setTextAlignment(TextAlignment::Center);
  label_->setBackgroundColor(gfx::Color::clear());
  window_->addSubview(label_);
}

void StatusBarOverlay::postMessage(const std::string& message) {
  ensureWindow();
  message_ = message;
  label_->setText(message);
  window_->setHidden(false);
}

void StatusBarOverlay::setProgress(double progress) {
  ensureWindow();
  progress_ = progress < 0 ? -1 : std::min(progress, 1.0);
  progressView_->setHidden(progress_ < 0);
  progressView_->setFrame({0, kHeight - 2, window_->bounds().width() * std::max(progress_, 0.0), 2});
}

void StatusBarOverlay::hide() {
  if (window_) window_->setHidden(true);
}

void StatusBarOverlay::reset() {
  window_.reset();
  label_.reset();
  progressView_.reset();
  message_.clear();
  progress_ = -1;
}

}  // namespace ui
