#pragma once

// Absolute URLs read with libcurl's parser, the one the HTTP client fetches with, so
// that what a check accepts is what the client would fetch.

#include <optional>
#include <string>
#include <string_view>

namespace base {

struct Url {
  std::string scheme;  // lower case
  std::string host;    // an IPv6 address keeps its brackets
  std::string port;    // as written; empty when none
  std::string path;    // at least "/"
  std::string query;   // without the '?'; empty when none
  std::string fragment;
  bool hasUserInfo = false;  // a user name or password before the host

  // Nothing when the text is not an absolute URL libcurl accepts (blanks, control
  // characters, a port beyond 65535, an unclosed IPv6 bracket ...).
  static std::optional<Url> parse(std::string_view text);
};

// An absolute http or https URL with a host: what the client fetches.
bool isHttpUrl(std::string_view text);

}  // namespace base
