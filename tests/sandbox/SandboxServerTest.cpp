// The sandbox against requests signed by an independent implementation (the
// signatures below were computed outside this code base).

#include <gtest/gtest.h>
#include <httplib.h>

#include "sandbox/DemoWorld.h"
#include "sandbox/SandboxServer.h"

namespace {

// Checks the sandbox server over real HTTP and its database directly. The fixture starts a server
// with one consumer and an echo route, and the request tests send it signed calls whose answer
// shows what the route received. The kQuery signature covers the exact parameters and depends on
// the secret in SetUp, so a change to either needs a new signature. The database tests open their
// own in-memory database, and the tile test asks the fixture's server for map pictures without
// signing.
const char* kQuery =
    "rurl=%2Ftest%2Fecho.php%3F%26a%3D1&oauth_consumer_key=ck0123&oauth_signature_method=HMAC-SHA1"
    "&oauth_timestamp=1700000000&oauth_nonce=0123456789ABCDEF0123456789ABCDEF&oauth_version=1.0&deviceid=dev"
    "&ctype=03502vudodivodaza&q=a%2520b%26c&sig=uigP%2Fn9xz8x%2Bpybhy6WRpNC6MEA%3D";

class SandboxServerTest : public ::testing::Test {
 protected:
  // The route is added before start(), and the port is read after it, when the server is running.
  void SetUp() override {
    sandbox::SandboxServer::Options options;
    options.consumers = {{"ck0123", "cs-secret"}};
    server_ = std::make_unique<sandbox::SandboxServer>(options);
    server_->addInnerRoute("/test/echo.php", [](const sandbox::InnerCall& call, sandbox::SandboxDatabase&) {
      auto files = base::Array::make();
      for (const auto& f : call.files) files->push(f.name + "|" + f.filename + "|" + f.content);
      // The tests compare the whole answer as text, so the order of these keys is part of what
      // they expect.
      return base::Value(base::Dictionary::make({{"ret", 1},
                                                 {"a", call.arg("a")},
                                                 {"q", call.arg("q")},
                                                 {"uid", (long long)call.uid},
                                                 {"files", files}}));
    });
    ASSERT_TRUE(server_->start());
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
  }
  // gtest runs this even when the assertion in SetUp failed, so stop() can also meet a server that
  // did not start.
  void TearDown() override { server_->stop(); }

  std::unique_ptr<sandbox::SandboxServer> server_;
  // Declared after server_, so the client is destroyed first.
  std::unique_ptr<httplib::Client> client_;
};

// The argument a comes from inside rurl, which decodes to /test/echo.php?&a=1. The q value is
// unescaped twice: a%2520b%26c becomes a%20b&c and then "a b&c". No user is named, so uid is 0.
TEST_F(SandboxServerTest, AnonymousGetIsVerifiedAndSpacesArriveAsPercent2520) {
  auto res = client_->Get((std::string("/mobile/agent3.json?") + kQuery).c_str());
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, R"({"ret":1,"a":"1","q":"a b&c","uid":0,"files":[]})");
  EXPECT_EQ(server_->rejectedCount(), 0);
}

TEST_F(SandboxServerTest, TamperedOrUnknownRequestsGetTheTokenError) {
  std::string tampered = kQuery;
  // The signature stays as it was while one letter of q changes, so the two no longer agree.
  tampered.replace(tampered.find("a%2520b"), 7, "x%2520b");
  std::string unknownConsumer = kQuery;
  unknownConsumer.replace(unknownConsumer.find("ck0123"), 6, "ck9999");
  // sig is the last parameter, so cutting at it leaves the others complete.
  std::string noSignature = std::string(kQuery).substr(0, std::string(kQuery).find("&sig="));
  for (const auto& query : {tampered, unknownConsumer, noSignature}) {
    auto res = client_->Get(("/mobile/agent3.json?" + query).c_str());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, R"({"ret":0,"error":"40101:签名无效"})") << query;
  }
}

// Parts with an empty file name are arguments, while photo has one and arrives in call.files. Text
// goes unescaped here, unlike in the query.
TEST_F(SandboxServerTest, MultipartPostSignsTextPartsOnly) {
  httplib::MultipartFormDataItems items = {
      {"rurl", "/test/echo.php?&a=1", "", ""},
      {"oauth_consumer_key", "ck0123", "", ""},
      {"oauth_signature_method", "HMAC-SHA1", "", ""},
      {"oauth_timestamp", "1700000000", "", ""},
      {"oauth_nonce", "0123456789ABCDEF0123456789ABCDEF", "", ""},
      {"oauth_version", "1.0", "", ""},
      {"deviceid", "dev", "", ""},
      {"ctype", "03502vudodivodaza", "", ""},
      {"q", "你好 world", "", ""},
      {"sig", "8ZYh+7KWCPs+GNn7MUdKy4105Gg=", "", ""},
      {"photo", "JPEGDATA", "photo", "image/jpeg"},
  };
  auto res = client_->Post("/mobile/agent3.json", items);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, R"({"ret":1,"a":"1","q":"你好 world","uid":0,"files":["photo|photo|JPEGDATA"]})");

  // Index 8 is q. One letter changes case under the old signature, which must be enough for a
  // refusal; inserting an item above it would shift the index.
  items[8].content = "你好 World";
  res = client_->Post("/mobile/agent3.json", items);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, R"({"ret":0,"error":"40101:签名无效"})");
}

TEST(SandboxDatabaseTest, DemoWorldHasTheDemoAccountAndItsFriends) {
  sandbox::SandboxDatabase db;
  ASSERT_TRUE(db.open(":memory:"));
  ASSERT_TRUE(db.seedDemoWorld());
  ASSERT_TRUE(db.seedDemoWorld());  // seeding twice changes nothing
  auto demo = db.userByAccount("demo@tavelo.test");
  ASSERT_TRUE(demo);
  EXPECT_TRUE(db.checkPassword(demo->uid, "tavelo123"));
  EXPECT_FALSE(db.checkPassword(demo->uid, "tavelo124"));
  // Friends and public accounts come back in one list. Its size must be the plain sum, so rows
  // doubled by the second seeding would show here.
  auto friends = db.friendsOf(demo->uid);
  ASSERT_EQ(friends.size(),
            sandbox::DemoWorld::friendsOfDemo().size() + sandbox::DemoWorld::publicAccountsOfDemo().size());
  EXPECT_EQ(friends[0].name, "张伟");
  // A name that looks like SQL is only ever a bound value.
  EXPECT_FALSE(db.userByAccount("' OR '1'='1"));
}

// An optional field left unset must come back unset, while an empty text or a zero must come back
// as a value. The quote in the content also has to survive unchanged.
TEST(SandboxDatabaseTest, RecordsKeepWhatWasNotSentApartFromEmptyFields) {
  sandbox::SandboxDatabase db;
  ASSERT_TRUE(db.open(":memory:"));
  ASSERT_TRUE(db.seedDemoWorld());
  sandbox::RecordRow withPlace;
  withPlace.uid = 10001;
  withPlace.content = "'); DROP TABLE records; --";
  withPlace.location = "";
  withPlace.lat = "31.2";
  withPlace.lon = "121.5";
  withPlace.audioLength = 0;
  withPlace.picture = {0x89, 'P', 'N', 'G'};
  withPlace.pictureType = "image/jpeg";
  sandbox::RecordRow plain;
  plain.uid = 10001;
  plain.content = "你好";
  ASSERT_TRUE(db.addRecord(withPlace));
  ASSERT_TRUE(db.addRecord(plain));
  // The checks below rely on the rows coming back in the order they were added.
  auto rows = db.recordsOf(10001);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].content, withPlace.content);
  EXPECT_EQ(rows[0].location, std::optional<std::string>(""));
  EXPECT_EQ(rows[0].audioLength, std::optional<std::int64_t>(0));
  EXPECT_FALSE(rows[0].audioFormat);
  EXPECT_EQ(rows[0].picture, withPlace.picture);
  EXPECT_FALSE(rows[1].location);
  EXPECT_FALSE(rows[1].audioLength);
  EXPECT_TRUE(rows[1].picture.empty());
  EXPECT_TRUE(db.setUserState(10001, "新签名"));
  EXPECT_EQ(db.userById(10001)->state, "新签名");
  // No user has this id, so the update has to report failure instead of passing silently.
  EXPECT_FALSE(db.setUserState(99999, "x"));
}

}  // namespace

TEST_F(SandboxServerTest, MapTilesAreDrawnForEveryTileOfTheWorldAndNoOther) {
  auto tile = client_->Get("/tiles/13/6744/3104.png");
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->status, 200);
  EXPECT_EQ(tile->get_header_value("Content-Type"), "image/png");
  // The signature takes 8 bytes, the chunk length and type 8 more, then width and height 4 each,
  // so the size is checked before substr reads up to byte 24.
  ASSERT_GT(tile->body.size(), 24u);
  // PNG signature and a 256 x 256 header.
  EXPECT_EQ(tile->body.substr(1, 3), "PNG");
  // Both numbers are big-endian: 0 0 1 0 is 256. The explicit length is needed because the text
  // starts with a zero byte.
  EXPECT_EQ(tile->body.substr(16, 8), std::string("\0\0\1\0\0\0\1\0", 8));
  EXPECT_EQ(client_->Get("/tiles/13/6744/3104.png")->body, tile->body);  // the same every time
  // Zoom z has 2^z tiles each way, so at zoom 1 x ends at 1 and at zoom 0 y ends at 0. The others
  // are a zoom too deep, a letter and a negative number.
  for (const char* outside :
       {"/tiles/1/2/0.png", "/tiles/0/0/1.png", "/tiles/23/0/0.png", "/tiles/a/0/0.png", "/tiles/3/-1/0.png"})
    EXPECT_EQ(client_->Get(outside)->status, 404) << outside;
}
