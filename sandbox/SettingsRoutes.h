#pragma once

// The sandbox's side of the settings screens: the Push methods (token, switches
// and window, read-back), the upgrade check "/zeapi/upgrade.php" and the feedback
// "/feedback/feedback.php", each kept in the SQLite world.

namespace sandbox {

class SandboxServer;

class SettingsRoutes {
 public:
  static void install(SandboxServer& server);
};

}  // namespace sandbox
