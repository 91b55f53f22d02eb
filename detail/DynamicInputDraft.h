#pragma once

// Unsent text of the comment inputs: one plain UTF-8 file per user, action and item
// in the signed-in user's documents folder, offered again for 20 minutes. A file
// older than that is deleted the first time it is asked for. The times are read
// from the clock, so a manual clock moves the drafts' age too.

#include <cstdint>
#include <optional>
#include <string>

class DynamicInputDraft {
 public:
  static constexpr double kLifetimeSeconds = 1200;

  // The list input's draft of an action on an item.
  static std::string managerName(int actionType, std::int64_t objectId);
  // The detail bar's draft; replies carry the id of the comment they answer, every
  // other action 0, so a comment's draft is found again after a reply.
  static std::string barName(int actionType, std::int64_t objectId, std::int64_t threadId);
  // Only names these two make pass; any other name (a path from a stored task) is refused.
  static bool isDraftName(const std::string& name);
  // documents/uid/name; "" when nobody is signed in or the name is not a draft name.
  static std::string pathOf(const std::string& name);

  // The text when the draft is younger than 1200 s; an older one is deleted.
  static std::optional<std::string> load(const std::string& name);
  // Written atomically; an empty text gives an empty file. False when it cannot be.
  static bool save(const std::string& name, const std::string& text);
  static void remove(const std::string& name);
};
