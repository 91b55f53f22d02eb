#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <string>

#include "platform/base/FileUtil.h"
#include "support/TempDir.h"

using base::FileUtil;
namespace fs = std::filesystem;

namespace {

std::size_t entriesIn(const fs::path& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

}  // namespace

TEST(FileUtil, AtomicWriteReplacesWholeFileAndLeavesNothingElse) {
  testing_support::TempDir tmp;
  fs::path f = tmp / "uploaditems";
  ASSERT_TRUE(FileUtil::writeAtomically(f, std::string("old contents, rather long")));
  ASSERT_TRUE(FileUtil::writeAtomically(f, std::string("new")));
  EXPECT_EQ(FileUtil::readFile(f), "new");
  EXPECT_EQ(entriesIn(tmp.path()), 1u);
  struct stat st {};
  ASSERT_EQ(stat(f.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);

  ASSERT_TRUE(FileUtil::writeAtomically(tmp / "key", std::string("secret"), 0600));
  ASSERT_EQ(stat((tmp / "key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A cache write skips the flush but is just as whole.
  ASSERT_TRUE(FileUtil::writeAtomically(f, std::string("cached"), 0644, FileUtil::Sync::Cached));
  EXPECT_EQ(FileUtil::readFile(f), "cached");
  EXPECT_EQ(entriesIn(tmp.path()), 2u);
}

TEST(FileUtil, FailedWriteKeepsOldFileAndLeavesNoHalfFile) {
  testing_support::TempDir tmp;
  fs::path f = tmp / "0001.dat";
  ASSERT_TRUE(FileUtil::writeAtomically(f, std::string("complete item")));

  // The disk "fills up" half way through the new contents.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 8;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool wrote = FileUtil::writeAtomically(f, std::string(4096, 'x'));
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(wrote);
  EXPECT_EQ(FileUtil::readFile(f), "complete item");
  EXPECT_EQ(entriesIn(tmp.path()), 1u);

  // A target that cannot be replaced (a folder) and a missing parent folder fail cleanly too.
  fs::create_directory(tmp / "dir");
  EXPECT_FALSE(FileUtil::writeAtomically(tmp / "dir", std::string("x")));
  EXPECT_FALSE(FileUtil::writeAtomically(tmp / "missing" / "f", std::string("x")));
  EXPECT_EQ(entriesIn(tmp.path()), 2u);
  EXPECT_EQ(entriesIn(tmp / "dir"), 0u);
}

TEST(FileUtil, ReadRefusesMissingFoldersAndOversizedFiles) {
  testing_support::TempDir tmp;
  EXPECT_FALSE(FileUtil::readFile(tmp / "nope"));
  EXPECT_FALSE(FileUtil::readFile(tmp.path()));
  base::Bytes bytes{0, 1, 2, 255};
  ASSERT_TRUE(FileUtil::writeAtomically(tmp / "b", bytes));
  EXPECT_EQ(FileUtil::readBytes(tmp / "b"), bytes);
  EXPECT_FALSE(FileUtil::readBytes(tmp / "b", 3));
  ASSERT_TRUE(FileUtil::writeAtomically(tmp / "empty", std::string()));
  EXPECT_EQ(FileUtil::readFile(tmp / "empty"), "");
  // A FIFO where a file belongs blocked the open for good.
  ASSERT_EQ(::mkfifo((tmp / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(FileUtil::readFile(tmp / "fifo"));
  // A file longer than its stated size (as /proc files are) came back cut at the limit.
  EXPECT_FALSE(FileUtil::readFile("/proc/self/maps", 16));
  EXPECT_TRUE(FileUtil::readFile("/proc/self/maps"));
}

TEST(FileUtil, ReadTextKeepsNoRoomBeyondTheFile) {
  testing_support::TempDir tmp;
  const std::string text(100, 'x');
  ASSERT_TRUE(FileUtil::writeAtomically(tmp / "t", text));
  auto read = FileUtil::readFile(tmp / "t");
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, text);
  // Room made for a file that might have grown stayed with every text read.
  EXPECT_LT(read->capacity(), 4096u);
}

TEST(FileUtil, FolderHelpers) {
  testing_support::TempDir tmp;
  fs::path deep = tmp / "(null)" / "ZEUploadQueueItemsManager" / "uploadItems";
  EXPECT_TRUE(FileUtil::makeDirs(deep));
  EXPECT_TRUE(FileUtil::makeDirs(deep));  // already there
  EXPECT_TRUE(FileUtil::isDirectory(deep));
  ASSERT_TRUE(FileUtil::writeAtomically(deep / "0001.dat", std::string("x")));
  EXPECT_FALSE(FileUtil::makeDirs(deep / "0001.dat"));  // a file stands in the way
  EXPECT_FALSE(FileUtil::remove(tmp / "(null)"));       // not empty
  EXPECT_TRUE(FileUtil::remove(deep / "0001.dat"));
  EXPECT_FALSE(FileUtil::exists(deep / "0001.dat"));
  EXPECT_TRUE(FileUtil::removeAll(tmp / "(null)"));
  EXPECT_FALSE(FileUtil::exists(tmp / "(null)"));
  EXPECT_FALSE(FileUtil::removeAll(tmp / "(null)"));
}

// Clean-up answers whether anything is left, not whether it removed something.
TEST(FileUtil, RemoveIfPresentTellsWhetherAnythingIsLeft) {
  testing_support::TempDir tmp;
  ASSERT_TRUE(FileUtil::makeDirs(tmp / "dir"));
  ASSERT_TRUE(FileUtil::writeAtomically(tmp / "dir" / "f", std::string("x")));
  EXPECT_TRUE(FileUtil::removeIfPresent(tmp / "missing"));
  EXPECT_TRUE(FileUtil::removeAllIfPresent(tmp / "missing"));
  EXPECT_FALSE(FileUtil::removeIfPresent(tmp / "dir"));  // not empty: it stays
  EXPECT_TRUE(FileUtil::exists(tmp / "dir" / "f"));
  EXPECT_TRUE(FileUtil::removeIfPresent(tmp / "dir" / "f"));
  EXPECT_TRUE(FileUtil::removeAllIfPresent(tmp / "dir"));
  EXPECT_FALSE(FileUtil::exists(tmp / "dir"));
  EXPECT_FALSE(FileUtil::removeIfPresent(""));
}
