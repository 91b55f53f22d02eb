#pragma once

// The end of the process, in a defined order.
//
// Process-wide objects are never destroyed (see Singleton.h), so a thread that is
// still running while the process exits cannot reach a destroyed one. What must
// happen at the end — threads stopped, pending writes made — is registered here.
// The hooks run once, when main() returns or exit() is called (before any object
// with static storage is destroyed), or when shutDown() is called: stage by stage
// in the order of Stage, and within a stage the most recently registered first.
// After its stage a thread takes no more work; what is posted to it is dropped.

#include <functional>

namespace base {

class Lifetime {
 public:
  enum class Stage {
    Application,  // application objects that still send or store through what follows
    Engine,       // the request engine: its data thread finishes its cache writes
    Network,      // the HTTP transport: transfers stop without callbacks, its thread ends
    Workers,      // dispatch queues: queued work runs to its end, then the threads end
    Storage,      // stores that write back at exit (preferences)
  };

  // Registers a hook. One registered while the hooks run (or after) runs at once.
  static void atExit(Stage stage, std::function<void()> hook);
  // Runs the hooks now; later calls do nothing.
  static void shutDown();
  // True from the moment the hooks start running.
  static bool isShuttingDown();
};

}  // namespace base
