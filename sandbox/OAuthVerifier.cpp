/*
 * Recomputes a request's signature from its decoded parameters and the secrets that two injected
 * lookups return, then compares it with the one sent. verify() checks in a fixed order: fields,
 * consumer, token, signature; the first failure sets the status.
 */
#include "sandbox/OAuthVerifier.h"

#include <openssl/crypto.h>

#include <algorithm>

#include "platform/base/Crypto.h"
#include "platform/base/UrlCoding.h"

namespace sandbox {

namespace {

const std::string* find(const SignedRequest& r, const std::string& key) {
  for (const auto& [k, v] : r.params)
    if (k == key) return &v;
  return nullptr;
}

bool sameText(const std::string& a, const std::string& b) {
  // CRYPTO_memcmp takes the same time wherever the bytes differ; it needs equal lengths, hence the
  // size test first.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

OAuthVerifier::OAuthVerifier(SecretLookup consumers, TokenLookup tokens)
    : consumers_(std::move(consumers)), tokens_(std::move(tokens)) {}

std::string OAuthVerifier::baseString(const std::string& method, const std::string& url,
                                      std::vector<std::pair<std::string, std::string>> params) {
  // Sorts by the decoded name. verify() has refused repeated names, so ties do not arise there.
  std::sort(params.begin(), params.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string joined;
  for (const auto& [k, v] : params) {
    if (!joined.empty()) joined += '&';
    joined += base::percentEncodeRfc3986(k);
    joined += '=';
    joined += base::percentEncodeRfc3986(v);
  }
  // The joined text is encoded a second time: the value "a b" is "a%20b" in joined and "a%2520b"
  // here.
  return method + "&" + base::percentEncodeRfc3986(url) + "&" + base::percentEncodeRfc3986(joined);
}

std::string OAuthVerifier::signature(const std::string& key, const std::string& baseString) {
  return base::base64Encode(base::hmacSha1(key, baseString));
}

Verification OAuthVerifier::verify(const SignedRequest& request) const {
  Verification out;
  const std::string* consumerKey = find(request, "oauth_consumer_key");
  const std::string* fullSig = find(request, "oauth_signature");
  const std::string* pathSig = find(request, "sig");
  // Exactly one of the two signatures must be present. These early returns keep the initial
  // status, MissingFields.
  if (!consumerKey || (!fullSig && !pathSig) || (fullSig && pathSig) || !find(request, "oauth_timestamp") ||
      !find(request, "oauth_nonce") || !find(request, "oauth_signature_method") ||
      *find(request, "oauth_signature_method") != "HMAC-SHA1")
    return out;
  // A parameter sent twice cannot be signed unambiguously.
  for (std::size_t i = 0; i < request.params.size(); ++i)
    for (std::size_t j = i + 1; j < request.params.size(); ++j)
      if (request.params[i].first == request.params[j].first) return out;

  auto consumerSecret = consumers_(*consumerKey);
  if (!consumerSecret) {
    out.status = Verification::Status::UnknownConsumer;
    return out;
  }
  out.xauth =
      find(request, "x_auth_mode") || (find(request, "x_auth_username") && find(request, "x_auth_password"));

  // The "&" stays even without a token secret: "cs&" for anonymous and x_auth requests, "cs&ts"
  // with a token. An x_auth login ignores a token sent along.
  std::string key = *consumerSecret + "&";
  if (const std::string* token = find(request, "oauth_token"); token && !out.xauth) {
    auto info = tokens_(*token);
    if (!info) {
      out.status = Verification::Status::UnknownToken;
      return out;
    }
    out.uid = info->uid;
    out.token = *token;
    key += info->secret;
  }

  std::vector<std::pair<std::string, std::string>> signedParams;
  for (const auto& p : request.params)
    if (p.first != "oauth_signature" && p.first != "sig") signedParams.push_back(p);
  const std::string& url = fullSig ? request.fullUrl : request.path;
  std::string expected = signature(key, baseString(request.method, url, std::move(signedParams)));
  if (!sameText(expected, fullSig ? *fullSig : *pathSig)) {
    out.status = Verification::Status::BadSignature;
    // The uid was set before the signature was checked, so a failed request must not keep it.
    out.uid = 0;
    return out;
  }
  out.status = Verification::Status::Ok;
  return out;
}

}  // namespace sandbox
