/*
 * Checks the signed-in user's profile and the archive it is kept in. Fields are filled by setters
 * or from a server answer, written to one file under the data folder, and read back as a new
 * object. Saving directly takes effect at once, while an answer saves on a later turn of the main
 * loop. Clearing and loading are tested for what they do when the file is absent or damaged.
 */
#include <gtest/gtest.h>

#include "core/MyUserInfo.h"
#include "core/ZEJson.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Paths.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "support/TempDir.h"

namespace {

class MyUserInfoTest : public ::testing::Test {
 protected:
  // The archive's path lies under this folder, so every test starts with no saved profile.
  void SetUp() override { base::Paths::setDataDirOverride(dir_.path()); }
  void TearDown() override { base::Paths::setDataDirOverride({}); }
  testing_support::TempDir dir_;
};

TEST_F(MyUserInfoTest, AllEighteenFieldsRoundTripThroughTheArchive) {
  EXPECT_FALSE(MyUserInfo::loadFromDisk());
  auto info = std::make_shared<MyUserInfo>();
  int n = 0;
  // Fifteen text fields, each with its own number, so that two fields swapped in the archive
  // cannot go unnoticed. The two flags and the cover id below make up the eighteen.
  for (auto setter :
       {&MyUserInfo::setUid, &MyUserInfo::setName, &MyUserInfo::setLoginAccount, &MyUserInfo::setLogoUrl,
        &MyUserInfo::setLogoWidth120Url, &MyUserInfo::setState, &MyUserInfo::setCoverUrl,
        &MyUserInfo::setBirthdaynew, &MyUserInfo::setGradeExp, &MyUserInfo::setGradeExpAward,
        &MyUserInfo::setGradeExpToUpgrade, &MyUserInfo::setGradeLevel, &MyUserInfo::setGradeTitle,
        &MyUserInfo::setGradeLoginDays, &MyUserInfo::setGradeImageUrl})
    (info.get()->*setter)("值" + std::to_string(++n));
  info->setIsSemiAccount(true);
  info->setIsDefaultUser(true);
  info->setCoverId(-5);
  ASSERT_TRUE(info->sychronizeToDisk());

  auto archive = base::PropertyList::readDictionary(MyUserInfo::cachePathOfMyUserInfo());
  ASSERT_TRUE(archive);
  // The key is part of the stored format, spelling included. The third setter above is the login
  // account and the eighth the birthday, hence the two numbers.
  EXPECT_EQ(archive->get("coding_acount").stringValue(), "值3");
  EXPECT_EQ(archive->get("coding_birthday").stringValue(), "值8");

  auto back = MyUserInfo::loadFromDisk();
  ASSERT_TRUE(back);
  // Comparing the encoded entries covers the fields at once, without naming each getter.
  EXPECT_EQ(back->encodeWithCoder()->entries(), info->encodeWithCoder()->entries());
  EXPECT_TRUE(back->isDefaultUser());
  EXPECT_EQ(back->coverId(), -5);
}

TEST_F(MyUserInfoTest, OwnUserAnswerFillsTheProfileAndSavesOnTheMainLoop) {
  auto info = std::make_shared<MyUserInfo>();
  // The answer below carries no login account, so this value shows that an update leaves it alone.
  info->setLoginAccount("me@tavelo.test");
  std::vector<std::string> changed;
  info->addObserver([&](const std::string& key) { changed.push_back(key); });
  // Without an answer the call reports false, and observers must hear nothing.
  EXPECT_FALSE(info->updateInfoFromMyJsonData(nullptr));
  EXPECT_TRUE(changed.empty());

  // The numbers for the user id and the level become text in the profile. The cover id is the
  // largest unsigned 32-bit value, which a signed 32-bit field would turn into -1.
  auto json = ZEJson::jsonWithJsonString(
      R"({"fuid": 10001, "fname": "桔瓦小演", "flogo90": "a", "state": "hi",
          "cover": {"id": 4294967295, "url": "c"},
          "upgrade_info": {"level": 3, "image": {"small": "s"}}})");
  ASSERT_TRUE(info->updateInfoFromMyJsonData(&json));
  EXPECT_EQ(info->uid(), "10001");
  EXPECT_EQ(info->name(), "桔瓦小演");
  // A member absent from the answer becomes an empty text, not an unset field.
  EXPECT_EQ(info->logoWidth120Url(), "");
  EXPECT_EQ(info->coverId(), 4294967295LL);  // ids stay whole
  EXPECT_EQ(info->gradeLevel(), "3");
  EXPECT_EQ(info->gradeImageUrl(), "s");
  EXPECT_EQ(info->loginAccount(), "me@tavelo.test");
  EXPECT_NE(std::find(changed.begin(), changed.end(), "coverUrl"), changed.end());
  EXPECT_FALSE(MyUserInfo::loadFromDisk());  // saved on a later turn
  // Runs the queued save. Before this turn the profile is changed in memory only.
  base::RunLoop::current().runUntilIdle();
  ASSERT_TRUE(MyUserInfo::loadFromDisk());

  // An answer without a cover resets the id and address from the earlier one; old values do not
  // linger.
  auto noCover = ZEJson::jsonWithJsonString(R"({"fuid": "7"})");
  info->updateInfoFromMyJsonData(&noCover);
  EXPECT_EQ(info->coverId(), 0);
  EXPECT_EQ(info->coverUrl(), "");
}

TEST_F(MyUserInfoTest, ClearEmptiesTheFieldsOnlyWhenTheFileWasDeleted) {
  auto info = std::make_shared<MyUserInfo>();
  info->setName("n");
  info->setCoverId(3);
  info->setIsSemiAccount(true);
  // There is no file to delete, so the call fails and must leave the fields as they were.
  EXPECT_FALSE(info->clear());  // never written
  EXPECT_EQ(info->name(), "n");
  ASSERT_TRUE(info->sychronizeToDisk());
  EXPECT_TRUE(info->clear());
  // Unset, not an empty text. The semi-account flag checked below is not among the fields that
  // clearing resets.
  EXPECT_FALSE(info->name());
  EXPECT_EQ(info->coverId(), 0);
  EXPECT_TRUE(info->isSemiAccount());
  EXPECT_FALSE(MyUserInfo::loadFromDisk());
}

TEST_F(MyUserInfoTest, DamagedRecordIsSetAsideNotFatal) {
  const auto path = MyUserInfo::cachePathOfMyUserInfo();
  // Nothing has been saved yet, so the folder has to be made before the damaged file can be placed
  // in it.
  ASSERT_TRUE(base::FileUtil::makeDirs(path.parent_path()));
  // A binary list the property-list library aborted on at every start.
  auto hostile = base::FileUtil::readFile(testing_support::fixturePath("plist/nul-key.bplist"));
  ASSERT_TRUE(hostile);
  ASSERT_TRUE(base::FileUtil::writeAtomically(path, *hostile));
  EXPECT_FALSE(MyUserInfo::loadFromDisk());
  // The bytes are kept unchanged in a folder beside the original, and loading simply reports no
  // profile.
  EXPECT_EQ(base::FileUtil::readFile(path.parent_path() / "damaged" / "myuserinfo.data"), hostile);

  auto info = std::make_shared<MyUserInfo>();
  info->setUid("10001");
  // With the damaged file out of the way, the usual path can be written and read again.
  ASSERT_TRUE(info->sychronizeToDisk());
  ASSERT_TRUE(MyUserInfo::loadFromDisk());
}

}  // namespace
