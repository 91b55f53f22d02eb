#pragma once

// A repeating timer that does not keep its target alive: once the target is
// gone, firings do nothing. Destroying the timer stops it.

#include <functional>
#include <memory>

#include "platform/base/Timer.h"

class ZETimer {
 public:
  // Repeats every `seconds` on the calling thread's run loop, calling `action`
  // on `target` while the target lives.
  template <class T>
  static std::shared_ptr<ZETimer> scheduledTimerWithTimeInterval(double seconds,
                                                                 const std::shared_ptr<T>& target,
                                                                 void (T::*action)()) {
    std::weak_ptr<T> weak = target;
    return start(seconds, [weak, action] {
      if (auto strong = weak.lock()) ((*strong).*action)();
    });
  }

  ~ZETimer();
  ZETimer(const ZETimer&) = delete;
  ZETimer& operator=(const ZETimer&) = delete;

  void invalidate();
  bool isValid() const { return timer_.isActive(); }

 private:
  explicit ZETimer(std::function<void()> fire) : fire_(std::move(fire)) {}
  static std::shared_ptr<ZETimer> start(double seconds, std::function<void()> fire);
  void time();

  std::function<void()> fire_;
  base::Timer timer_;
};
