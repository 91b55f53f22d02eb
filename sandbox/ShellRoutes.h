#pragma once

// The sandbox's side of the client's start-up: the install ping
// "/ping/KEY/?udid=ID", kept in the SQLite world, and the splash list
// "Loading.getLoadingList" from the world's splash items.

namespace sandbox {

class SandboxServer;

class ShellRoutes {
 public:
  static void install(SandboxServer& server);
};

}  // namespace sandbox
