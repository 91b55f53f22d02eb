/*
 * Pins down the edge cases of the string, URL, file, date and colour helpers with literal expected
 * values. The resource directory, the device time zone and the clock are shared by the whole
 * process, so tests that replace one put it back before they end; otherwise later tests would run
 * against the replacement.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "core/TaveloColor.h"
#include "core/Utils.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/base/TimeZone.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"

TEST(Utils, UrlEncodeStringOnlyEncodesStrings) {
  EXPECT_EQ(Utils::urlEncodeString(base::Value("a b&c/~")), "a%20b%26c%2F~");
  EXPECT_EQ(Utils::urlEncodeString(base::Value("!*'();:@&=+$,/?%#[]")),
            "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D");
  EXPECT_EQ(Utils::urlEncodeString(base::Value("中文")), "%E4%B8%AD%E6%96%87");
  // A number is not turned into text first: 12 gives "", not "12".
  for (const base::Value& notText : {base::Value(12), base::Value(), base::Value::null(), base::Value(1.5)}) {
    EXPECT_EQ(Utils::urlEncodeString(notText), "");
  }
}

TEST(Utils, UrlDecodeValueNeedsWellFormedUtf8) {
  // "+" stays a plus sign and is not read as a space. A lone %FF byte and a cut-off escape both
  // give no value.
  EXPECT_EQ(Utils::urlDecodeValue("x%20y+z%E4%B8%AD"), "x y+z中");
  EXPECT_FALSE(Utils::urlDecodeValue("%FF").has_value());
  EXPECT_FALSE(Utils::urlDecodeValue("50%").has_value());
}

TEST(Utils, ParseURLKeyValues) {
  auto kv = Utils::parseURLKeyValues("a=1&b&c=x%20y&a=2");
  ASSERT_TRUE(kv);
  // "b" has no "=" and is dropped, and the second "a" replaces the first, so four pieces leave two
  // entries.
  EXPECT_EQ(kv->count(), 2u);
  EXPECT_EQ(kv->get("a"), base::Value("2"));
  EXPECT_EQ(kv->get("c"), base::Value("x y"));
  EXPECT_FALSE(kv->contains("b"));

  auto token = Utils::parseURLKeyValues("oauth_token=t1&oauth_token_secret=s%2B2&user_id=123&extra=a=b");
  EXPECT_EQ(token->get("oauth_token_secret"), base::Value("s+2"));
  EXPECT_EQ(token->get("user_id"), base::Value("123"));
  EXPECT_EQ(token->get("extra"), base::Value("a"));  // parts after a second "=" dropped

  // A value that does not decode is skipped, the rest is kept.
  auto bad = Utils::parseURLKeyValues("x=%FF&y=1&&=e&z=");
  EXPECT_FALSE(bad->contains("x"));
  EXPECT_EQ(bad->get("y"), base::Value("1"));
  // An empty key or an empty value is kept as long as the "=" is there.
  EXPECT_EQ(bad->get(""), base::Value("e"));
  EXPECT_EQ(bad->get("z"), base::Value(""));

  // Empty input gives null and not an empty dictionary, so callers must check before use.
  EXPECT_EQ(Utils::parseURLKeyValues(""), nullptr);
}

TEST(Utils, GetFilePathNeedsOneDotAndAnExistingResource) {
  testing_support::TempDir dir;
  std::ofstream(dir / "Controllers.plist") << "<plist/>";
  std::ofstream(dir / "a.b.plist") << "x";
  base::Paths::setResourcesDirOverride(dir.path());
  EXPECT_EQ(Utils::getFilePath("Controllers.plist"), dir / "Controllers.plist");
  // "a.b.plist" exists in the directory, so its refusal comes from the second dot and not from a
  // missing file.
  for (const char* name :
       {"a.b.plist", "Controllers", "Missing.plist", "../x.plist", "/etc.passwd", ".plist"}) {
    EXPECT_FALSE(Utils::getFilePath(name).has_value()) << name;
  }
  base::Paths::setResourcesDirOverride({});
}

TEST(Utils, FormatDateUsesTheDeviceZone) {
  base::TimeZone::setDevice(*base::TimeZone::byId("Asia/Shanghai"));
  // 1367389815 is 06:30:15 UTC, which is 14:30 at UTC+8.
  EXPECT_EQ(Utils::formatDate(base::Date(1367389815), "yyyy-MM-dd HH:mm"), "2013-05-01 14:30");
  base::TimeZone::resetDevice();
}

TEST(Utils, MillisecondsFollowTheClockIn64Bits) {
  {
    testing_support::ScopedManualClock clock{1367389815.1237};
    // 1367389815.1237 s is 1367389815123.7 ms; the fraction is cut off, not rounded up to 124.
    EXPECT_EQ(Utils::getMillisecondsSince1970(), 1367389815123);
    clock->advance(1.0);
    EXPECT_EQ(Utils::getMillisecondsSince1970(), 1367389816123);
  }
  // The manual clock has gone out of scope, so this reads real time. 2^31 ms is only about 25 days
  // after 1970, so a 32-bit result could not pass.
  EXPECT_GT(Utils::getMillisecondsSince1970(), std::int64_t{1} << 31);
}

TEST(TaveloColor, AlphaByteOnlyWhenThereIsOne) {
  struct Case {
    std::uint32_t value;
    gfx::Color expected;
  };
  const Case cases[] = {
      {0x333333, gfx::Color::rgba(0x33 / 255.0, 0x33 / 255.0, 0x33 / 255.0, 1)},
      {0xFF333333, gfx::Color::rgba(0x33 / 255.0, 0x33 / 255.0, 0x33 / 255.0, 1)},
      {0xEDE8E3, gfx::Color::rgba(0xED / 255.0, 0xE8 / 255.0, 0xE3 / 255.0, 1)},
      {0x5B000000, gfx::Color::rgba(0, 0, 0, 0x5B / 255.0)},
      {0x01FF0000, gfx::Color::rgba(1, 0, 0, 1 / 255.0)},
      // Top bit set: negative as a signed number, so opaque.
      {0x80FFFFFF, gfx::Color::rgba(1, 1, 1, 1)},
      {0x00000000, gfx::Color::rgba(0, 0, 0, 1)},
  };
  // The top byte counts as alpha only from 0x01 to 0x7F: 0x5B000000 is black at 91/255. Both
  // functions must agree, so colorWithRGB honours that byte too.
  for (const auto& c : cases) {
    EXPECT_EQ(TaveloColor::colorWithARGB(c.value), c.expected) << std::hex << c.value;
    EXPECT_EQ(TaveloColor::colorWithRGB(c.value), c.expected) << std::hex << c.value;
  }
  // Alpha comes last: 51/255 is 0.2 and 102/255 is 0.4.
  EXPECT_EQ(TaveloColor::colorWithIntRed(255, 0, 51, 102), gfx::Color::rgba(1, 0, 0.2, 0.4));
}
