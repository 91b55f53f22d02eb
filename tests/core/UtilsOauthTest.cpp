// Signing rules, checked against the sandbox's own verifier (an independent
// implementation) and one signature computed outside this code base.

#include <gtest/gtest.h>

#include "core/UtilsOauth.h"
#include "sandbox/OAuthVerifier.h"

namespace {

const char* kUrl = "http://api.test/mobile/agent3.json";

// Every field is fixed, so signatures and nonces can be compared with literals; changing one
// invalidates the expected strings below. Without a token, both token fields keep their defaults.
UtilsOauth::Context context(bool withToken, bool signedIn) {
  UtilsOauth::Context c;
  c.consumerKey = "ck";
  c.consumerSecret = "cs";
  if (withToken) {
    c.accessToken = "tok";
    c.tokenSecret = "ts";
  }
  c.deviceId = "dev";
  c.ctype = "03502vudodivodaza";
  c.signedIn = signedIn;
  c.now = 1700000000.25;
  c.random = 5;
  return c;
}

// Knows one consumer, "ck" with secret "cs", and one token, "tok" with secret "ts" and uid 7; any
// other key or token finds no secret. The request is presented as a POST to kUrl, so it suits only
// parameters signed for that URL with the third argument of appendPublicArgs true.
sandbox::Verification verify(const base::DictionaryRef& params) {
  sandbox::OAuthVerifier verifier(
      [](const std::string& key) -> std::optional<std::string> {
        if (key == "ck") return "cs";
        return std::nullopt;
      },
      [](const std::string& token) -> std::optional<sandbox::OAuthVerifier::TokenInfo> {
        if (token == "tok") return sandbox::OAuthVerifier::TokenInfo{"ts", 7};
        return std::nullopt;
      });
  sandbox::SignedRequest r{"POST", kUrl, "/mobile/agent3.json", {}};
  for (const auto& [k, v] : *params) r.params.emplace_back(k, v.stringValue());
  return verifier.verify(r);
}

TEST(UtilsOauth, SigningStatesFollowTheServicesRules) {
  struct Case {
    const char* name;
    bool token, signedIn, xauth;
    const char* signatureKey;
    bool sendsToken;
    std::int64_t uid;
  };
  // With x_auth the stored token must stay out of the request, so the verifier reports uid 0 even
  // though context() supplied "tok". Without x_auth the same token yields uid 7.
  const Case cases[] = {
      {"anonymous", false, false, false, "sig", false, 0},
      {"signed in", true, true, false, "oauth_signature", true, 7},
      {"half-made account", true, true, false, "oauth_signature", true, 7},
      {"x_auth while a token is stored", true, true, true, "oauth_signature", false, 0},
      {"x_auth signed out", false, false, true, "oauth_signature", false, 0},
  };
  for (const auto& c : cases) {
    auto params = base::Dictionary::make({{"rurl", "/capi/rest.php?method=a.b&n=张三"}});
    if (c.xauth) {
      params->set("x_auth_mode", "client_auth");
      params->set("x_auth_username", "demo@tavelo.test");
      params->set("x_auth_password", "p&ss word");
    }
    // Stale signatures under both names must be gone after signing. If the unused one survived,
    // the sum of the two contains() results below would be 2 instead of 1.
    params->set("sig", "stale");
    params->set("oauth_signature", "stale");
    UtilsOauth::appendPublicArgs(params, kUrl, true, "1.0", context(c.token, c.signedIn));
    EXPECT_TRUE(params->contains(c.signatureKey)) << c.name;
    EXPECT_EQ(params->contains("sig") + params->contains("oauth_signature"), 1) << c.name;
    EXPECT_EQ(params->contains("oauth_token"), c.sendsToken) << c.name;
    EXPECT_EQ(params->get("deviceid").stringValue(), "dev") << c.name;
    auto v = verify(params);
    EXPECT_EQ(v.status, sandbox::Verification::Status::Ok) << c.name;
    EXPECT_EQ(v.uid, c.uid) << c.name;
  }
}

TEST(UtilsOauth, GetValuesAreSignedRawAndSentEncodedWithSpacesAsPercent2520) {
  auto params = base::Dictionary::make({{"rurl", "/x?&a=1"}, {"q", "a b&c"}});
  UtilsOauth::appendPublicArgs(params, kUrl, false, "1.0", context(true, true));
  // The space becomes %20 and then %2520, while "&" is encoded just once, to %26. The signature is
  // sent encoded too, so its "+" and "=" appear as %2B and %3D.
  EXPECT_EQ(params->get("q").stringValue(), "a%2520b%26c");
  EXPECT_EQ(params->get("rurl").stringValue(), "%2Fx%3F%26a%3D1");
  EXPECT_EQ(params->get("oauth_nonce").stringValue(), "A3B19EE60EDF78F007CB28E0D87F78D2");
  EXPECT_EQ(params->get("oauth_timestamp").stringValue(), "1700000000");
  EXPECT_EQ(params->get("oauth_signature").stringValue(), "dEYaLGuuOgxHDMsUo4UTw%2BL4OwE%3D");
}

TEST(UtilsOauth, NoncesDifferWithinOneSecond) {
  auto a = base::Dictionary::make(), b = base::Dictionary::make();
  auto ca = context(false, false), cb = context(false, false);
  // Moves the time from .25 to .45 within the same second and leaves random at 5, so the
  // timestamps match and the nonces can differ only through the fraction of the second.
  cb.now += 0.2;
  UtilsOauth::appendPublicArgs(a, kUrl, true, "1.0", ca);
  UtilsOauth::appendPublicArgs(b, kUrl, true, "1.0", cb);
  EXPECT_EQ(a->get("oauth_timestamp"), b->get("oauth_timestamp"));
  EXPECT_NE(a->get("oauth_nonce"), b->get("oauth_nonce"));
}

TEST(UtilsOauth, OpenApiVariantSignsThePathAsSig) {
  auto params = base::Dictionary::make({{"x_auth_mode", "client_auth"}});
  // The final true selects the variant that signs under "sig". Here x_auth_mode alone does not
  // suppress the token.
  UtilsOauth::appendPublicArgs(params, kUrl, true, "1.0", context(true, true), true);
  EXPECT_TRUE(params->contains("sig"));
  EXPECT_TRUE(params->contains("oauth_token"));  // x_auth needs all three fields here
  // Scheme, host, port and query are all dropped, leaving just the path.
  EXPECT_EQ(UtilsOauth::pathOfUrl("https://h.example:8080/a/b.json?x=1"), "/a/b.json");
  EXPECT_EQ(UtilsOauth::md5("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(UtilsOauth::hmac_sha1("key", "The quick brown fox jumps over the lazy dog"),
            "3nybhbi3iqa8ino29wqQcBydtNk=");
}

}  // namespace
