/*
 * Exercises a password store kept in two files of one directory: credentials.db for the items and
 * credentials.key for the key that unlocks them. The tests write through the store, then reopen,
 * inspect or damage the files behind its back. A live store must notice such changes, so its reads
 * cannot rely on values remembered from earlier calls.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "platform/base/CredentialStore.h"
#include "support/TempDir.h"

using base::CredentialStore;

namespace {

std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(CredentialStore, ItemsRoundTripByServiceAndAccountAcrossInstances) {
  testing_support::TempDir dir;
  {
    // The inner scope destroys this store before the second one opens, so everything read later
    // comes from disk.
    CredentialStore store(dir.path());
    EXPECT_FALSE(store.password("access_token_secret", "123"));
    EXPECT_TRUE(store.setPassword("access_token_secret", "123", "tok&en\n\"x\"&sec"));
    // The explicit length keeps the zero byte; built from the bare literal, the string would stop
    // after the first letter.
    EXPECT_TRUE(store.setPassword("access_token_secret", "456", std::string("a\0b", 3)));
    EXPECT_TRUE(store.setPassword("other", "123", ""));
    EXPECT_TRUE(store.setPassword("access_token_secret", "123", "replaced"));
  }
  CredentialStore again(dir.path());
  EXPECT_EQ(again.password("access_token_secret", "123"), "replaced");
  EXPECT_EQ(again.password("access_token_secret", "456"), std::string("a\0b", 3));
  // An empty password is a stored value, distinct from the missing result that an unknown item
  // gives.
  EXPECT_EQ(again.password("other", "123"), "");
  EXPECT_TRUE(again.removePassword("access_token_secret", "123"));
  EXPECT_FALSE(again.removePassword("access_token_secret", "123"));
  EXPECT_FALSE(again.password("access_token_secret", "123"));
  EXPECT_EQ(again.password("access_token_secret", "456"), std::string("a\0b", 3));
}

TEST(CredentialStore, SecretsAreEncryptedAtRestWithAnOwnerOnlyKey) {
  testing_support::TempDir dir;
  CredentialStore store(dir.path());
  ASSERT_TRUE(store.setPassword("access_token_secret", "123", "VERY-SECRET-TOKEN"));
  EXPECT_EQ(readAll(dir / "credentials.db").find("VERY-SECRET-TOKEN"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat((dir / "credentials.key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((dir / "credentials.db").c_str(), &st), 0);
  // The database only has to deny group and others; the key file above must be exactly 0600.
  EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST(CredentialStore, DamagedStoreReadsAsEmptyAndIsSetAsideOnWrite) {
  testing_support::TempDir dir;
  CredentialStore store(dir.path());
  ASSERT_TRUE(store.setPassword("s", "a", "secret"));
  auto bytes = readAll(dir / "credentials.db");
  bytes[bytes.size() - 1] ^= 0x55;  // breaks the authentication tag check
  // The temporary stream closes at the end of this statement, so the damaged bytes are in the file
  // before the next read.
  std::ofstream(dir / "credentials.db", std::ios::binary) << bytes;
  EXPECT_FALSE(store.password("s", "a"));
  EXPECT_TRUE(store.setPassword("s", "b", "new"));
  EXPECT_EQ(store.password("s", "b"), "new");
  // The write starts a new store but keeps the damaged file under another name instead of
  // overwriting it.
  EXPECT_TRUE(std::filesystem::exists(dir / "credentials.db.unreadable"));

  // A lost key makes the old file unreadable too, never a crash.
  std::filesystem::remove(dir / "credentials.key");
  EXPECT_FALSE(store.password("s", "b"));
}
