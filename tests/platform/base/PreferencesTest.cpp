/*
 * Exercises the preference stores against real files in a temporary data folder. Values go in
 * through set, reach a property list through synchronize or a change of folder, and are read back
 * after the folder override has moved away and returned. The standard store and the named suites
 * are long-lived objects that follow the current override, so a test may keep its reference across
 * reloads. Other tests cover conversion between types, refused values, damaged or oversized files
 * and writers on several threads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "platform/base/FileUtil.h"
#include "platform/base/Paths.h"
#include "platform/base/Preferences.h"
#include "platform/base/PropertyList.h"
#include "support/HostileFiles.h"
#include "support/TempDir.h"

using base::Dictionary;
using base::Paths;
using base::Preferences;
using base::Value;
namespace fs = std::filesystem;

namespace {

// Each test gets a data folder of its own; stores reload from it on next use.
class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override { Paths::setDataDirOverride(home_.path()); }
  void TearDown() override { Paths::setDataDirOverride({}); }
  // Leaves the folder and comes back: the stores must read what they wrote.
  void reload() {
    testing_support::TempDir elsewhere;
    // The move to another folder is what makes the stores drop their contents; setting the same
    // folder again would not prove that anything was read from disk.
    Paths::setDataDirOverride(elsewhere.path());
    Paths::setDataDirOverride(home_.path());
  }
  // As a member it outlives TearDown, so the override is cleared before this object is destroyed.
  testing_support::TempDir home_;
};

}  // namespace

TEST_F(PreferencesTest, PersistAcrossReloadInStandardStoreAndSuites) {
  auto& prefs = Preferences::standard();
  auto* settings = Preferences::suite("ZASettingConfig");
  ASSERT_TRUE(settings);
  // A name stands for one shared store, so both calls must give the same pointer.
  EXPECT_EQ(settings, Preferences::suite("ZASettingConfig"));

  EXPECT_TRUE(prefs.set("api_host", "http://127.0.0.1:8080"));
  // This is 2^32: a store that kept only 32 bits would read back 0.
  EXPECT_TRUE(prefs.set("user_id", 4294967296LL));
  EXPECT_TRUE(prefs.set("fortune_show_alert", false));
  EXPECT_TRUE(prefs.set("flags", Value(Dictionary::make({{"coach8", "1.0.0"}}))));
  EXPECT_TRUE(settings->set("push_night", true));
  EXPECT_FALSE(prefs.contains("push_night"));  // suites are separate
  ASSERT_TRUE(prefs.synchronize());
  ASSERT_TRUE(settings->synchronize());
  EXPECT_TRUE(fs::exists(home_ / "Preferences.plist"));
  EXPECT_TRUE(fs::exists(home_.path() / "Preferences" / "ZASettingConfig.plist"));

  reload();
  EXPECT_EQ(prefs.getString("api_host"), "http://127.0.0.1:8080");
  EXPECT_EQ(prefs.getInt("user_id"), 4294967296LL);
  // A missing key also reads as false, so contains is needed to show that the stored false came
  // back.
  EXPECT_TRUE(prefs.contains("fortune_show_alert"));
  EXPECT_FALSE(prefs.getBool("fortune_show_alert"));
  EXPECT_EQ(prefs.getDictionary("flags")->get("coach8"), Value("1.0.0"));
  EXPECT_TRUE(settings->getBool("push_night"));

  // The removal has to reach the file as well, or the reload would bring the key back.
  prefs.remove("api_host");
  Preferences::synchronizeAll();
  reload();
  EXPECT_FALSE(prefs.contains("api_host"));
  EXPECT_TRUE(prefs.contains("user_id"));
}

TEST_F(PreferencesTest, ChangesBelongToTheFolderTheyWereMadeIn) {
  auto& prefs = Preferences::standard();
  EXPECT_TRUE(prefs.set("user_id", 1001));
  testing_support::TempDir other;
  Paths::setDataDirOverride(other.path());  // unsynchronised change is written to the first folder
  EXPECT_FALSE(prefs.contains("user_id"));
  EXPECT_TRUE(prefs.set("user_id", 2002));
  EXPECT_TRUE(prefs.synchronize());
  Paths::setDataDirOverride(home_.path());
  // No synchronize was called while this folder was current, so 1001 can only be here if the
  // change of folder wrote it out.
  EXPECT_EQ(prefs.getInt("user_id"), 1001);
  // Read from the file itself, since the store now serves the first folder again.
  EXPECT_EQ(base::PropertyList::readDictionary(other / "Preferences.plist")->get("user_id"), Value(2002));
}

TEST_F(PreferencesTest, TypedReadersConvertLikeThePlatform) {
  auto& p = Preferences::standard();
  struct Case {
    Value stored;
    bool asBool;
    std::int64_t asInt;
    double asDouble;
    std::string asString;
  };
  // The first row stores an absent value, which leaves no key, so it gives the defaults of a
  // missing one. Fractions are cut, not rounded: 3.75 reads as 3. Text is parsed, so "YES" is true
  // and 1, while "abc" is false and 0. Raw bytes convert to nothing and give the same defaults.
  const Case cases[] = {
      {Value(), false, 0, 0, ""},         {Value(true), true, 1, 1, "1"},
      {Value(7), true, 7, 7, "7"},        {Value(2.5), true, 2, 2.5, Value(2.5).description()},
      {Value("12"), true, 12, 12, "12"},  {Value("3.75"), true, 3, 3.75, "3.75"},
      {Value("YES"), true, 1, 1, "YES"},  {Value("0"), false, 0, 0, "0"},
      {Value("abc"), false, 0, 0, "abc"}, {Value(base::Bytes{1}), false, 0, 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(p.set("k", c.stored));
    SCOPED_TRACE(c.stored.description());
    EXPECT_EQ(p.getBool("k"), c.asBool);
    EXPECT_EQ(p.getInt("k"), c.asInt);
    EXPECT_DOUBLE_EQ(p.getDouble("k"), c.asDouble);
    EXPECT_EQ(p.getString("k"), c.asString);
  }
  // Containers are not converted: an array answers getArray, and the readers for the other kinds
  // give nothing.
  EXPECT_TRUE(p.set("k", Value(base::Array::make({1}))));
  EXPECT_TRUE(p.getArray("k"));
  EXPECT_FALSE(p.getDictionary("k"));
  EXPECT_FALSE(p.getData("k"));
}

TEST_F(PreferencesTest, StoresImmutableCopiesAndRefusesNonPlistValues) {
  auto& p = Preferences::standard();
  auto list = base::Array::make({"a"});
  EXPECT_TRUE(p.set("list", Value(list)));
  list->push("b");  // the caller keeps changing its own container
  auto stored = p.getArray("list");
  // The store copied the list when it was set, so it holds one element while the caller's list
  // holds two.
  EXPECT_EQ(stored->count(), 1u);
  // The array handed out refuses changes, so the stored contents can be altered only through set.
  EXPECT_FALSE(stored->push("c"));

  // Each refused set below must leave this 1 in place, which is checked after the save.
  EXPECT_TRUE(p.set("keep", 1));
  EXPECT_FALSE(p.set("keep", Value::null()));
  EXPECT_FALSE(p.set("keep", Value(Dictionary::make({{"o", Value(std::make_shared<base::Object>())}}))));
  EXPECT_FALSE(p.set("keep", std::nan("")));
  // Texts the file cannot hold would make every later write of the store fail.
  EXPECT_FALSE(p.set("keep", std::string("a\0b", 3)));
  EXPECT_FALSE(p.set("keep", "\xff"));
  // The explicit length of 2 makes the zero byte part of the key; a plain literal would end before
  // it.
  EXPECT_FALSE(p.set(std::string_view("k\0", 2), 1));
  EXPECT_TRUE(p.synchronize());
  EXPECT_EQ(p.getInt("keep"), 1);
  EXPECT_TRUE(p.set("keep", Value()));  // absent removes
  EXPECT_FALSE(p.contains("keep"));

  // The name becomes a file name inside the Preferences folder, so an empty one, or one with path
  // steps or separators, gives no store.
  for (const char* bad : {"", "..", "../etc", "a/b"}) EXPECT_EQ(Preferences::suite(bad), nullptr) << bad;
}

TEST_F(PreferencesTest, DamagedFileIsSetAsideAndTheStoreStartsEmpty) {
  const std::string damaged = "not a plist at all";
  ASSERT_TRUE(base::FileUtil::writeAtomically(home_ / "Preferences.plist", damaged));
  ASSERT_TRUE(base::FileUtil::makeDirs(home_.path() / "Preferences"));
  // This file is a well-formed list, but its top value is an array; a store needs a dictionary, so
  // it counts as damaged too.
  ASSERT_TRUE(base::PropertyList::writeFile(home_.path() / "Preferences" / "Arrayed.plist",
                                            Value(base::Array::make({1, 2}))));
  reload();
  auto& p = Preferences::standard();
  EXPECT_EQ(p.dictionaryRepresentation()->count(), 0u);
  EXPECT_EQ(Preferences::suite("Arrayed")->dictionaryRepresentation()->count(), 0u);
  // Kept for recovery, not overwritten by the next save.
  EXPECT_EQ(base::FileUtil::readFile(home_ / "damaged" / "Preferences.plist"), damaged);
  EXPECT_TRUE(base::PropertyList::readArray(home_ / "Preferences" / "damaged" / "Arrayed.plist"));
  EXPECT_TRUE(p.set("k", "v"));
  ASSERT_TRUE(p.synchronize());
  // The set-aside file leaves its old name free, so the store can save there again.
  EXPECT_EQ(base::PropertyList::readDictionary(home_ / "Preferences.plist")->get("k"), Value("v"));
}

TEST_F(PreferencesTest, AFileTooLargeForPreferencesIsSetAsideUnread) {
  // Valid lists, mostly hole: one within the limit, one just over it.
  const Value stored(Dictionary::make({{"k", "v"}}));
  const fs::path folder = home_.path() / "Preferences";
  ASSERT_TRUE(base::FileUtil::makeDirs(folder));
  ASSERT_TRUE(testing_support::writeSparsePropertyList(folder / "Fits.plist", stored, 1 << 20));
  ASSERT_TRUE(testing_support::writeSparsePropertyList(folder / "Huge.plist", stored,
                                                       Preferences::kMaxFileBytes + 1));
  reload();
  EXPECT_EQ(Preferences::suite("Fits")->getString("k"), "v");
  EXPECT_EQ(Preferences::suite("Huge")->dictionaryRepresentation()->count(), 0u);
  EXPECT_FALSE(fs::exists(folder / "Huge.plist"));
  // The full size shows that the file was moved whole, neither cut nor rewritten.
  EXPECT_EQ(fs::file_size(folder / "damaged" / "Huge.plist"), Preferences::kMaxFileBytes + 1);
}

TEST_F(PreferencesTest, ConcurrentWritersLoseNothing) {
  auto& p = Preferences::standard();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&p, t] {
      for (int i = 0; i < 200; ++i) {
        // Thread and index make each key unique, so no thread overwrites another's value and 4 *
        // 200 = 800 entries must remain.
        std::string key = "t" + std::to_string(t) + "_" + std::to_string(i);
        EXPECT_TRUE(p.set(key, i));
        EXPECT_EQ(p.getInt(key), i);
        // Each thread saves at i = 0, 50, 100 and 150, so saves overlap with the other threads'
        // changes. A change made during a save must still be there for the next one.
        if (i % 50 == 0) {
          EXPECT_TRUE(p.synchronize());
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  ASSERT_TRUE(p.synchronize());
  reload();
  EXPECT_EQ(p.dictionaryRepresentation()->count(), 800u);
}
