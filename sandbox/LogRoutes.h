#pragma once

// The sandbox's side of the client's usage log: the batch upload "log.statlog"
// (sent unsigned through the agent endpoint, the log as JSON in "statjson") and
// the web site's instant line "/interface/log3.php" (key, uid, objid). Both are
// kept in the SQLite world.

namespace sandbox {

class SandboxServer;

class LogRoutes {
 public:
  static constexpr const char* kStatLogMethod = "log.statlog";
  static constexpr const char* kInstantLinePath = "/interface/log3.php";
  static void install(SandboxServer& server);
};

}  // namespace sandbox
