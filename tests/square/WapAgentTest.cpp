// The signed web entry address: its inner path, its shape and its signature
// against a computation of our own and against the sandbox's check over HTTP.

#include <httplib.h>

#include "SquareFixture.h"
#include "core/ZAConfigs.h"
#include "platform/base/Url.h"
#include "platform/base/UrlCoding.h"
#include "sandbox/OAuthVerifier.h"
#include "square/ZAWapAgent.h"

namespace {

using namespace square_test;

// Fixed credentials, time and nonce make the signed address the same on each run, so its text can
// be compared in full.
ZAWapAgent::Signing signing() {
  ZAWapAgent::Signing s;
  s.apiHost = "http://api.example.test";
  s.uid = "10001";
  s.accessToken = "tok";
  s.tokenSecret = "ts";
  s.consumerKey = "ck";
  s.consumerSecret = "cs";
  s.ctype = "03502vudodivodaza";
  // The fraction is deliberate: the address must carry whole seconds, so 1700000000.4 has to come
  // out as oauth_timestamp=1700000000.
  s.now = 1700000000.4;
  s.nonce = "0F3A9E7C-1B2D-4C5E-8F90-A1B2C3D4E5F6";
  return s;
}

// Walks the query pair by pair and returns the first matching value just as it stands in the
// address, still percent-encoded. An address that does not parse, a missing key and an empty value
// all give "".
std::string query(const std::string& url, const std::string& key) {
  auto parsed = base::Url::parse(url);
  std::string q = parsed ? parsed->query : "";
  for (std::size_t at = 0; at < q.size();) {
    std::size_t amp = q.find('&', at);
    std::string pair = q.substr(at, amp == std::string::npos ? std::string::npos : amp - at);
    // The "=" belongs to the compared prefix. Without it "oauth_signature" would also match a pair
    // that starts with "oauth_signature_method".
    if (pair.starts_with(key + "=")) return pair.substr(key.size() + 1);
    if (amp == std::string::npos) break;
    at = amp + 1;
  }
  return "";
}

TEST(WapAgentPath, SchemeHostAndVerifyAreDroppedAsThePageAsks) {
  struct Case {
    const char* address;
    const char* path;
  } cases[] = {
      {"http://host/wap/game.php?gid=5&verify=abc&from=x", "/wap/game.php?gid=5&from=x"},
      {"https://host/a", "/a"},
      {"http://host/app/a?x=1", "/app/a?x=1"},
      {"/a?x=1&verify=k&b=2", "/a?x=1&b=2"},
      {"/a?x=1&verify=k", "/a?x=1"},
      {"/p?verify=1&a=2", "/p?&a=2"},
      {"/a?verify=k", "/a?"},
      {"/a?xverify=k", "/a?xverify=k"},
      {"verify=k&b=2", "&b=2"},
      {"http://host", "http://host"},  // no path after the host: kept whole
      {"short", "short"},
      {"", ""},
  };
  // Removal takes the "verify" pair and at most the "&" before it, so "/p?verify=1&a=2" keeps its
  // second separator and becomes "/p?&a=2". A longer name such as "xverify" must stay untouched.
  for (const auto& c : cases) EXPECT_EQ(ZAWapAgent::innerPath(c.address), c.path) << c.address;
  // Form encoding differs from the RFC 3986 encoding used for the signature below: hex digits are
  // lower case, a space becomes "+", "*" stays and "~" is escaped.
  EXPECT_EQ(ZAWapAgent::formEncode("/wap/game.php?gid=5&from=x"), "%2fwap%2fgame.php%3fgid%3d5%26from%3dx");
  EXPECT_EQ(ZAWapAgent::formEncode("a b-._*~张"), "a+b-._*%7e%e5%bc%a0");
}

TEST(WapAgentSignature, MatchesAnIndependentComputationAndChangesWithTheUser) {
  auto s = signing();
  std::string url = ZAWapAgent::wapagent("http://host/wap/game.php?gid=5&verify=abc&from=x", s);
  // The "&uid=" part stands before the "?", so it belongs to the signed address itself and not to
  // the parameters.
  std::string base = "http://api.example.test/mobile/wapagent.json&uid=10001";
  ASSERT_TRUE(url.starts_with(base + "?ctype=03502vudodivodaza&oauth_consumer_key=ck&oauth_nonce=" + s.nonce +
                              "&oauth_signature="))
      << url;
  EXPECT_TRUE(
      url.ends_with("&oauth_signature_method=HMAC-SHA1&oauth_timestamp=1700000000&oauth_token=tok"
                    "&oauth_version=1.0&rurl=%2fwap%2fgame.php%3fgid%3d5%26from%3dx"))
      << url;

  // The base string written out by hand, signed by the sandbox's own HMAC-SHA1.
  std::string params = "ctype=03502vudodivodaza&oauth_consumer_key=ck&oauth_nonce=" + s.nonce +
                       "&oauth_signature_method=HMAC-SHA1&oauth_timestamp=1700000000&oauth_token=tok"
                       "&oauth_version=1.0&rurl=" +
                       base::percentEncodeRfc3986("/wap/game.php?gid=5&from=x");
  // The HMAC key is the consumer secret and the token secret joined by "&". Address and parameters
  // are each encoded once more as they enter the base string, so a "/" in rurl, already "%2F" in
  // the parameters, is signed as "%252F".
  std::string expected = sandbox::OAuthVerifier::signature(
      "cs&ts", "GET&" + base::percentEncodeRfc3986(base) + "&" + base::percentEncodeRfc3986(params));
  // query() does not decode, so the Base64 signature has to be encoded before the two are
  // compared.
  EXPECT_EQ(query(url, "oauth_signature"), base::percentEncodeRfc3986(expected));

  // Nonce and time are copied along, which leaves the user id as the only cause of a different
  // signature.
  auto other = s;
  other.uid = "10002";
  EXPECT_NE(query(ZAWapAgent::wapagent("/wap/game.php", other), "oauth_signature"),
            query(ZAWapAgent::wapagent("/wap/game.php", s), "oauth_signature"));
}

class WapAgentSandboxTest : public SquareFixture {};

TEST_F(WapAgentSandboxTest, TheSandboxServesTheSignedPageAndRefusesAnAlteredOne) {
  // The same page is signed twice: nonce and signature must differ even though the page does not.
  std::string first = ZAWapAgent::wapagent("http://m.tavelo.cn/wap/weather.php?city=杭州 西湖&verify=x");
  std::string second = ZAWapAgent::wapagent("http://m.tavelo.cn/wap/weather.php?city=杭州 西湖&verify=x");
  EXPECT_NE(query(first, "oauth_nonce"), query(second, "oauth_nonce"));
  EXPECT_NE(query(first, "oauth_signature"), query(second, "oauth_signature"));

  httplib::Client client("127.0.0.1", server_->port());
  client.set_url_encode(false);  // the address goes out as the client wrote it
  // Keeps the address from its path on, because the client below is already bound to the sandbox's
  // host and port.
  auto pathOf = [](const std::string& url) { return url.substr(url.find("/mobile/")); };
  auto answer = client.Get(pathOf(first));
  // httplib gives an empty result when the connection fails, so this check must come before the
  // status is read.
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 302);
  // The redirect leads to the inner page: host and "verify" are gone, while the space and the
  // Chinese characters survive the round trip.
  EXPECT_EQ(base::percentDecode(answer->get_header_value("Location")), "/wap/weather.php?city=杭州 西湖");

  // Another user's id in the path, or another page in "rurl", breaks the signature.
  for (auto [from, to] :
       {std::pair<std::string, std::string>{"&uid=10001", "&uid=10002"}, {"weather.php", "calendar.php"}}) {
    // Each round starts again from the accepted address, so exactly one thing is changed. Were the
    // searched text absent, replace() would throw instead of sending an unaltered address.
    std::string altered = pathOf(first);
    altered.replace(altered.find(from), from.size(), to);
    auto refused = client.Get(altered);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403) << altered;
  }
}

TEST_F(WapAgentSandboxTest, TheSandboxRedirectsOnlyToAPathOfItsOwn) {
  httplib::Client client("127.0.0.1", server_->port());
  client.set_url_encode(false);
  // Signs the page properly before asking, so a refusal concerns the page and not the signature:
  // 404 here against 403 for an altered address. A failed connection gives 0, which equals neither
  // expected status.
  auto status = [&](const std::string& page) {
    std::string url = ZAWapAgent::wapagent(page);
    auto answer = client.Get(url.substr(url.find("/mobile/")));
    return answer ? answer->status : 0;
  };
  // A browser reads a back-slash as a slash: "/\x" names another host as "//x" does.
  for (const char* elsewhere : {"//evil.example/x", "/\\evil.example/x", "/\\/evil.example", "x/y"})
    EXPECT_EQ(status(elsewhere), 404) << elsewhere;
  // A back-slash further along is harmless to the host: "/a\b" still begins with one slash
  // followed by a name.
  for (const char* own : {"/wap/x", "/", "/a\\b"}) EXPECT_EQ(status(own), 302) << own;
}

TEST_F(WapAgentSandboxTest, WhatLeavesTheClientIsThePageWithoutTheSigning) {
  std::string url = ZAWapAgent::wapagent("http://m.tavelo.cn/wap/city.php?gid=5&verify=abc");
  // The way back from a signed address: the page is taken out of it and put behind the public web
  // host, leaving user id, token and signature behind.
  std::string shared = ZAWapAgent::publicAddress(url);
  EXPECT_EQ(shared, ZAConfigs::sharedInstance().webHostStr() + "/wap/city.php?gid=5");
  for (const char* secret : {"oauth_token", "oauth_signature", "uid=", "verify="})
    EXPECT_EQ(shared.find(secret), std::string::npos) << secret;
  // The path looks like a signed entry, but the host is another one, so the address must come back
  // unchanged.
  EXPECT_EQ(ZAWapAgent::publicAddress("http://elsewhere.test/mobile/wapagent.json&uid=1?rurl=x"),
            "http://elsewhere.test/mobile/wapagent.json&uid=1?rurl=x");
  EXPECT_EQ(ZAWapAgent::publicAddress("https://www.tavelo.cn/game/farm.html"),
            "https://www.tavelo.cn/game/farm.html");
}

}  // namespace
