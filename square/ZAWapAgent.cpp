/*
 * Builds signed addresses for the service's pages and turns such an address back into one fit for
 * sharing. A page address is cut to its path and query, signed with the session's OAuth values and
 * placed form-encoded in rurl. publicAddress goes the other way: it recognises an entry by origin
 * and path, decodes rurl and puts the web host before it. Both directions rely on the same kPath
 * and rurl name.
 */
#include "square/ZAWapAgent.h"

#include <cmath>
#include <cstdio>

#include "core/ZAConfigs.h"
#include "core/ZEAuthorize.h"
#include "core/ZEEncode.h"
#include "platform/base/Clock.h"
#include "platform/base/Url.h"
#include "platform/base/UrlCoding.h"

std::string ZAWapAgent::dropSchemeAndHost(const std::string& address) {
  if (address.size() < 8 || address.front() == '/') return address;
  for (std::size_t i = 7; i < address.size(); ++i)
    if (address[i] == '/' && address[i - 1] != '/') return address.substr(i);
  return address;
}

std::string ZAWapAgent::removeVerify(const std::string& path) {
  static constexpr std::string_view kKey = "verify=";
  std::size_t i = path.find(kKey);
  if (i == std::string::npos) return path;
  // The key counts only at the start or after "?" or "&", so "/p?noverify=1" stays as it is.
  if (i > 0 && path[i - 1] != '?' && path[i - 1] != '&') return path;
  std::size_t j = path.find('&', i + kKey.size());
  std::string before = path.substr(0, i);
  // The separator after the parameter is kept, so the one before it goes: "/p?a=1&verify=x&b=2"
  // becomes "/p?a=1&b=2".
  if (!before.empty() && before.back() == '&') before.pop_back();
  return before + (j == std::string::npos ? std::string() : path.substr(j));
}

std::string ZAWapAgent::innerPath(const std::string& pageAddress) {
  return removeVerify(dropSchemeAndHost(pageAddress));
}

std::string ZAWapAgent::formEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() * 3);
  // Unsigned, because a negative char would index outside kHex; byte 0xE4 gives "%e4".
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '*') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string ZAWapAgent::wapagent(const std::string& pageAddress, const Signing& s) {
  std::string path = innerPath(pageAddress);
  std::string base = s.apiHost + kPath + "&uid=" + s.uid;
  char timestamp[32];
  std::snprintf(timestamp, sizeof timestamp, "%.0f", s.now);
  // The signature takes the plain path, while the query below carries it form-encoded. Timestamp
  // and nonce must be the same text in both.
  std::string signature = ZEAuthorize().getSignatureWithAccessToken(
      s.accessToken, s.consumerKey, "HMAC-SHA1", s.consumerSecret,
      s.tokenSecret.empty() ? std::nullopt : std::optional<std::string>(s.tokenSecret), timestamp, s.nonce,
      "1.0", base, path, s.ctype, "GET");
  return base + "?ctype=" + s.ctype + "&oauth_consumer_key=" + s.consumerKey + "&oauth_nonce=" + s.nonce +
         "&oauth_signature=" + base::percentEncodeRfc3986(signature) +
         "&oauth_signature_method=HMAC-SHA1&oauth_timestamp=" + timestamp + "&oauth_token=" + s.accessToken +
         "&oauth_version=1.0&rurl=" + formEncode(path);
}

std::string ZAWapAgent::wapagent(const std::string& pageAddress) {
  auto& configs = ZAConfigs::sharedInstance();
  Signing s;
  s.apiHost = configs.apiHostStr();
  s.uid = configs.uid().value_or("");
  s.accessToken = configs.accessToken().value_or("");
  s.tokenSecret = configs.tokenSecret().value_or("");
  s.consumerKey = configs.consumerKey();
  s.consumerSecret = configs.consumerSecret();
  s.ctype = ZAConfigs::APP_CTYPE;
  s.now = base::Clock::wallSeconds();
  s.nonce = ZEEncode::GUIDString();
  return wapagent(pageAddress, s);
}

namespace {

bool sameOrigin(const base::Url& a, const base::Url& b) {
  return a.scheme == b.scheme && a.host == b.host && a.port == b.port;
}

}  // namespace

bool ZAWapAgent::isSignedEntry(const std::string& url) {
  auto parsed = base::Url::parse(url);
  auto api = base::Url::parse(ZAConfigs::sharedInstance().apiHostStr());
  // The uid follows kPath before any "?", so it belongs to the parsed path and only a prefix test
  // can match.
  return parsed && api && sameOrigin(*parsed, *api) && parsed->path.starts_with(kPath);
}

std::string ZAWapAgent::publicAddress(const std::string& url) {
  if (!isSignedEntry(url)) return url;
  // isSignedEntry has already parsed this url with success, so the result is used unchecked.
  auto parsed = base::Url::parse(url);
  std::string rurl;
  std::string_view query = parsed->query;
  while (!query.empty()) {
    std::size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    if (pair.starts_with("rurl=")) rurl = base::percentDecode(pair.substr(5), true);
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  std::string web = ZAConfigs::sharedInstance().webHostStr();
  while (!web.empty() && web.back() == '/') web.pop_back();
  // Without an rurl the address becomes the root of the web site.
  if (rurl.empty() || rurl.front() != '/') rurl.insert(0, "/");
  return web + rurl;
}
