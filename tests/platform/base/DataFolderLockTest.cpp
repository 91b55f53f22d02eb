#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/base/DataFolderLock.h"
#include "support/TempDir.h"

using base::DataFolderLock;

TEST(DataFolderLock, OneHolderAtATimeNamedInTheMessage) {
  testing_support::TempDir tmp;
  auto folder = tmp / "data";  // made when missing
  auto first = DataFolderLock::acquire(folder);
  ASSERT_EQ(first.outcome, DataFolderLock::Outcome::Taken) << first.message;
  // A second open of the lock file conflicts as another process's would.
  auto second = DataFolderLock::acquire(folder);
  EXPECT_EQ(second.outcome, DataFolderLock::Outcome::HeldElsewhere);
  EXPECT_FALSE(second.lock);
  EXPECT_EQ(second.holder, ::getpid());
  EXPECT_NE(second.message.find("already running"), std::string::npos);
  first.lock.reset();
  EXPECT_EQ(DataFolderLock::acquire(folder).outcome, DataFolderLock::Outcome::Taken);

  // A lock file that is a symlink is never followed.
  auto other = tmp / "other";
  std::filesystem::create_directories(other);
  std::filesystem::create_symlink(tmp / "target", other / DataFolderLock::kFileName);
  auto refused = DataFolderLock::acquire(other);
  EXPECT_EQ(refused.outcome, DataFolderLock::Outcome::Failed);
  EXPECT_FALSE(std::filesystem::exists(tmp / "target"));
}
