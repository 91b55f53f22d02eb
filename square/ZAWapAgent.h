#pragma once

// Addresses of the service's mobile web pages signed for the signed-in user: the
// page's path and query travel in "rurl" to the API host's web agent
// "/mobile/wapagent.json&uid=<uid>", with the user's OAuth 1.0 fields and an
// HMAC-SHA1 signature over that base, so that the page knows the user without a
// second sign-in. The game list and the recommended apps sign their pages here.

#include <string>
#include <string_view>

class ZAWapAgent {
 public:
  static constexpr const char* kPath = "/mobile/wapagent.json";

  // Everything a signing reads; normally the session of ZAConfigs, the clock and
  // a new UUID.
  struct Signing {
    std::string apiHost;
    std::string uid;
    std::string accessToken;
    std::string tokenSecret;
    std::string consumerKey;
    std::string consumerSecret;
    std::string ctype;
    double now = 0;     // seconds since 1970
    std::string nonce;  // a UUID
  };

  // The signed address of a page of the service, for the signed-in user.
  static std::string wapagent(const std::string& pageAddress);
  static std::string wapagent(const std::string& pageAddress, const Signing& signing);

  // The page's path and query: scheme and host dropped, a "verify=" parameter removed.
  static std::string innerPath(const std::string& pageAddress);
  static std::string dropSchemeAndHost(const std::string& address);
  static std::string removeVerify(const std::string& path);
  // Form encoding byte by byte: letters, digits and "-._*" stay, a blank becomes
  // "+", every other byte "%xx" in lower-case hexadecimal.
  static std::string formEncode(std::string_view text);

  // What may leave the client of an address (shared in a record, sent as a game's
  // address): a signed entry address of the API host becomes its page on the web
  // site, without the user's id, token and signature; any other address stays.
  static std::string publicAddress(const std::string& url);
  static bool isSignedEntry(const std::string& url);
};
