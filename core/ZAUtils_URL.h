#pragma once

// Completion of the inner API paths that travel in "rurl" to the agent endpoint,
// and the server-side size variants of image URLs.

#include <optional>
#include <string>

class ZAUtils_URL {
 public:
  static ZAUtils_URL& sharedInstance();

  // "&uid=" gets the signed-in user id (empty when signed out), "&verify=" goes,
  // and the client's version fields are appended. The type has no effect.
  std::string convertTo20URL(const std::string& path, int rtType) const;
  std::string convertTo20URL(const std::string& path) const { return convertTo20URL(path, 1); }
  static std::optional<std::string> imageUrlWithSize(const std::optional<std::string>& url,
                                                     const std::string& size);
  std::string machineName() const;
};
