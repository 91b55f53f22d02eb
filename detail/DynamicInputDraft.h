#pragma once

// Unsent text of the comment inputs, with the mentions and faces the pickers put
// in: one file per user, action and item in the signed-in user's documents folder,
// offered again for 20 minutes. A file older than that is deleted the first time
// it is asked for. The times are read from the clock, so a manual clock moves the
// drafts' age too.
//
// A draft is a property list {"text", "tokens"} in "<name>.plist". Drafts of
// earlier versions, plain UTF-8 text in "<name>", are still read, as text without
// tokens (what looks like a mention in them stays text).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "layout/EditorTokens.h"

class DynamicInputDraft {
 public:
  static constexpr double kLifetimeSeconds = 1200;

  struct Content {
    std::string text;
    std::vector<EditorTokens::Token> tokens;
  };

  // The list input's draft of an action on an item.
  static std::string managerName(int actionType, std::int64_t objectId);
  // The detail bar's draft; replies carry the id of the comment they answer, every
  // other action 0, so a comment's draft is found again after a reply.
  static std::string barName(int actionType, std::int64_t objectId, std::int64_t threadId);
  // Only names these two make pass; any other name (a path from a stored task) is refused.
  static bool isDraftName(const std::string& name);
  // documents/uid/name (the earlier plain form); "" when nobody is signed in or the
  // name is not a draft name. The draft itself is that path with ".plist".
  static std::string pathOf(const std::string& name);

  // The draft when it is younger than 1200 s; an older one is deleted.
  static std::optional<Content> load(const std::string& name);
  // Written atomically (an earlier plain draft of the name goes). False when it cannot be.
  static bool save(const std::string& name, const Content& content);
  static void remove(const std::string& name);
};
