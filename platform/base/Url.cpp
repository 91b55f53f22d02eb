/*
 * Splits a URL into its parts with libcurl, copying each into a plain struct so that no libcurl
 * memory outlives the call. isHttpUrl builds on that parse and adds the scheme and host
 * conditions.
 */
#include "platform/base/Url.h"

#include <curl/curl.h>

#include <memory>

namespace base {
namespace {

// A part that is absent reads as an empty string, so callers cannot tell it from an empty one. The
// text belongs to libcurl's allocator and is released with curl_free after copying.
std::string part(CURLU* url, CURLUPart which) {
  char* text = nullptr;
  if (curl_url_get(url, which, &text, 0) != CURLUE_OK || !text) return {};
  std::string out(text);
  curl_free(text);
  return out;
}

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
  // libcurl reads a C string: text with a NUL inside is no URL.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
  if (!url || curl_url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), 0) != CURLUE_OK)
    return std::nullopt;
  Url out;
  out.scheme = part(url.get(), CURLUPART_SCHEME);
  out.host = part(url.get(), CURLUPART_HOST);
  out.port = part(url.get(), CURLUPART_PORT);
  out.path = part(url.get(), CURLUPART_PATH);
  out.query = part(url.get(), CURLUPART_QUERY);
  out.fragment = part(url.get(), CURLUPART_FRAGMENT);
  out.hasUserInfo = !part(url.get(), CURLUPART_USER).empty() || !part(url.get(), CURLUPART_PASSWORD).empty();
  return out;
}

bool isHttpUrl(std::string_view text) {
  auto url = Url::parse(text);
  return url && (url->scheme == "http" || url->scheme == "https") && !url->host.empty();
}

}  // namespace base
