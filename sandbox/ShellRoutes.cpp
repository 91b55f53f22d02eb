/*
 * Registers the install ping, a plain page outside the API that stores what it is sent, and the
 * splash list, an inner route that reads the database and completes the stored addresses. As the
 * ping is a page, install() has to run before the server starts.
 */
#include "sandbox/ShellRoutes.h"

#include "sandbox/FeedWorld.h"
#include "sandbox/SandboxDatabase.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

void ShellRoutes::install(SandboxServer& server) {
  // The path is a regular expression and needs its closing slash. The handler gets only the query,
  // so the key in the path is not stored.
  server.addPage(
      R"(/ping/[0-9A-Za-z]+/)",
      [](const std::vector<std::pair<std::string, std::string>>& query, SandboxDatabase& db) -> base::Value {
        InstallPingRow ping;
        // Other arguments are ignored, a missing one leaves its field at the default, and the last
        // of a repeated one wins.
        for (const auto& [k, v] : query) {
          if (k == "udid") ping.udid = v;
          if (k == "devicename") ping.devicename = v;
        }
        db.addInstallPing(ping);
        return base::Value(base::Dictionary::make({{"ret", 1}}));
      });
  // The splash list, shown before anyone signs in: anonymous calls are answered too.
  server.addInnerRoute("Loading.getLoadingList",
                       [&server](const InnerCall&, SandboxDatabase& db) -> base::Value {
                         auto list = base::Array::make();
                         auto withHost = [&server](std::string text) {
                           const std::string host = FeedWorld::kHost;
                           if (text.starts_with(host)) text = server.baseUrl() + text.substr(host.size());
                           return text;
                         };
                         for (const auto& item : db.splashItems())
                           list->push(base::Dictionary::make({{"image_iphone5", withHost(item.image)},
                                                              {"action_link", withHost(item.actionLink)},
                                                              {"action_type", item.actionType}}));
                         return base::Dictionary::make({{"ret", 1}, {"data", list}});
                       });
}

}  // namespace sandbox
