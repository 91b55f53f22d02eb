#pragma once

// The square's lists and web games: the game and tool list, the recommended apps
// and the enjoy-life list (tables below, their addresses on this host), the web
// games' configuration, score upload, ranking and the WeChat-moments share
// information and reward; and the web site's pages for them: a game that answers
// getRelscore() and links "objc:getRelscore", a page with a link of every kind
// the in-app browser reads, a tool page, and a short video.

#include <cstdint>
#include <string>

namespace sandbox {

class SandboxServer;
class SandboxDatabase;

class SquareRoutes {
 public:
  // The demo game on this host, and the link kinds page.
  static constexpr const char* kGamePage = "/game/farm.html";
  static constexpr const char* kLinksPage = "/web/links.html";
  static constexpr const char* kVideo = "/video/short.mp4";
  // The app id of the demo game (one of the games whose moments share is logged).
  static constexpr const char* kGameAppId = "1062";
  // The share key the share information hands out for a game.
  static constexpr const char* kGiftKey = "gift-1062";

  static void install(SandboxServer& server);
  // The demo game's ranking, when it has none yet.
  static bool seed(SandboxDatabase& db);
  // A game's key in the ranking: its address without scheme and host.
  static std::string gameKey(const std::string& url);
};

}  // namespace sandbox
