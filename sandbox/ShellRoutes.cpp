#include "sandbox/ShellRoutes.h"

#include "sandbox/SandboxDatabase.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

void ShellRoutes::install(SandboxServer& server) {
  server.addPage(
      R"(/ping/[0-9A-Za-z]+/)",
      [](const std::vector<std::pair<std::string, std::string>>& query, SandboxDatabase& db) -> base::Value {
        InstallPingRow ping;
        for (const auto& [k, v] : query) {
          if (k == "udid") ping.udid = v;
          if (k == "devicename") ping.devicename = v;
        }
        db.addInstallPing(ping);
        return base::Value(base::Dictionary::make({{"ret", 1}}));
      });
}

}  // namespace sandbox
