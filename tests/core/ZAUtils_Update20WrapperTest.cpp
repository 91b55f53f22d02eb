/*
 * Builds account files byte by byte and checks what ZAUtils_Update20Wrapper reads from them.
 * block() lays out a key-value table, file() puts a digest and a length in front, and the fixture
 * writes the result to the wrapper's path inside a temporary data directory. The tests then cover
 * accepted field types and defaults, refused damage, and the block measuring routine called on its
 * own.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>

#include "core/AccountFileReader.h"
#include "core/ZAUtils_Update20Wrapper.h"
#include "platform/base/Crypto.h"
#include "platform/base/Paths.h"
#include "support/TempDir.h"

namespace {

struct Entry {
  unsigned type;
  std::string key;
  std::string value;
};

std::string le(std::uint64_t v, int bytes) {
  std::string out;
  // Lowest byte first: le(6, 2) is 06 00. bytes may be at most 8, since shifting a 64-bit value by
  // 64 is undefined.
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i));
  return out;
}

std::string block(const std::vector<Entry>& entries) {
  std::string table, body;
  std::size_t off = 2 + 4 * entries.size();
  for (const auto& e : entries) {
    // An entry holds the type in its top byte and the key's offset from the block start in the
    // lower 24 bits. With one entry the first key sits at 2 + 4 = 6, so type 6 gives 0x06000006.
    // Offsets must stay under 16 MiB or they run into the type.
    table += le((std::uint64_t(e.type) << 24) | (off + body.size()), 4);
    // The NUL is added as a char, because appending it as a string literal would add nothing.
    body += e.key + '\0' + e.value;
  }
  return le(entries.size(), 2) + table + body;
}

std::string text(const std::string& s) { return s + '\0'; }

std::string file(const std::string& data, bool upperDigest = false, int lengthDelta = 0) {
  std::string digest = base::md5Hex(data);
  if (upperDigest)
    for (auto& c : digest) c = static_cast<char>(std::toupper(c));
  // The digest covers the data alone, so a file with a wrong length can still carry a matching
  // digest and test the length rule by itself.
  return digest + le(static_cast<std::uint32_t>(data.size() + lengthDelta), 4) + data;
}

class Update20Test : public ::testing::Test {
 protected:
  void SetUp() override { base::Paths::setDataDirOverride(dir_.path()); }
  void TearDown() override { base::Paths::setDataDirOverride({}); }
  void write(const std::string& bytes) {
    std::ofstream(ZAUtils_Update20Wrapper::accountFilePath(), std::ios::binary) << bytes;
  }
  testing_support::TempDir dir_;
};

TEST_F(Update20Test, ReadsTheFixtureFileOfTheOldClient) {
  std::filesystem::copy_file(testing_support::fixturePath("account0.bin"),
                             ZAUtils_Update20Wrapper::accountFilePath());
  auto info = ZAUtils_Update20Wrapper::account20Info();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->count(), 8u);
  EXPECT_EQ(info->get("uid").stringValue(), "123456789012");
  EXPECT_EQ(info->get("email").stringValue(), "old@tavelo.test");
  EXPECT_EQ(info->get("username").stringValue(), "老用户");
  EXPECT_EQ(info->get("logo120url").stringValue(), "http://img.tavelo.test/a120.jpg");
  EXPECT_EQ(info->get("access_token").stringValue(), "tok&en=1");
  EXPECT_EQ(info->get("token_secret").stringValue(), "sec ret");
  EXPECT_EQ(info->get("note").stringValue(), "n");
  EXPECT_EQ(ZAUtils_Update20Wrapper::delete20AccountCache(), 0);
  EXPECT_FALSE(ZAUtils_Update20Wrapper::account20Info());
}

TEST_F(Update20Test, FieldTypesAndDefaults) {
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    const char* uid;
    const char* username;
  };
  // Integers are signed by width: 0x85 in one byte is 133 - 256 = -123. A missing uid reads "0",
  // the other missing fields read empty, and a username of type 7 counts as missing.
  const Case cases[] = {
      {"uid as text", {{6, "uid", text("12345")}}, "12345", ""},
      {"uid as 32-bit -1", {{2, "uid", le(0xFFFFFFFF, 4)}}, "-1", ""},
      {"uid as 8-bit", {{0, "uid", le(0x85, 1)}}, "-123", ""},
      {"no uid", {{6, "username", text("u")}}, "0", "u"},
      {"length-prefixed username", {{7, "username", le(2, 2) + "ab"}}, "0", ""},
      {"first of two wins", {{6, "username", text("first")}, {6, "username", text("second")}}, "0", "first"},
  };
  for (const auto& c : cases) {
    write(file(block(c.entries)));
    auto info = ZAUtils_Update20Wrapper::account20Info();
    ASSERT_TRUE(info) << c.name;
    EXPECT_EQ(info->get("uid").stringValue(), c.uid) << c.name;
    EXPECT_EQ(info->get("username").stringValue(), c.username) << c.name;
    EXPECT_EQ(info->get("access_token").stringValue(), "") << c.name;
  }
}

TEST_F(Update20Test, DamagedFilesAreRejected) {
  std::string good = block({{6, "uid", text("1")}, {6, "access_token", text("t")}});
  std::string shortByOne = file(good);
  shortByOne.pop_back();
  // A header takes 32 + 4 bytes, so 20 are too few; an empty block lacks its 2-byte count; the
  // nested count of 3 needs 2 + 12 bytes where 2 exist.
  const std::pair<const char*, std::string> cases[] = {
      {"missing", ""},
      {"upper-case digest", file(good, true)},
      {"one byte short", shortByOne},
      {"negative length", base::md5Hex(good) + le(0xFFFFFFFF, 4) + good},
      {"header only", std::string(20, 'a')},
      {"empty block", file("")},
      {"type 12", file(block({{12, "uid", "x"}}))},
      {"text without end", file(block({{6, "uid", "12"}}))},
      {"key offset outside", file(le(1, 2) + le((6u << 24) | 0xFFFF, 4) + "uid")},
      {"nested block too long", file(block({{5, "n", le(3, 2)}}))},
  };
  for (const auto& [name, bytes] : cases) {
    std::filesystem::remove(ZAUtils_Update20Wrapper::accountFilePath());
    if (std::strcmp(name, "missing") != 0) write(bytes);
    EXPECT_FALSE(ZAUtils_Update20Wrapper::account20Info()) << name;
  }
}

// A hostile account file crashed or stalled the first start of the new client.
TEST_F(Update20Test, HostileFilesAreRefusedNotFollowed) {
  // Blocks nested 100000 deep (8 bytes a level): the recursive reader ran out of stack.
  std::string level = le(1, 2) + le((5u << 24) | 6, 4) + std::string("n\0", 2);
  std::string deep;
  // Offset 6 is the key "n" and its value begins at byte 8, where the next level starts, so
  // joining the levels nests them.
  for (int i = 0; i < 100000; ++i) deep += level;
  deep += block({{6, "uid", text("1")}});
  write(file(deep));
  EXPECT_FALSE(ZAUtils_Update20Wrapper::account20Info());
  // A FIFO in the file's place blocked the reader for good.
  std::filesystem::remove(ZAUtils_Update20Wrapper::accountFilePath());
  // Opening a FIFO to read waits for a writer, and none comes here. The old file had to go first
  // because mkfifo fails on an existing path.
  ASSERT_EQ(::mkfifo(ZAUtils_Update20Wrapper::accountFilePath().c_str(), 0600), 0);
  EXPECT_FALSE(ZAUtils_Update20Wrapper::account20Info());
  // A length of nearly 2 GiB stated in a 40-byte file is refused before anything is taken.
  EXPECT_FALSE(account_file_parse(std::string(32, '0') + le(0x7FFFFFF0, 4) + "abcd"));
}

TEST(AccountFileReader, MeasuresNestedAndSizedValues) {
  std::string nested = block({{6, "k", text("v")}});
  std::string b =
      block({{5, "n", nested}, {8, "s", le(3, 1) + "abc"}, {9, "l", le(2, 4) + "xy"}, {255, "z", ""}});
  auto* bytes = reinterpret_cast<const std::uint8_t*>(b.data());
  // The result is the number of bytes the block takes. 0 can stand for a block that does not fit,
  // because even the empty one below takes 2 bytes.
  EXPECT_EQ(kvblock_measure(bytes, b.size(), 0), b.size());
  EXPECT_EQ(kvblock_measure(bytes, b.size() - 1, 0), 0u);  // last key's end cut off
  std::string empty = le(0, 2);
  EXPECT_EQ(kvblock_measure(reinterpret_cast<const std::uint8_t*>(empty.data()), 2, 0), 2u);
}

}  // namespace
