#pragma once

// Carries the previous client generation's login over: reads its account file
// "account0.bin" from the documents folder and removes it after the hand-over.

#include <filesystem>

#include "platform/base/Value.h"

class ZAUtils_Update20Wrapper {
 public:
  static std::filesystem::path accountFilePath();
  // {"uid", "email", "username", "logourl", "logo120url", "access_token",
  // "token_secret", "note"} as strings, or nothing when the file is missing or damaged.
  static base::DictionaryRef account20Info();
  // 0 when the file was removed.
  static int delete20AccountCache();
};
