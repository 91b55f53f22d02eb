#pragma once

// What the composers send: new albums, photos and diaries
// (which join the feeds of the author and the author's friends), and the pictures
// of posted records and photos, served back under "/upload/".

#include <cstdint>

namespace sandbox {

class SandboxServer;
class SandboxDatabase;
struct PhotoRow;

class ComposeRoutes {
 public:
  static void install(SandboxServer& server);
  // The demo account's albums, when it has none yet.
  static bool seed(SandboxDatabase& db);
  static bool photoPosted(SandboxDatabase& db, const PhotoRow& photo, std::int64_t id);
};

}  // namespace sandbox
