/*
 * Checks the file helpers against real files in a temporary data folder. Failures come back as
 * return values, and the meaning of those values differs between calls, which the tests pin down
 * one by one. A table compares what each open mode may read, write and create, and the last test
 * walks through making and removing folders, including the paths that must be refused.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/FileFunctions.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Paths.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

class FileFunctions : public ::testing::Test {
 protected:
  // The documents folder is looked up through this override, so it has to be in place before a
  // test asks for any path.
  void SetUp() override { base::Paths::setDataDirOverride(home_.path()); }
  void TearDown() override { base::Paths::setDataDirOverride({}); }
  std::string path(const std::string& name) { return (home_ / name).string(); }
  // The marker keeps a file that cannot be read apart from one that is empty.
  std::string contents(const std::string& p) { return base::FileUtil::readFile(p).value_or("<missing>"); }
  testing_support::TempDir home_;
};

}  // namespace

TEST_F(FileFunctions, DocumentsFolderIsInsideTheDataFolderAndExists) {
  std::string docs = documents_dir_path();
  EXPECT_EQ(docs, (home_ / "Documents").string());
  EXPECT_TRUE(file_exists(docs));
  // The second call finds the folder already there and must give the same path.
  EXPECT_EQ(documents_dir_path(), docs);
  char buf[512];
  std::snprintf(buf, sizeof buf, "%s/LogService.data", documents_dir_path().c_str());
  file_handle h = file_open(buf, kFileModeReadWriteNew);
  ASSERT_TRUE(file_is_valid(h));
  EXPECT_EQ(file_close(h), 1);
  EXPECT_TRUE(file_exists(buf));
}

TEST_F(FileFunctions, OpenModesBehaveAsTheirStandardModes) {
  struct Case {
    int mode;
    bool opensMissing;          // may it open a file that does not exist
    const char* afterWriteX;    // contents of a file holding "abc" after writing "X" (nullptr: cannot write)
    const char* readFromStart;  // what reading an "abc" file gives (nullptr: cannot read)
  };
  // Mode 0 can read but empties the file on opening, hence "" and not nullptr. Mode 3 adds at the
  // end and mode 4 overwrites in place, which is why the same write gives "abcX" in one and "Xbc"
  // in the other.
  const Case cases[] = {
      {0, true, "X", ""},         {1, false, nullptr, "abc"}, {2, true, "X", nullptr},
      {3, true, "abcX", nullptr}, {4, false, "Xbc", "abc"},   {5, true, "X", ""},
      {9, false, nullptr, "abc"},  // unknown modes read, like mode 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    std::string missing = path("missing" + std::to_string(c.mode));
    file_handle m = file_open(missing, c.mode);
    EXPECT_EQ(file_is_valid(m), c.opensMissing);
    if (file_is_valid(m)) file_close(m);

    std::string f = path("f" + std::to_string(c.mode));
    // Every mode gets a new file holding "abc", since modes such as 0 and 5 destroy the contents
    // just by opening it.
    ASSERT_TRUE(base::FileUtil::writeAtomically(f, std::string("abc")));
    file_handle h = file_open(f, c.mode);
    ASSERT_TRUE(file_is_valid(h));
    char buf[8] = {};
    std::size_t got = file_read(h, buf, sizeof buf);
    if (c.readFromStart) {
      EXPECT_EQ(std::string(buf, got), c.readFromStart);
    } else {
      EXPECT_EQ(got, 0u);
    }
    // The read has moved the position to the end. Without going back, mode 4 would write after
    // "abc" and not over the "a"; mode 3 writes at the end regardless.
    file_seek(h, 0, SEEK_SET);
    std::size_t wrote = file_write(h, "X", 1);
    // The file is closed before its contents are compared, so that no written byte is still
    // waiting in a buffer.
    EXPECT_EQ(file_close(h), 1);
    EXPECT_EQ(wrote, c.afterWriteX ? 1u : 0u);
    EXPECT_EQ(contents(f), c.afterWriteX ? c.afterWriteX : "abc");
  }
}

TEST_F(FileFunctions, ReadWriteSeekAndTheirRefusals) {
  std::string f = path("0001.dat");
  file_handle h = file_open(f, kFileModeReadWriteNew);
  ASSERT_TRUE(file_is_valid(h));
  // A length of zero and a null buffer both write nothing, and the text written next must still
  // start at offset 0.
  EXPECT_EQ(file_write(h, "hello world", 0), 0u);
  EXPECT_EQ(file_write(h, nullptr, 5), 0u);
  EXPECT_EQ(file_write(h, "hello world", 11), 11u);
  // Five back from the end of 11 bytes is offset 6, the "w" of "world". Success is 0, as with
  // fseek.
  EXPECT_EQ(file_seek(h, -5, SEEK_END), 0);
  // Zero-filled because the read adds no terminator, and the text comparison below needs one.
  char buf[16] = {};
  EXPECT_EQ(file_read(h, buf, sizeof buf), 5u);
  EXPECT_STREQ(buf, "world");
  EXPECT_NE(file_seek(h, -100, SEEK_SET), 0);
  EXPECT_EQ(file_close(h), 1);

  // Opening creates the file but not the folders above it.
  EXPECT_EQ(file_open(path("no/such/folder/x"), kFileModeReadWriteNew), kInvalidFileHandle);
  EXPECT_EQ(file_open("", kFileModeRead), kInvalidFileHandle);
  EXPECT_FALSE(file_is_valid(kInvalidFileHandle));
  // The failure value depends on the call: close, read and write answer 0 on an invalid handle,
  // while seek answers something other than 0.
  EXPECT_EQ(file_close(kInvalidFileHandle), 0);
  EXPECT_EQ(file_read(kInvalidFileHandle, buf, 4), 0u);
  EXPECT_EQ(file_write(kInvalidFileHandle, "x", 1), 0u);
  EXPECT_NE(file_seek(kInvalidFileHandle, 0, SEEK_SET), 0);
}

TEST_F(FileFunctions, FoldersAndRemoval) {
  std::string deep = path("(null)/ZEUploadQueueItemsManager/uploadItems");
  // Making a folder that already exists counts as success, so callers need not check first.
  EXPECT_EQ(file_mkdirs(deep), 1);
  EXPECT_EQ(file_mkdirs(deep), 1);
  EXPECT_EQ(file_mkdirs(""), 0);
  std::string item = deep + "/0001.dat";
  file_close(file_open(item, kFileModeReadWriteNew));
  // The path exists but is a plain file, so it cannot serve as a folder.
  EXPECT_EQ(file_mkdirs(item), 0);

  EXPECT_EQ(file_remove_dir(item), 0);  // a plain file is left alone
  EXPECT_TRUE(file_exists(item));
  EXPECT_EQ(file_remove_dir(""), 0);
  EXPECT_EQ(file_remove_dir(path("absent")), 0);
  fs::create_directory_symlink(deep, path("link"));
  EXPECT_EQ(file_remove_dir(path("link")), 0);  // a link is not followed into the folder
  EXPECT_TRUE(file_exists(item));

  // Here 0 means success, the reverse of file_remove_dir, which answers 1 when it has removed
  // something.
  EXPECT_EQ(file_remove(item), 0);
  EXPECT_FALSE(file_exists(item));
  EXPECT_NE(file_remove(item), 0);
  EXPECT_NE(file_remove(""), 0);
  // Puts a file back at the bottom so that the removal below has to take a whole tree, not an
  // empty folder.
  file_close(file_open(item, kFileModeReadWriteNew));
  EXPECT_EQ(file_remove_dir(path("(null)")), 1);
  EXPECT_FALSE(file_exists(path("(null)")));
  EXPECT_FALSE(file_exists(""));
}
