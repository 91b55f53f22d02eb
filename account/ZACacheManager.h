#pragma once

// Empties the client's caches when the user asks for it: the picture cache, the
// stale dated marker files of older versions and earlier days, and the cached
// server answers kept in the signed-in users' folders. Drafts, user options, the
// upload queue and the session are never touched. Each operation answers false
// when something it meant to delete is still there.

#include <string>

#include "platform/base/Date.h"

class ZACacheManager {
 public:
  // The three below, in this order; may run on any thread.
  static bool clearAllCache();
  static bool clearImageCache();
  // Marker files "<version>_advert.plist", "<version>_guide.plist" and
  // "<version>_internalGuide.plist" of another version than `version`, and
  // "<yyyy-MM-dd>_banner_black.plist" of another day than `now`'s (device zone).
  static bool clearOutOfDateFile();
  static bool clearOutOfDateFile(const std::string& version, const base::Date& now);
  // The folders of data categories' cached answers inside each user's folder,
  // deleted on the engine's data thread, where those caches are written.
  static bool clearDataCache();
};
