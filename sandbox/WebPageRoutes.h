#pragma once

// Small pages of the web site under "/web/" for the client's web views: a page
// with a link of the client's own scheme, an input field and more than a screen
// of text; a second page; redirects to a page, to the client's scheme and to a
// local file; a page whose script navigates at once; and a page that does not
// answer until the sandbox stops.

namespace sandbox {

class SandboxServer;

class WebPageRoutes {
 public:
  static constexpr const char* kPage = "/web/page.html";
  static constexpr const char* kSecondPage = "/web/second.html";
  static constexpr const char* kRedirect = "/web/redirect";
  static constexpr const char* kRedirectToScheme = "/web/redirect-extern";
  static constexpr const char* kRedirectToFile = "/web/redirect-file";
  static constexpr const char* kScriptNavigates = "/web/navigate.html";
  static constexpr const char* kSlowPage = "/web/slow.html";
  // Where the page's link and the scripted navigation lead.
  static constexpr const char* kProfileLink = "extern://profile?fuid=5,fname=%E5%BC%A0%E4%B8%89";
  static constexpr const char* kScriptedLink = "extern://scripted?from=script";
  static constexpr const char* kRedirectedLink = "extern://registerAutoLogin?uid=7";
  static void install(SandboxServer& server);
};

}  // namespace sandbox
