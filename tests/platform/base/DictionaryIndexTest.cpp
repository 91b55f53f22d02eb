#include <gtest/gtest.h>

#include "platform/base/Value.h"

// Large dictionaries look keys up through a hash index; keys whose length is not
// a multiple of eight once hashed bytes past their end, so equal keys missed.
TEST(DictionaryIndex, FindsEveryKeyWhateverItsLength) {
  auto d = base::Dictionary::create();
  std::vector<std::string> keys;
  for (int len = 1; len <= 40; ++len) keys.push_back(std::string(static_cast<std::size_t>(len), 'k') + "_");
  for (const auto& k : keys) d->set(k, base::Value(k));
  for (const auto& k : keys) {
    std::string probe = k;  // a separate buffer with other bytes after the key
    probe.reserve(100);
    EXPECT_EQ(d->get(std::string_view(probe)).stringValue(), k);
  }
}
