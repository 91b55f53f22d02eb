#pragma once

// Checks the OAuth 1.0 signature of a client request the way the service does:
// HMAC-SHA1 over "METHOD&url&params" with every parameter but the signature,
// keys sorted byte-wise, keys and values RFC 3986 encoded. Requests signed for a
// signed-in user (or an x_auth login) carry "oauth_signature" and sign the full
// URL; anonymous ones carry "sig" and sign only the URL's path. "deviceid" and
// "ctype" are signed like any parameter.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sandbox {

struct SignedRequest {
  std::string method;   // "GET" or "POST"
  std::string fullUrl;  // scheme://host[:port]/path as the client addressed it
  std::string path;
  std::vector<std::pair<std::string, std::string>> params;  // decoded
};

struct Verification {
  enum class Status { Ok, MissingFields, UnknownConsumer, UnknownToken, BadSignature };
  Status status = Status::MissingFields;
  std::int64_t uid = 0;  // 0 for anonymous and x_auth requests
  bool xauth = false;
  std::string token;
};

class OAuthVerifier {
 public:
  using SecretLookup = std::function<std::optional<std::string>(const std::string&)>;
  struct TokenInfo {
    std::string secret;
    std::int64_t uid = 0;
  };
  using TokenLookup = std::function<std::optional<TokenInfo>(const std::string&)>;

  OAuthVerifier(SecretLookup consumers, TokenLookup tokens);

  Verification verify(const SignedRequest& request) const;

  // The pieces, exposed for the sandbox's own tests.
  static std::string baseString(const std::string& method, const std::string& url,
                                std::vector<std::pair<std::string, std::string>> params);
  static std::string signature(const std::string& key, const std::string& baseString);

 private:
  SecretLookup consumers_;
  TokenLookup tokens_;
};

}  // namespace sandbox
