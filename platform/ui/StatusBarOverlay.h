#pragma once

// A strip over the status bar (a window one level above it) that shows a short
// message and an optional progress, in place of the clock and icons.
//
// Messages and hides take turns: each posted message shows for its duration, a
// later message waits until the current one's time is up, and hide() waits its
// turn like a message. A message whose duration is kUntilReplaced (or longer)
// gives way to the next message or hide at once. When the last message's time is
// up the strip hides by itself. Every hide asks the delegate first; a delegate
// that refuses keeps the strip up (and may post a message of its own).

#include <deque>
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace ui {

class StatusBarOverlay;
class TapGestureRecognizer;

class StatusBarOverlayDelegate {
 public:
  virtual ~StatusBarOverlayDelegate() = default;
  // The user tapped the strip.
  virtual void statusBarOverlayTapped(StatusBarOverlay& /*overlay*/) {}
  // Asked before the strip hides; answering false keeps it up.
  virtual bool statusBarOverlayShouldHide(StatusBarOverlay& /*overlay*/) { return true; }
  // A shown message gave way to another one.
  virtual void statusBarOverlayDidSwitchMessage(StatusBarOverlay& /*overlay*/, const std::string& /*from*/,
                                                const std::string& /*to*/) {}
  virtual void statusBarOverlayDidHide(StatusBarOverlay& /*overlay*/) {}
};

enum class StatusBarMessageType { Activity, Finished, Error };

class StatusBarOverlay {
 public:
  // 2^63 seconds: the message stays until something replaces it.
  static constexpr double kUntilReplaced = 9.223372036854776e18;

  static StatusBarOverlay& shared();

  // Shows `message` at once, until replaced.
  void postMessage(const std::string& message);
  void postMessage(const std::string& message, double duration, bool animated);
  void postFinishMessage(const std::string& message, double duration, bool animated);
  void postErrorMessage(const std::string& message, double duration, bool animated);
  // Hides the strip when the messages posted before have had their time.
  void hide();
  // Hides at once, dropping the waiting messages, unless the delegate refuses.
  // Answers whether the strip was hidden.
  bool hideImmediately();

  // 0...1; a negative value hides the progress bar.
  void setProgress(double progress);
  double progress() const { return progress_; }
  bool isVisible() const { return window_ && !window_->isHidden(); }
  // The message on the strip (kept after a hide until the next message).
  const std::string& message() const { return message_; }
  StatusBarMessageType messageType() const { return type_; }
  // Messages and hides still waiting for their turn.
  std::size_t pendingCount() const { return queue_.size(); }
  Window* window() const { return window_.get(); }

  // Not retained.
  void setDelegate(std::weak_ptr<StatusBarOverlayDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<StatusBarOverlayDelegate> delegate() const { return delegate_.lock(); }

  // Tests: forget the window, the waiting messages and the delegate.
  void reset();

 private:
  struct Entry {
    bool hide = false;
    std::string text;
    StatusBarMessageType type = StatusBarMessageType::Activity;
    double duration = kUntilReplaced;
    bool animated = false;
  };

  void ensureWindow();
  void enqueue(Entry entry);
  void pump();
  bool currentGivesWay() const;
  void show(const Entry& entry);
  bool delegateAllowsHide();
  void hideNow();
  void onTimeUp();

  std::shared_ptr<Window> window_;
  std::shared_ptr<Label> label_;
  ViewRef progressView_;
  std::shared_ptr<TapGestureRecognizer> tap_;
  std::weak_ptr<StatusBarOverlayDelegate> delegate_;
  std::string message_;
  StatusBarMessageType type_ = StatusBarMessageType::Activity;
  double progress_ = -1;

  std::deque<Entry> queue_;
  bool showing_ = false;  // a message is on the strip
  bool timeUp_ = true;    // the shown message has had its duration
  bool pumping_ = false;
};

}  // namespace ui
