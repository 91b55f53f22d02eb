/*
 * Registers a handful of small fixed pages and redirects that exercise a web view: scrolling,
 * typing, following links, changing scheme and waiting. Answers are built anew for each request
 * from constants, and no state is kept between them. Page answers go through page() for the shared
 * HTML frame, redirects through redirectTo().
 */
#include "sandbox/WebPageRoutes.h"

#include <string>

#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

// Slow enough for any time-out a test sets, short enough that a forgotten
// request cannot keep a server thread for long.
constexpr auto kSlowPageHold = std::chrono::seconds(20);

std::string page(const std::string& title, const std::string& body) {
  // The body is inserted as it is, so callers pass finished HTML.
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width\"><title>" +
         title +
         "</title><style>body{font:16px sans-serif;margin:0;padding:12px}"
         "a.big{display:block;height:64px;line-height:64px;font-size:22px;background:#e8f0ff}</style>"
         "</head><body>" +
         body + "</body></html>";
}

// The target goes out unchanged, so it can be a path on this host or an address with another
// scheme.
WebAnswer redirectTo(const std::string& location) {
  WebAnswer answer;
  answer.status = 302;
  answer.location = location;
  return answer;
}

}  // namespace

void WebPageRoutes::install(SandboxServer& server) {
  // The tall empty block pushes the "end" paragraph far down, so reaching it takes scrolling. The
  // "next" link spells out the path of kSecondPage and has to change with it.
  server.addWebPage(kPage, [] {
    return WebAnswer{200,
                     "text/html; charset=utf-8",
                     page("桔瓦网页", std::string("<h1>桔瓦网页</h1><p>沙盒里的一张小网页。</p>"
                                                  "<a class=\"big\" id=\"profile\" href=\"") +
                                          kProfileLink +
                                          "\">看看张三的主页</a>"
                                          "<p><a id=\"next\" href=\"/web/second.html\">下一页</a></p>"
                                          "<p><input id=\"field\" type=\"text\"></p>"
                                          "<script>function getRelscore() { return 1234; }</script>"
                                          "<div style=\"height:2000px\"></div><p id=\"end\">完</p>"),
                     {}};
  });
  server.addWebPage(kSecondPage, [] {
    return WebAnswer{200, "text/html; charset=utf-8", page("第二页", "<p>第二页</p>"), {}};
  });
  // The target is a path without a host, which the client resolves against the address it asked
  // for.
  server.addWebPage(kRedirect, [] { return redirectTo(kSecondPage); });
  server.addWebPage(kRedirectToScheme, [] { return redirectTo(kRedirectedLink); });
  server.addWebPage(kRedirectToFile, [] { return redirectTo("file:///etc/passwd"); });
  server.addWebPage(kScriptNavigates, [] {
    return WebAnswer{
        200,
        "text/html; charset=utf-8",
        page("跳转", std::string("<script>window.location.href = \"") + kScriptedLink + "\";</script>"),
        {}};
  });
  server.addWebPage(kSlowPage, [&server] {
    // The wait takes place inside the handler; once it returns, the page is answered normally with
    // status 200.
    server.holdUnlessStopping(kSlowPageHold);
    return WebAnswer{200, "text/html; charset=utf-8", page("慢", "<p>终于到了</p>"), {}};
  });
}

}  // namespace sandbox
