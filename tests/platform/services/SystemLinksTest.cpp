/*
 * Checks which links pass the http and https filter, and that once install() has run, a refused
 * link makes openURL() return false and leaves openedURLs() empty. The application object is
 * shared, so the second test resets it both before install() and after its checks.
 */
#include <gtest/gtest.h>

#include "platform/services/SystemLinks.h"
#include "platform/ui/Application.h"

namespace {

using services::SystemLinks;

TEST(SystemLinksTest, OnlyHttpAndHttpsLinksLeaveForTheSystem) {
  // The upper-case link shows that the case of scheme and host does not matter.
  for (const char* url :
       {"http://www.tavelo.test/app", "https://www.tavelo.test/topic?id=3", "HTTPS://WWW.TAVELO.TEST/"})
    EXPECT_TRUE(SystemLinks::isOpenable(url)) << url;
  for (const char* url : {"file:///etc/passwd", "file://localhost/home/x", "javascript:alert(1)",
                          "data:text/html,<b>x</b>", "tencent100264951://qzapp", "extern://profile",
                          "itms-apps://itunes.apple.com/app/id1", "prefs:root=LOCATION_SERVICES", "sms:10086",
                          "http://", "/relative/path", "", "http://exa mple.test/"})
    EXPECT_FALSE(SystemLinks::isOpenable(url)) << url;
}

TEST(SystemLinksTest, RefusedLinksNeverReachTheDesktopNorTheRecord) {
  auto& app = ui::Application::shared();
  app.reset();
  SystemLinks::install();
  // Each of these would start a program or open a file if it were handed over.
  for (const char* url : {"file:///bin/sh", "javascript:void(0)", "extern://video=1", "x-scheme-handler:x"})
    EXPECT_FALSE(app.openURL(url)) << url;
  EXPECT_TRUE(app.openedURLs().empty());
  app.reset();  // back to recording only
  EXPECT_TRUE(app.openURL("extern://profile"));
  EXPECT_EQ(app.openedURLs(), std::vector<std::string>{"extern://profile"});
}

}  // namespace
