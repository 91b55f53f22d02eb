/*
 * Shows short messages one at a time in a window placed just above the status bar. Posts and hides
 * become entries in one queue; pump() takes them from the front as long as the shown message gives
 * way, and a run loop timer ends a timed message and sets the queue moving again. showing_ and
 * timeUp_ together decide whether the next entry may run. The window and its views are built by
 * the first message or progress value.
 */
#include "platform/ui/StatusBarOverlay.h"

#include <algorithm>
#include <cmath>

#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace ui {

namespace {
constexpr double kHeight = 20;
// 1e9 seconds are 1e18 nanoseconds, which still fits below 2^63 (about 9.2e18); kUntilReplaced in
// nanoseconds would not.
constexpr double kStatusBarLevel = 1000;
// Timers count nanoseconds in 64 bits; anything this long is "until replaced" anyway.
constexpr double kLongestTimedMessage = 1e9;
constexpr double kFadeIn = 0.25;
constexpr const char* kTimeUpCall = "StatusBarOverlay.timeUp";

gfx::Color textColor(StatusBarMessageType type) {
  switch (type) {
    case StatusBarMessageType::Finished:
      return gfx::Color::hex(0x8BD86A);
    case StatusBarMessageType::Error:
      return gfx::Color::hex(0xFF6B5E);
    case StatusBarMessageType::Activity:
      break;
  }
  return gfx::Color::white();
}
}  // namespace

TAVELO_SHARED_INSTANCE(StatusBarOverlay, shared)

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
  // The delegate is looked up at the moment of the tap, so one set after the window was built is
  // heard too.
  tap_ = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) {
    if (auto d = delegate()) d->statusBarOverlayTapped(*this);
  });
  window_->addGestureRecognizer(tap_);
}

void StatusBarOverlay::postMessage(const std::string& message) {
  postMessage(message, kUntilReplaced, false);
}

void StatusBarOverlay::postMessage(const std::string& message, double duration, bool animated) {
  enqueue({false, message, StatusBarMessageType::Activity, duration, animated});
}

void StatusBarOverlay::postFinishMessage(const std::string& message, double duration, bool animated) {
  enqueue({false, message, StatusBarMessageType::Finished, duration, animated});
}

void StatusBarOverlay::postErrorMessage(const std::string& message, double duration, bool animated) {
  enqueue({false, message, StatusBarMessageType::Error, duration, animated});
}

void StatusBarOverlay::hide() {
  Entry entry;
  entry.hide = true;
  enqueue(std::move(entry));
}

bool StatusBarOverlay::hideImmediately() {
  // Asked before the queue is cleared, so a refusal leaves the waiting entries as they were.
  if (!delegateAllowsHide()) return false;
  queue_.clear();
  hideNow();
  return true;
}

void StatusBarOverlay::enqueue(Entry entry) {
  queue_.push_back(std::move(entry));
  pump();
}

bool StatusBarOverlay::currentGivesWay() const { return !showing_ || timeUp_; }

// Runs the waiting entries whose turn has come. A delegate that posts from inside
// a callback only appends; the loop already running picks the entry up.
void StatusBarOverlay::pump() {
  if (pumping_) return;
  pumping_ = true;
  while (!queue_.empty() && currentGivesWay()) {
    // Taken off the queue before it runs, because the delegate may append entries or clear the
    // queue from inside a callback.
    Entry entry = std::move(queue_.front());
    queue_.pop_front();
    if (entry.hide) {
      // A refused hide is used up, not tried again; the loop goes on with the entry behind it.
      if (delegateAllowsHide()) hideNow();
    } else {
      show(entry);
    }
  }
  pumping_ = false;
}

void StatusBarOverlay::show(const Entry& entry) {
  ensureWindow();
  auto& loop = base::RunLoop::main();
  loop.cancelCalls(this, kTimeUpCall);
  bool wasShowing = showing_;
  std::string previous = message_;
  message_ = entry.text;
  type_ = entry.type;
  label_->setText(entry.text);
  label_->setTextColor(textColor(entry.type));
  window_->setHidden(false);
  showing_ = true;
  if (entry.animated) {
    label_->setAlpha(0);
    Animation::animate(kFadeIn, [label = label_] { label->setAlpha(1); });
  } else {
    label_->setAlpha(1);
  }
  // NaN is tested by itself because std::max(NaN, 0.0) gives NaN back; a duration of -3 becomes 0.
  double duration = std::isnan(entry.duration) ? 0 : std::max(entry.duration, 0.0);
  // A message without a real end counts as timed out from the start and gets no timer, so the next
  // entry replaces it at once.
  timeUp_ = duration >= kLongestTimedMessage;
  if (!timeUp_)
    loop.callLater(
        this, duration, [this] { onTimeUp(); }, kTimeUpCall);
  // Told last, when message() and messageType() already answer for the new message.
  if (wasShowing) {
    if (auto d = delegate()) d->statusBarOverlayDidSwitchMessage(*this, previous, message_);
  }
}

bool StatusBarOverlay::delegateAllowsHide() {
  auto d = delegate();
  return !d || d->statusBarOverlayShouldHide(*this);
}

void StatusBarOverlay::hideNow() {
  bool wasShowing = showing_;
  base::RunLoop::main().cancelCalls(this, kTimeUpCall);
  if (window_) window_->setHidden(true);
  // The state is settled before the delegate hears of the hide, so a message posted from that
  // callback finds the strip free.
  showing_ = false;
  timeUp_ = true;
  if (wasShowing) {
    if (auto d = delegate()) d->statusBarOverlayDidHide(*this);
  }
}

void StatusBarOverlay::onTimeUp() {
  timeUp_ = true;
  // The last message takes the strip down with it. If the delegate refuses, timeUp_ stays true and
  // the next post shows at once.
  if (queue_.empty()) {
    if (delegateAllowsHide()) hideNow();
  } else {
    pump();
  }
}

void StatusBarOverlay::setProgress(double progress) {
  ensureWindow();
  // Any negative value is stored as -1, and 1.5 as 1. On a strip 320 wide, 0.25 gives a bar 80
  // wide.
  progress_ = progress < 0 ? -1 : std::min(progress, 1.0);
  progressView_->setHidden(progress_ < 0);
  progressView_->setFrame({0, kHeight - 2, window_->bounds().width() * std::max(progress_, 0.0), 2});
}

void StatusBarOverlay::reset() {
  base::RunLoop::main().cancelCalls(this);
  window_.reset();
  label_.reset();
  progressView_.reset();
  tap_.reset();
  delegate_.reset();
  queue_.clear();
  message_.clear();
  type_ = StatusBarMessageType::Activity;
  progress_ = -1;
  showing_ = false;
  timeUp_ = true;
  pumping_ = false;
}

}  // namespace ui
