#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/base/Crypto.h"

namespace {

std::string hex(const std::vector<std::uint8_t>& bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (auto b : bytes) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 0xF]);
  }
  return out;
}

}  // namespace

TEST(Crypto, DigestsMatchKnownVectors) {
  EXPECT_EQ(base::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(base::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(hex(base::md5("abc")), base::md5Hex("abc"));
  EXPECT_EQ(hex(base::sha1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // Digests see every byte, including NUL and bytes above 0x7F.
  EXPECT_NE(base::md5Hex(std::string("a\0b", 3)), base::md5Hex("a"));
}

TEST(Crypto, HmacSha1MatchesKnownVectors) {
  EXPECT_EQ(hex(base::hmacSha1("Jefe", "what do ya want for nothing?")),
            "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
  // A signing key made of an empty consumer secret and token secret is just "&",
  // and a completely empty key must still work.
  EXPECT_EQ(hex(base::hmacSha1("", "")), "fbdb1d1b18aa6c08324b7d64b71fb76370690e1d");
  // Keys longer than the block size are hashed first.
  std::string longKey(80, '\xaa');
  EXPECT_EQ(hex(base::hmacSha1(longKey, "Test Using Larger Than Block-Size Key - Hash Key First")),
            "aa4ae5e15272d00e95705637ce8a3b55ed402112");
}

TEST(Crypto, Base64RoundTripsAndRejectsGarbage) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (auto [plain, coded] : cases) {
    EXPECT_EQ(base::base64Encode(std::string_view(plain)), coded);
    auto bytes = base::base64Decode(coded);
    ASSERT_TRUE(bytes) << coded;
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), plain);
  }
  std::vector<std::uint8_t> binary = {0x00, 0xFF, 0xFE, 0x80};
  EXPECT_EQ(base::base64Decode(base::base64Encode(binary)), binary);
  // Wrapped text and a left-out final padding decode.
  for (const char* coded : {"Zm9v\r\nYmFy", " Zm9v YmFy\n", "Zm9vYg"}) {
    auto bytes = base::base64Decode(coded);
    ASSERT_TRUE(bytes) << coded;
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), std::string(coded) == "Zm9vYg" ? "foob" : "foobar");
  }
  // '=' inside the text, too much or too little padding, and foreign characters.
  for (const char* bad : {"Zm9v!", "Z", "Zm9vY===", "Zg=", "=Zg=", "Zg=A", "Zm=v", "Zm9vYmFy\x80"})
    EXPECT_FALSE(base::base64Decode(bad)) << bad;
}

TEST(Crypto, RandomBytesHaveTheAskedSizeAndVary) {
  EXPECT_TRUE(base::randomBytes(0).empty());
  EXPECT_EQ(base::randomBytes(33).size(), 33u);
  EXPECT_NE(base::randomBytes(16), base::randomBytes(16));
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 8; ++i) seen.insert(base::randomUInt32());
  EXPECT_GT(seen.size(), 1u);
}
