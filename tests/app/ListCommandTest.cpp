// `tavelo list` as a user runs it: the list screen opened against the sandbox, its
// pages fetched, and the screen with its pictures written to
// build/test-output/app/ so that it can be looked at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CommandTestSupport.h"
#include "sandbox/SandboxServer.h"
#include "support/Command.h"
#include "support/OutputDir.h"
#include "support/TempDir.h"

namespace {

// The fixture starts a sandbox and signs the demo user in, so each test begins with a saved
// session in its own data folder and runs `list` as a further process there. The first output line
// is a summary with the item count, and the tests check it apart from the lines below, which they
// count by newlines.
class ListCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<sandbox::SandboxServer>(command_test::sandboxOptions());
    ASSERT_TRUE(server_->start());
    ASSERT_EQ(tavelo({"login", "demo@tavelo.test", "tavelo123"}).exitCode, 0);
  }
  testing_support::CommandResult tavelo(std::vector<std::string> args) {
    return command_test::tavelo(home_.path(), server_->baseUrl(), std::move(args));
  }
  static int lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }

  testing_support::TempDir home_;
  std::unique_ptr<sandbox::SandboxServer> server_;
};

TEST_F(ListCommand, PagesThroughAListToItsEndAndShowsAnEmptyOne) {
  // Two pages give 40 items below, so a page holds 20 and 90 items need five: four full ones and
  // one of 10. Asking for six runs past the end, and the summary then no longer says there is
  // more.
  auto all = tavelo({"list", "demo_list", "--pages", "6"});
  ASSERT_EQ(all.exitCode, 0) << all.err;
  EXPECT_EQ(all.out.substr(0, all.out.find('\n')), "demo_list: 90 items");
  // 90 item lines and the summary.
  EXPECT_EQ(lines(all.out), 91);

  auto two = tavelo({"list", "demo_list", "--pages", "2"});
  EXPECT_EQ(two.out.substr(0, two.out.find('\n')), "demo_list: 40 items, more to fetch");

  auto empty = tavelo({"list", "demo_list", "--id", "2"});
  ASSERT_EQ(empty.exitCode, 0) << empty.err;
  EXPECT_EQ(empty.out, "demo_list: 0 items\n(empty) 这里还没有内容\n");

  EXPECT_EQ(tavelo({"list", "no_such_list"}).exitCode, 2);
}

TEST_F(ListCommand, TheFeedListScreenRendersWithItsPictures) {
  auto png = testing_support::outputDir("app") / "feed_list.png";
  // A picture left by an earlier run would otherwise pass the size check even if this run wrote
  // none.
  std::filesystem::remove(png);
  auto feed = tavelo({"list", "dynamic_list", "--pages", "4", "--png", png.string()});
  ASSERT_EQ(feed.exitCode, 0) << feed.err;
  // The 14 characters are the list name, colon and space; the item count after them is left open.
  EXPECT_EQ(feed.out.substr(0, feed.out.find('\n')).substr(0, 14), "dynamic_list: ");
  EXPECT_GT(lines(feed.out), 60);
  EXPECT_GT(std::filesystem::file_size(png), 10000u);
  auto demo = testing_support::outputDir("app") / "demo_list.png";
  ASSERT_EQ(tavelo({"list", "demo_list", "--png", demo.string()}).exitCode, 0);
  EXPECT_TRUE(std::filesystem::exists(demo));
}

}  // namespace
