/*
 * Adds the common arguments to a request's dictionary and signs them with HMAC-SHA1 in the manner
 * of OAuth 1.0. Both public entry points collect keys, tokens, time and a random number into a
 * Context and hand it to appendPublicArgs, which changes the dictionary in place. The signature
 * covers the method, the URL part and the sorted arguments, so everything to be signed must be set
 * before it is computed.
 */
#include "core/UtilsOauth.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "platform/base/Clock.h"
#include "platform/base/Crypto.h"
#include "platform/base/Strings.h"
#include "platform/base/UrlCoding.h"

std::string UtilsOauth::md5(std::string_view text) { return base::hexEncode(base::md5(text), true); }

std::string UtilsOauth::hmac_sha1(std::string_view key, std::string_view text) {
  return base::base64Encode(base::hmacSha1(key, text));
}

// Sorting by the unencoded key makes the text independent of the dictionary's own order: b = "x y"
// and a = "1" give "a=1&b=x%20y". A value that is not a string counts as empty, so numbers must be
// passed as text.
std::string UtilsOauth::utilityComposeArgs(const base::DictionaryRef& params) {
  if (!params) return {};
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& [k, v] : *params) pairs.emplace_back(k, v.isString() ? v.stringValue() : std::string());
  std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  for (const auto& [k, v] : pairs) {
    if (!out.empty()) out += '&';
    out += base::percentEncodeRfc3986(k);
    out += '=';
    out += base::percentEncodeRfc3986(v);
  }
  return out;
}

// The open API needs the mode, the user name and the password together; otherwise the mode alone,
// or name and password together, are enough. The caller must have ruled out null params.
bool UtilsOauth::isXAuth(const base::DictionaryRef& params, bool openApi) {
  bool mode = params->contains("x_auth_mode");
  bool pair = params->contains("x_auth_username") && params->contains("x_auth_password");
  return openApi ? (mode && pair) : (mode || pair);
}

std::string UtilsOauth::pathOfUrl(const std::string& url) {
  std::string rest = url;
  if (auto scheme = rest.find("://"); scheme != std::string::npos) {
    rest = rest.substr(scheme + 3);
    auto slash = rest.find_first_of("/?#");
    rest = slash == std::string::npos ? std::string() : rest.substr(slash);
  }
  if (auto q = rest.find_first_of("?#"); q != std::string::npos) rest.resize(q);
  return rest;
}

// All outside state is read here, so the signing itself depends only on its arguments. A half-made
// account counts as signed in.
UtilsOauth::Context UtilsOauth::currentContext() {
  auto& configs = ZAConfigs::sharedInstance();
  Context c;
  c.consumerKey = configs.consumerKey();
  c.consumerSecret = configs.consumerSecret();
  c.accessToken = configs.accessToken();
  c.tokenSecret = configs.tokenSecret();
  c.deviceId = configs.deviceId();
  c.ctype = ZAConfigs::APP_CTYPE;
  c.signedIn = configs.logined() || configs.myUserInfo()->isSemiAccount();
  c.now = base::Clock::wallSeconds();
  // The nonce's random part comes from OpenSSL, not from a generator reseeded by the second.
  c.random = base::randomUInt32();
  return c;
}

void UtilsOauth::utilityAppendPublicArgs(const base::DictionaryRef& params, const std::string& url,
                                         bool isPost, const std::string& version) {
  appendPublicArgs(params, url, isPost, version, currentContext(), false);
}

void UtilsOauth::openApiAppendPublicArgs(const base::DictionaryRef& params, const std::string& url,
                                         bool isPost, const std::string& version) {
  appendPublicArgs(params, url, isPost, version, currentContext(), true);
}

void UtilsOauth::appendPublicArgs(const base::DictionaryRef& params, const std::string& url, bool isPost,
                                  const std::string& version, const Context& c, bool openApi) {
  // A null or immutable dictionary is left as it is, without a signature.
  if (!params || !params->isMutable()) return;
  bool xauth = isXAuth(params, openApi);

  char text[64];
  std::snprintf(text, sizeof text, "%.6f", c.now + static_cast<double>(c.random));
  std::string nonce = md5(text);

  // An xAuth call leaves oauth_token alone. Other calls set the current token, or remove a
  // leftover one when there is none.
  if (!xauth) {
    if (c.accessToken)
      params->set("oauth_token", *c.accessToken);
    else
      params->remove("oauth_token");
  }
  params->set("oauth_consumer_key", c.consumerKey);
  params->set("oauth_signature_method", "HMAC-SHA1");
  std::snprintf(text, sizeof text, "%.0f", c.now);
  params->set("oauth_timestamp", std::string(text));
  params->set("oauth_nonce", nonce);
  params->set("oauth_version", version);
  // Signatures from an earlier pass must go before the base text is built, or they would be signed
  // as arguments.
  params->remove("oauth_signature");
  params->remove("sig");
  params->set("deviceid", c.deviceId.value_or(""));
  params->set("ctype", c.ctype);

  // The full form signs the URL as passed and writes "oauth_signature"; the other signs only the
  // path and writes "sig". Open API calls use the short form even when signed in.
  bool fullForm = !openApi && (c.signedIn || xauth);
  std::string urlPart = fullForm ? url : pathOfUrl(url);
  // The arguments are encoded a second time as a whole, so their own '=' and '&' become %3D and
  // %26 and can't be mistaken for the separators.
  std::string base = std::string(isPost ? "POST" : "GET") + "&" + base::percentEncodeRfc3986(urlPart) + "&" +
                     base::percentEncodeRfc3986(utilityComposeArgs(params));
  // The '&' stays even when no token secret follows it.
  std::string key = c.consumerSecret + "&";
  if (c.tokenSecret && !c.tokenSecret->empty() && !xauth) key += *c.tokenSecret;
  params->set(fullForm ? "oauth_signature" : "sig", hmac_sha1(key, base));

  // POST values stay unencoded. For GET the rewriting must follow the signing, which uses the raw
  // values, and it covers the signature too. A GET dictionary should be signed only once, since a
  // second pass would sign and encode the encoded values.
  if (isPost) return;
  // The service reads GET values with spaces sent as %2520: spaces become "%20"
  // first, then the whole value is percent-encoded once.
  for (const auto& key : params->keys()) {
    const auto& v = params->get(key);
    std::string raw = v.isString() ? v.stringValue() : std::string();
    // "a b" becomes "a%20b" and then "a%2520b"; a '+' in the signature becomes "%2B".
    params->set(key, base::percentEncodeRfc3986(base::replaceAll(raw, " ", "%20")));
  }
}
