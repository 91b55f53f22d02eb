/*
 * Builds OAuth 1.0 signatures and header text from parameter dictionaries, and reads the token
 * answer. Every signing method makes a base string from verb, URL and sorted parameters and passes
 * it to sign; they differ in the URL, the parameters and above all in how the key is put together.
 * On the answer side the raw body is split into fields, and the delegate gets the user id, token
 * and token secret.
 */
#include "core/ZEAuthorize.h"

#include <strings.h>

#include <algorithm>

#include "platform/base/Crypto.h"
#include "platform/base/UrlCoding.h"

ZEAuthorize::ZEAuthorize(std::string userName, std::string userPassword, std::string appKey,
                         std::string appSecret, base::Value xauth)
    : userName_(std::move(userName)),
      userPassword_(std::move(userPassword)),
      appKey_(std::move(appKey)),
      appSecret_(std::move(appSecret)),
      xauth_(std::move(xauth)) {}

std::string ZEAuthorize::stringFromDictionary(const base::DictionaryRef& params) {
  if (!params) return {};
  auto keys = params->keys();
  // The sort is stable, so keys that differ only in case keep the dictionary's order.
  std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  });
  std::string out;
  for (const auto& k : keys) {
    const auto& v = params->get(k);
    // Numbers and other non-string values are left out of the signature; a caller who wants one
    // signed must set it as a string.
    if (!v.isString()) continue;
    if (!out.empty()) out += '&';
    out += k + "=" + base::percentEncodeRfc3986(v.stringValue());
  }
  return out;
}

// Values end up encoded twice, once in the parameter string and once as part of the base string:
// "k" with "a b" becomes "k=a%20b" and then "k%3Da%2520b".
std::string ZEAuthorize::getSignatureBaseStringWithHttpMethod(const std::string& method,
                                                              const std::string& url,
                                                              const base::DictionaryRef& params) {
  return method + "&" + base::percentEncodeRfc3986(url) + "&" +
         base::percentEncodeRfc3986(stringFromDictionary(params));
}

// Fields keep the dictionary's own order here, unlike in the signed string. Without string values
// the result is just "OAuth " with its trailing space.
std::string ZEAuthorize::stringFromDictionaryForOAuthRequestHeadField(const base::DictionaryRef& params) {
  std::string joined;
  if (params) {
    for (const auto& [k, v] : *params) {
      if (!v.isString()) continue;
      if (!joined.empty()) joined += ',';
      joined += k + "=\"" + base::percentEncodeRfc3986(v.stringValue()) + "\"";
    }
  }
  return "OAuth " + joined;
}

// Keeps pieces with exactly one "=": "a=1&b=2=3&c" yields only "a". Values are stored as they
// came, without percent-decoding, and a repeated key is set again.
base::DictionaryRef ZEAuthorize::infoFromOAuthRequestReturnString(const std::string& text) {
  auto out = base::Dictionary::make();
  std::size_t pos = 0;
  while (pos <= text.size()) {
    auto amp = text.find('&', pos);
    if (amp == std::string::npos) amp = text.size();
    std::string piece = text.substr(pos, amp - pos);
    auto eq = piece.find('=');
    if (eq != std::string::npos && piece.find('=', eq + 1) == std::string::npos)
      out->set(piece.substr(0, eq), piece.substr(eq + 1));
    // At the last piece amp equals the text's size, so this steps past it and ends the loop; an
    // empty text takes one round and adds nothing.
    pos = amp + 1;
  }
  return out;
}

std::string ZEAuthorize::sign(const std::string& key, const std::string& base) {
  return base::base64Encode(base::hmacSha1(key, base));
}

std::string ZEAuthorize::getSignatureWithAccessToken(
    const std::string& accessToken, const std::string& consumerKey, const std::string& signatureMethod,
    const std::string& consumerSecret, const Text& tokenSecret, const std::string& timeStamp,
    const std::string& nonce, const std::string& version, const std::string& url, const std::string& rurl,
    const std::string& ctype, const std::string& httpMethod) const {
  auto params = base::Dictionary::make({{"oauth_consumer_key", consumerKey},
                                        {"oauth_signature_method", signatureMethod},
                                        {"oauth_timestamp", timeStamp},
                                        {"oauth_nonce", nonce},
                                        {"oauth_version", version},
                                        {"oauth_token", accessToken},
                                        {"rurl", rurl},
                                        {"ctype", ctype}});
  std::string key = consumerSecret;
  // An absent token secret leaves the key without "&", while a present but empty one still adds
  // it. The two keys give different signatures.
  if (tokenSecret) key += "&" + *tokenSecret;
  return sign(key, getSignatureBaseStringWithHttpMethod(httpMethod, url, params));
}

// The secret is percent-encoded and the key ends in "&" with nothing behind it, as no token secret
// takes part yet. The token path is appended here, so server must come without it.
std::string ZEAuthorize::getSignatureWithHttpMethod(const std::string& method, const std::string& server,
                                                    const base::DictionaryRef& params,
                                                    const std::string& secret) const {
  return sign(base::percentEncodeRfc3986(secret) + "&",
              getSignatureBaseStringWithHttpMethod(method, server + "/oauth/access_token", params));
}

// Signs the server text as the whole URL, with nothing appended. The last argument, a token
// secret, has no effect on the key.
std::string ZEAuthorize::getOpenApiSignatureHttpMethod(const std::string& method, const std::string& server,
                                                       const base::DictionaryRef& params,
                                                       const std::string& secret, const std::string&) const {
  return sign(base::percentEncodeRfc3986(secret) + "&",
              getSignatureBaseStringWithHttpMethod(method, server, params));
}

// Both secrets enter the key exactly as given, without percent-encoding. The GET twin below
// differs only in the verb, which is part of the signed text, so the two signatures cannot be
// swapped.
std::string ZEAuthorize::getPostSignatureWithConsumerSecret(const std::string& consumerSecret,
                                                            const std::string& tokenSecret,
                                                            const std::string& url,
                                                            const base::DictionaryRef& params) const {
  return sign(consumerSecret + "&" + tokenSecret, getSignatureBaseStringWithHttpMethod("POST", url, params));
}

std::string ZEAuthorize::getGetSignatureWithConsumerSecret(const std::string& consumerSecret,
                                                           const std::string& tokenSecret,
                                                           const std::string& url,
                                                           const base::DictionaryRef& params) const {
  return sign(consumerSecret + "&" + tokenSecret, getSignatureBaseStringWithHttpMethod("GET", url, params));
}

// A body containing "error" anywhere, or one with fewer than three usable fields, ends here
// without a call to the delegate.
void ZEAuthorize::gettingAccessTokenSuccessWithData(const std::string& bytes) {
  if (bytes.find("error") != std::string::npos) return;
  auto info = infoFromOAuthRequestReturnString(bytes);
  if (info->count() > 2 && delegate_)
    delegate_->authorizeSuccess(*this, info->get("user_id").stringValue(),
                                info->get("oauth_token").stringValue(),
                                info->get("oauth_token_secret").stringValue());
}

// The body of the finished request takes the same path as a direct call, so both obey the same
// checks.
void ZEAuthorize::requestDidLoadRawResponse(ZERequest&, const std::string& bytes) {
  gettingAccessTokenSuccessWithData(bytes);
}

void ZEAuthorize::requestDidFailWithError(ZERequest&, const base::Error& error) {
  if (delegate_) delegate_->authorizeFailed(*this, error);
}
