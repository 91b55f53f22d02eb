// The usage-log routes of the sandbox, called as plain HTTP.

#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/base/UrlCoding.h"
#include "sandbox/EmptySandboxTest.h"
#include "sandbox/FriendRoutes.h"
#include "sandbox/LogRoutes.h"
#include "sandbox/SandboxServer.h"

namespace {

// Posts to the agent address without any OAuth parameters, to show which inner calls are answered
// unsigned.
class LogRoutesTest : public EmptySandboxTest {
 protected:
  std::string postUnsigned(const std::string& rurl) {
    auto res = client_->Post("/mobile/agent3.json", httplib::Params{{"rurl", rurl}, {"third", "third"}});
    return res ? res->body : "no answer";
  }
};

TEST_F(LogRoutesTest, AnUnsignedBatchIsStoredWholeAndBadBatchesAreRefused) {
  // The "&" and "=" inside the action would split the inner query if the JSON were not encoded
  // before it is put there.
  std::string json =
      R"([{"logtype":"100","ctime":"1.5","action":"a&b=c","actionvalue":"好"},{"logtype":"3"}])";
  EXPECT_EQ(
      postUnsigned("/capi/rest.php?method=log.statlog&uid=&statjson=" + base::percentEncodeRfc3986(json)),
      R"({"ret":1})");
  auto rows = server_->database().statEntries();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].action, "a&b=c");
  EXPECT_EQ(rows[0].actionvalue, "好");
  EXPECT_EQ(rows[1].logtype, "3");
  // A field that an entry leaves out is stored as empty text; the entry itself is kept.
  EXPECT_EQ(rows[1].action, "");

  // In turn: an array whose items are not objects, an object instead of an array, JSON cut short,
  // and no text at all. The count after the loop shows that none of them left a row.
  for (const std::string bad : {"[1,2]", "{\"a\":1}", "[{\"a\":1}", ""}) {
    std::string answer =
        postUnsigned("/capi/rest.php?method=log.statlog&statjson=" + base::percentEncodeRfc3986(bad));
    EXPECT_NE(answer.find("\"ret\":0"), std::string::npos) << bad;
  }
  EXPECT_EQ(server_->database().statEntries().size(), 2u);
}

TEST_F(LogRoutesTest, UnsignedCallsReachNoSignedRoute) {
  EXPECT_EQ(postUnsigned(sandbox::FriendRoutes::kFriendListPath), R"({"ret":0,"error":"40101:签名无效"})");
}

TEST_F(LogRoutesTest, TheInstantLinePageStoresKeyUserAndObject) {
  // "%2520" is decoded twice: reading the query gives "%20", and the stored text has a space.
  auto res = client_->Get("/interface/log3.php?key=clientv388_launch&uid=10001&objid=dev%2520x_03502");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, R"({"ret":1})");
  // A line without a key is refused, so only the first request leaves a row.
  res = client_->Get("/interface/log3.php?uid=10001");
  ASSERT_TRUE(res);
  EXPECT_NE(res->body.find("\"ret\":0"), std::string::npos);
  auto lines = server_->database().instantLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].key, "clientv388_launch");
  EXPECT_EQ(lines[0].uid, "10001");
  EXPECT_EQ(lines[0].objid, "dev x_03502");
}

}  // namespace
