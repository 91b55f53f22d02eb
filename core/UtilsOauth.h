#pragma once

// OAuth 1.0 (HMAC-SHA1) signing of request parameters, with the service's own
// rules: anonymous calls sign only the URL's path and carry the signature as
// "sig"; "deviceid" and "ctype" are signed; an x_auth login has no token and is
// signed with the consumer secret alone; parameters travel in the query or the
// form body, never in a header.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Value.h"

class UtilsOauth {
 public:
  // Everything a signing reads besides the parameters; normally taken from
  // ZAConfigs, the clock and the random source.
  struct Context {
    std::string consumerKey;
    std::string consumerSecret;
    std::optional<std::string> accessToken;
    std::optional<std::string> tokenSecret;
    std::optional<std::string> deviceId;
    std::string ctype;
    bool signedIn = false;  // logged in, or a half-made account
    double now = 0;         // seconds since 1970, with fraction
    std::uint32_t random = 0;
  };

  // Adds the OAuth and device fields and the signature to `params` (string values).
  // For a GET the values are left percent-encoded for the query string.
  static void utilityAppendPublicArgs(const base::DictionaryRef& params, const std::string& url, bool isPost,
                                      const std::string& version);
  // The same for the open API: x_auth needs all three x_auth fields, the URL part is
  // always the path, the signature is always "sig".
  static void openApiAppendPublicArgs(const base::DictionaryRef& params, const std::string& url, bool isPost,
                                      const std::string& version);
  static void appendPublicArgs(const base::DictionaryRef& params, const std::string& url, bool isPost,
                               const std::string& version, const Context& context, bool openApi = false);
  static Context currentContext();

  // Keys sorted byte-wise, "key=value" with both percent-encoded, joined by "&".
  static std::string utilityComposeArgs(const base::DictionaryRef& params);
  // 32 upper-case hexadecimal characters.
  static std::string md5(std::string_view text);
  // Base64 of HMAC-SHA1(key, text).
  static std::string hmac_sha1(std::string_view key, std::string_view text);

  static bool isXAuth(const base::DictionaryRef& params, bool openApi = false);
  // The path of a URL: no scheme, host or query.
  static std::string pathOfUrl(const std::string& url);
};
