#pragma once

// Moving a manual clock in the small ticks that screens see in use: each tick of
// 50 ms lets the main run loop deliver what became due (timers, animations,
// answers from the sandbox).

#include <chrono>
#include <functional>

#include "platform/base/ManualClock.h"
#include "platform/base/RunLoop.h"

namespace testing_support {

// Ticks until `done`; false once `seconds` of real time have passed without it.
inline bool stepUntil(base::ManualClock& clock, const std::function<bool()>& done, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    clock.advance(0.05);
    base::RunLoop::main().runUntil(done, 0.01);
  }
  return true;
}

// Ticks through `seconds` of clock time, letting the run loop go idle after each.
inline void stepFor(base::ManualClock& clock, double seconds) {
  for (double t = 0; t < seconds - 1e-9; t += 0.05) {
    clock.advance(0.05);
    base::RunLoop::main().runUntilIdle();
  }
}

}  // namespace testing_support
