#pragma once

// Texts of comments and replies typed but not sent, per signed-in user, per kind
// of input and per item: "inputCache<kind>.plist" in the user's folder of the
// documents folder, a dictionary of item id -> text. Nothing is kept while nobody
// is signed in.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/Value.h"

class ZAInputCacheManager {
 public:
  static ZAInputCacheManager& sharedInstance();

  // Stores the text for the item (an empty text as an empty entry); nothing happens
  // without both. `tokens` (what the pickers put into the text, as the editor writes
  // it down) are kept beside the text under "<item id>.tokens"; none drops them.
  void addOneCacheItemWithType(int type, const std::optional<std::string>& content,
                               const std::optional<std::string>& itemId, const base::Value& tokens = {});
  // The stored text, or "" when there is none.
  std::string cacheContentWithType(int type, const std::string& itemId);
  // The stored text with the tokens kept beside it (absent when there are none).
  struct CachedText {
    std::string text;
    base::Value tokens;
  };
  CachedText cacheItemWithType(int type, const std::string& itemId);
  // Drafts stay in the user's folder after a logout.
  void processUserLogout() {}

  static std::optional<std::filesystem::path> filePath(int type);
};
