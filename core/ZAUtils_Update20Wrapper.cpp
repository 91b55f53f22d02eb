/*
 * Turns the key-value block of an old account file into a dictionary of strings, and deletes that
 * file on a separate call, so the caller must read before it deletes.
 */
#include "core/ZAUtils_Update20Wrapper.h"

#include <cstdio>

#include "core/AccountFileReader.h"
#include "platform/base/Paths.h"

std::filesystem::path ZAUtils_Update20Wrapper::accountFilePath() {
  return base::Paths::documentsDir() / "account0.bin";
}

base::DictionaryRef ZAUtils_Update20Wrapper::account20Info() {
  auto block = account_file_load(accountFilePath().string());
  if (!block) return nullptr;
  if (kvblock_measure(block->data(), block->size(), 0) < 1) return nullptr;
  auto info = base::Dictionary::make();
  info->set("uid", std::to_string(kvblock_int_for_key(*block, "uid", 0)));
  // A missing text becomes "", so every key is present in the result.
  for (const char* key :
       {"email", "username", "logourl", "logo120url", "access_token", "token_secret", "note"})
    info->set(key, kvblock_text_for_key(*block, key).value_or(""));
  return info;
}

// A file that was not there also gives 1.
int ZAUtils_Update20Wrapper::delete20AccountCache() {
  return std::remove(accountFilePath().c_str()) == 0 ? 0 : 1;
}
