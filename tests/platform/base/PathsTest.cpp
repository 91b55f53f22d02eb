/*
 * Checks how the data and resources folders are resolved, from an explicit override through
 * environment variables to a default, and which names may be joined to a folder. A scope guard
 * changes variables and puts them back, and a fixture clears the data override around its tests.
 * The data folder has to be resolved again after a change of environment, which the tests bring
 * about by setting an empty override.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/base/Paths.h"
#include "support/TempDir.h"

using base::Paths;
namespace fs = std::filesystem;

namespace {

// Sets (or clears) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied, since setenv may invalidate the pointer from getenv. A variable that was unset
    // leaves old_ empty, and the destructor then unsets it again.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  // Not copied, so the name must outlive the guard; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

// Every data-folder test starts from the environment rule and leaves it that way.
class PathsDataDir : public ::testing::Test {
 protected:
  void SetUp() override { Paths::setDataDirOverride({}); }
  void TearDown() override { Paths::setDataDirOverride({}); }
};

}  // namespace

TEST_F(PathsDataDir, FollowsOverrideThenTaveloHomeThenXdgThenHome) {
  testing_support::TempDir tmp;
  // All three are set together and then put out of play from the strongest down, so each answer
  // shows which one wins.
  ScopedEnv home("HOME", (tmp / "home").c_str());
  ScopedEnv xdg("XDG_DATA_HOME", (tmp / "xdg").c_str());
  ScopedEnv tavelo("TAVELO_HOME", (tmp / "th").c_str());
  Paths::setDataDirOverride({});  // the environment changed: resolve again
  EXPECT_EQ(Paths::dataDir(), tmp / "th");
  {
    ScopedEnv noTavelo("TAVELO_HOME", nullptr);
    Paths::setDataDirOverride({});
    EXPECT_EQ(Paths::dataDir(), tmp / "xdg" / "tavelo");
    {
      ScopedEnv relativeXdg("XDG_DATA_HOME", "relative/xdg");  // ignored: not absolute
      Paths::setDataDirOverride({});
      EXPECT_EQ(Paths::dataDir(), tmp / "home" / ".local" / "share" / "tavelo");
    }
  }
  Paths::setDataDirOverride(tmp / "over");
  EXPECT_EQ(Paths::dataDir(), tmp / "over");
}

TEST_F(PathsDataDir, DocumentsFolderIsCreatedInsidePrivateDataFolder) {
  testing_support::TempDir tmp;
  auto before = Paths::generation();
  Paths::setDataDirOverride(tmp / "a" / "data");
  EXPECT_GT(Paths::generation(), before);
  fs::path docs = Paths::documentsDir();
  EXPECT_EQ(docs, tmp / "a" / "data" / "Documents");
  EXPECT_TRUE(fs::is_directory(docs));
  // Asking for the documents folder has also created the data folder above it, whose mode is
  // checked here: 0700 gives access to the owner alone.
  struct stat st {};
  ASSERT_EQ(stat((tmp / "a" / "data").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Paths, ResourcesOverrideThenEnvironmentThenBuiltIn) {
  ScopedEnv none("TAVELO_RESOURCES", nullptr);
  EXPECT_EQ(Paths::resourcesDir().filename(), "resources");
  EXPECT_TRUE(Paths::resourcesDir().is_absolute());
  {
    ScopedEnv env("TAVELO_RESOURCES", "/opt/tavelo/res");
    // Unlike the data folder, this one follows the changed variable without a reset.
    EXPECT_EQ(Paths::resourcesDir(), "/opt/tavelo/res");
    Paths::setResourcesDirOverride("/srv/res");
    EXPECT_EQ(Paths::resourcesDir(), "/srv/res");
    Paths::setResourcesDirOverride({});
  }
}

TEST(Paths, SafeComponentRefusesAnythingThatLeavesTheFolder) {
  for (const char* ok : {"0007.dat", "1001", "(null)", "头像.jpg", "a..b", ".hidden"}) {
    EXPECT_TRUE(Paths::isSafeComponent(ok)) << ok;
  }
  // The explicit length 3 keeps the null inside the name, where a plain literal would end at "a".
  for (std::string bad : {std::string(), std::string("."), std::string(".."), std::string("../x"),
                          std::string("a/b"), std::string("/etc"), std::string("a\\b"), std::string("a\nb"),
                          std::string("a\0b", 3), std::string(256, 'x')}) {
    EXPECT_FALSE(Paths::isSafeComponent(bad)) << bad;
  }
  EXPECT_EQ(Paths::child("/d", "5.dat"), fs::path("/d/5.dat"));
  EXPECT_FALSE(Paths::child("/d", "../5.dat"));
}
