// The sign table, the sign file and the three horoscope calls against the sandbox.

#include "../core/EngineSandbox.h"
#include "core/FileFunctions.h"
#include "platform/base/FileUtil.h"
#include "platform/base/PropertyList.h"
#include "square/FortuneSigns.h"
#include "square/LuckyData.h"

namespace {

using engine_test::kDemoUid;

// Covers the table of twelve signs, the small file that keeps a user's sign, and the calls that
// fetch a sign, send one and ask for a fortune. The tests plant a sign in the server's database or
// in the file, run a call through the engine with send(), and then look at the other side. Both
// sides are keyed by user id, which is why the folder of the demo user is made before each test.
class FortuneDataTest : public engine_test::EngineSandboxTest {
 protected:
  // The base class goes first because the engine and the sandbox have to be up. The folder is
  // needed because the sign file lies directly in it.
  void SetUp() override {
    EngineSandboxTest::SetUp();
    ASSERT_TRUE(base::FileUtil::makeDirs(documents_dir_path() + "/" + std::to_string(kDemoUid)));
  }
  // Runs one call to its end. True means that the engine has no request left, not that the answer
  // was good, and it also comes back true when the call made no request at all.
  bool send(const char* category, std::initializer_list<base::Dictionary::Entry> args = {}) {
    auto task = ZETask::createWithSender(nullptr, category, 0, 0);
    for (const auto& [k, v] : args) task->argDict()->set(k, v);
    task->addToEngine();
    return waitFor([] { return ZEEngine::sharedInstance().getAllRequest().empty(); });
  }
  // A failed assertion leaves this helper only; the test that called it goes on.
  void serverSign(const std::string& name) {
    ASSERT_TRUE(server_->database().setKeyedAnswer(kDemoUid, "constellation", name));
  }
  static std::string me() { return std::to_string(kDemoUid); }
};

TEST_F(FortuneDataTest, SignTable) {
  EXPECT_EQ(FortuneSigns::nameByIndex(0), "白羊座");
  EXPECT_EQ(FortuneSigns::nameByIndex(4), "狮子座");
  EXPECT_EQ(FortuneSigns::nameByIndex(11), "双鱼座");
  EXPECT_EQ(FortuneSigns::nameByIndex(12), std::nullopt);
  EXPECT_EQ(FortuneSigns::nameByIndex(-1), std::nullopt);
  // Going from index to name and back must give the same index for every sign, so no two signs may
  // share a name.
  for (int i = 0; i < FortuneSigns::kCount; ++i)
    EXPECT_EQ(FortuneSigns::indexByName(*FortuneSigns::nameByIndex(i)), i);
  // Names match as a whole: a missing last character or a space at either end gives -1.
  for (const char* other : {"", "双鱼", " 双鱼座", "双鱼座 ", "Pisces"})
    EXPECT_EQ(FortuneSigns::indexByName(other), -1) << other;
}

TEST_F(FortuneDataTest, TheSignFileIsTrustedOnlyWhenItNamesASign) {
  std::string path = FortuneSigns::filePath(me());
  EXPECT_EQ(path, documents_dir_path() + "/" + me() + "/lucky");
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<int> index;
  };
  // The result is dereferenced unchecked, so this is meant for values that serialize.
  auto plist = [](const base::Value& v) { return *base::PropertyList::serialize(v); };
  auto dict = [&](base::Value index) {
    return plist(base::Value(base::Dictionary::make({{"index", index}})));
  };
  // 11 is the last sign and 12 the first index beyond it. The text "3" is refused although it
  // reads as a valid number: the index has to be stored as an integer.
  const Case cases[] = {
      {"a sign", dict(base::Value(11)), 11},
      {"past the last", dict(base::Value(12)), std::nullopt},
      {"negative", dict(base::Value(-1)), std::nullopt},
      {"a text", dict(base::Value("3")), std::nullopt},
      {"no index", plist(base::Value(base::Dictionary::make({{"other", 3}}))), std::nullopt},
      {"an array", plist(base::Value(base::Array::make({base::Value(3)}))), std::nullopt},
      {"no property list", "index=3", std::nullopt},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(base::FileUtil::writeAtomically(path, c.bytes)) << c.what;
    EXPECT_EQ(FortuneSigns::storedIndex(me()), c.index) << c.what;
  }
  // A large file that still holds a good index is not ours either.
  auto padded = base::Dictionary::make({{"index", 2}, {"pad", std::string(8000, 'x')}});
  // Index 2 alone would be accepted, so it is the 8000 characters of padding that make the file
  // fail.
  ASSERT_TRUE(base::FileUtil::writeAtomically(path, plist(base::Value(padded))));
  EXPECT_EQ(FortuneSigns::storedIndex(me()), std::nullopt);
  // Ids that are no plain number never reach a path.
  for (const char* uid : {"", "../10001", "10001/x", "-1"}) {
    EXPECT_EQ(FortuneSigns::filePath(uid), "") << uid;
    EXPECT_FALSE(FortuneSigns::store(uid, 3)) << uid;
  }
  // An index out of range is refused on writing as well as on reading.
  EXPECT_FALSE(FortuneSigns::store(me(), 12));
  ASSERT_TRUE(FortuneSigns::store(me(), 4));
  EXPECT_EQ(FortuneSigns::storedName(), "狮子座");
}

TEST_F(FortuneDataTest, TheServersSignIsStoredAndAnUnknownOneLeavesTheFile) {
  serverSign("双鱼座");
  ASSERT_TRUE(send(ZALuckyGetConstellation::kCategory));
  EXPECT_EQ(FortuneSigns::storedIndex(me()), 11);
  EXPECT_EQ(FortuneSigns::storedName(), "双鱼座");
  // Neither text names a sign, so the 11 stored before has to survive both answers.
  for (const char* other : {"", "Pisces"}) {
    serverSign(other);
    ASSERT_TRUE(send(ZALuckyGetConstellation::kCategory));
    EXPECT_EQ(FortuneSigns::storedIndex(me()), 11) << other;
  }
}

TEST_F(FortuneDataTest, TheAnswerIsStoredForTheUserItWasAskedFor) {
  serverSign("金牛座");
  auto task = ZETask::createWithSender(nullptr, ZALuckyGetConstellation::kCategory, 0, 0);
  // The request leaves for the demo user, and the id changes before the answer is waited for. The
  // sign must still land in the first user's file.
  task->addToEngine();
  // Another user signs in while the answer is on its way.
  ZAConfigs::sharedInstance().setUid(std::string("10002"));
  // With the folder in place, a missing file for this user means that nothing was written, not
  // that writing was impossible.
  ASSERT_TRUE(base::FileUtil::makeDirs(documents_dir_path() + "/10002"));
  ASSERT_TRUE(waitFor([] { return ZEEngine::sharedInstance().getAllRequest().empty(); }));
  EXPECT_EQ(FortuneSigns::storedIndex(me()), 1);
  EXPECT_EQ(FortuneSigns::storedIndex("10002"), std::nullopt);
  EXPECT_EQ(FortuneSigns::storedName(), std::nullopt);  // the user signed in now has none
}

TEST_F(FortuneDataTest, TheChosenSignIsSentEscapedAndNothingWithoutOne) {
  auto& db = server_->database();
  ASSERT_TRUE(db.setKeyedAnswer(kDemoUid, "constellation", ""));
  // The empty answer set above must still be there afterwards, which shows that nothing was sent.
  ASSERT_TRUE(send(ZESetConstellation::kCategory));  // no sign file: no request
  EXPECT_EQ(db.keyedAnswer(kDemoUid, "constellation"), "");
  ASSERT_TRUE(FortuneSigns::store(me(), 9));
  // This task only serves to build a request for a look at its parameters; it is not added to the
  // engine.
  auto task = ZETask::createWithSender(nullptr, ZESetConstellation::kCategory, 0, 0);
  auto request = ZEDataManager::sharedInstance()
                     .getZEDataForCategory(ZESetConstellation::kCategory)
                     ->getDataRequestForTask(task);
  ASSERT_TRUE(request);
  std::string rurl(request->requestParams()->get("rurl").stringValue());
  // Each of the three characters is three bytes in UTF-8, hence nine escapes. The server's copy
  // below is the plain name again, so the escaping is undone on the way.
  EXPECT_NE(rurl.find("starname=%E6%91%A9%E7%BE%AF%E5%BA%A7"), std::string::npos) << rurl;
  ASSERT_TRUE(send(ZESetConstellation::kCategory));
  EXPECT_EQ(db.keyedAnswer(kDemoUid, "constellation"), "摩羯座");
}

TEST_F(FortuneDataTest, FortunesOfBothPeriods) {
  // The handler keeps the latest answer, so each period is read right after its own call. The cast
  // is unchecked and relies on the category being registered with this class.
  auto lucky = std::static_pointer_cast<ZEGetLuckyByStarname>(
      ZEDataManager::sharedInstance().getZEDataForCategory(ZEGetLuckyByStarname::kCategory));
  ASSERT_TRUE(send(ZEGetLuckyByStarname::kCategory, {{"timetype", 1}, {"starname", "狮子座"}}));
  ZEJson today = ZEJson::jsonWithObject(lucky->dictionary());
  EXPECT_EQ(today.getJsonForKey("starinfo").getStringForKey("name"), "狮子座");
  EXPECT_TRUE(today.getJsonForKey("starinfo").getObjectForKey("love_idx").isInt());
  EXPECT_EQ(today.getLongLongForKey("uid"), kDemoUid);
  ASSERT_TRUE(send(ZEGetLuckyByStarname::kCategory, {{"timetype", 4}, {"starname", "狮子座"}}));
  ZEJson week = ZEJson::jsonWithObject(lucky->dictionary());
  EXPECT_TRUE(week.getJsonForKey("starinfo").getObjectForKey("goodstar").isString());
  // The week comes with a list of results, and more than one is expected.
  EXPECT_GT(week.getJsonForKey("starinfo").getJsonForKey("result").count(), 1u);
}

}  // namespace
