/*
 * Tests which texts count as fetchable http or https URLs, and how a URL is split into its parts.
 */
#include <gtest/gtest.h>

#include "platform/base/Url.h"

// What the client would fetch: absolute http(s) URLs with a host, as libcurl reads them.
TEST(Url, HttpUrlsAreThoseTheClientFetches) {
  const std::pair<const char*, bool> cases[] = {
      {"http://api.tavelo.test/mobile/agent3.json?a=1#f", true},
      {"https://[::1]:8080/x", true},
      {"HTTP://Host/", true},
      {"http://h:65535", true},
      {"ftp://h/", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"http://", false},
      {"//h/p", false},
      {"h/p", false},
      {"http://a b/", false},
      {"http://h/p q", false},
      {"http://h:99999/", false},
      {"http://[::1/", false},
      {"", false},
  };
  for (auto [text, expected] : cases) EXPECT_EQ(base::isHttpUrl(text), expected) << text;
  EXPECT_FALSE(base::isHttpUrl(std::string_view("http://h/\0x", 10)));
}

TEST(Url, PartsAreReadAsLibcurlReadsThem) {
  auto url = base::Url::parse("HTTPS://user:pw@Example.test:8443/a/b?x=1&y=2#top");
  ASSERT_TRUE(url);
  // The scheme comes back in lower case while the host keeps the case it was written in, so a
  // comparison of hosts has to allow for that.
  EXPECT_EQ(url->scheme, "https");
  EXPECT_EQ(url->host, "Example.test");
  EXPECT_EQ(url->port, "8443");
  EXPECT_EQ(url->path, "/a/b");
  EXPECT_EQ(url->query, "x=1&y=2");
  EXPECT_EQ(url->fragment, "top");
  EXPECT_TRUE(url->hasUserInfo);
  auto plain = base::Url::parse("http://h");
  ASSERT_TRUE(plain);
  // A missing path reads as "/", but a missing port stays empty and is not filled in with the
  // scheme's default.
  EXPECT_EQ(plain->path, "/");
  EXPECT_EQ(plain->port, "");
  EXPECT_FALSE(plain->hasUserInfo);
}
