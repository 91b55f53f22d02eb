// How request descriptions become HTTP requests (no network needed to look at them).

#include <gtest/gtest.h>

#include "core/ZAConfigs.h"
#include "core/ZEDataRequest.h"
#include "core/ZERequestBuilder.h"
#include "core/ZETask.h"
#include "platform/base/HttpRequest.h"
#include "platform/base/Paths.h"
#include "platform/gfx/ImageObject.h"
#include "support/TempDir.h"

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with its own temporary data
// directory. SetUp puts the override in place before the reset, so a ZAConfigs made during the
// test comes up with that directory. TearDown drops the instance while the override still stands
// and lifts the override last. The directory is a member and therefore outlives TearDown.
class ZERequestBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base::Paths::setDataDirOverride(home_.path());
    ZAConfigs::resetSharedInstance();
  }
  void TearDown() override {
    ZAConfigs::resetSharedInstance();
    base::Paths::setDataDirOverride({});
  }
  testing_support::TempDir home_;
};

TEST_F(ZERequestBuilderTest, GetQueryForms) {
  auto empty = ZEDataRequest::dataRequest();
  empty->setRequestUrl("http://h.example/x");
  auto r = ZERequestBuilder::createGetRequest(empty, {base::Dictionary::make(), false});
  // With no parameters the URL goes out as it came, without a trailing "?".
  EXPECT_EQ(r->url(), "http://h.example/x");
  // The request carries the description itself, not a copy, so whoever gets the answer can find
  // its way back to it.
  EXPECT_EQ(r->userInfo()->get("dataRequest").objectValue(), empty);

  // "third": the escaped "rurl" right after the URL, nothing else, no signature.
  auto third = ZEDataRequest::dataRequest();
  third->setRequestUrl("http://log.example/submit?");
  third->requestParams()->set("third", "1");
  // This value is a whole query, so "&" and "=" must survive. The space, the Chinese characters
  // and "|" are escaped, while "%41" is already an escape and must not turn into "%2541".
  third->requestParams()->set("rurl", "a=1&b=你 好|%41");
  auto args = ZERequestBuilder::signaturedArgs(*third);
  EXPECT_FALSE(args.args->contains("sig"));
  EXPECT_EQ(ZERequestBuilder::createGetRequest(third, args)->url(),
            "http://log.example/submit?a=1&b=%E4%BD%A0%20%E5%A5%BD%7C%41");

  // The chat long poll is unsigned; its values are still encoded in the query.
  auto chat = ZEDataRequest::dataRequest();
  chat->setTask(ZETask::createWithSender(nullptr, "ZAChatGetRemoteTalkData"));
  chat->setRequestUrl("http://chat.example/poll");
  chat->requestParams()->set("k", "a b&c=d");
  chat->headerParams()->set("Cookie", "sid=1");
  chat->setIsBackGround(true);
  args = ZERequestBuilder::signaturedArgs(*chat);
  EXPECT_FALSE(args.args->contains("oauth_signature") || args.args->contains("sig"));
  auto get = ZERequestBuilder::createGetRequest(chat, args);
  // Unlike "rurl", this is a single value: its own "&" and "=" become %26 and %3D, or the server
  // would read a second parameter "c".
  EXPECT_EQ(get->url(), "http://chat.example/poll?k=a%20b%26c%3Dd");
  EXPECT_TRUE(get->isBackground());
  EXPECT_EQ(get->requestHeaders().at(0), (std::pair<std::string, std::string>{"Cookie", "sid=1"}));
  EXPECT_TRUE(chat->requestParams()->get("k") == base::Value("a b&c=d"));  // description untouched
}

TEST_F(ZERequestBuilderTest, PostsAreAlwaysMultipart) {
  auto d = ZEDataRequest::dataRequest();
  d->setRequestUrl("http://h.example/up");
  d->setHttpMethod(1);
  d->requestParams()->set("third", "1");  // keeps the body free of OAuth fields here
  d->requestParams()->set("text", "你好");
  auto onlyValues = ZERequestBuilder::build(d);
  auto [body, type] = onlyValues->buildBody();
  // Searching backwards from position 0 makes rfind a prefix test, since the boundary after it is
  // not fixed.
  EXPECT_EQ(type.rfind("multipart/form-data; charset=utf-8; boundary=", 0), 0u);
  EXPECT_NE(body.find("name=\"text\"\r\n\r\n你好\r\n"), std::string::npos);
  EXPECT_EQ(onlyValues->timeOutSeconds(), base::HttpRequest::defaultTimeOutSeconds());

  d->dataParams()->set("voice", base::Value(base::Bytes{'A', 'M', 'R'}));
  d->imageParams()->set("photo", base::Value(gfx::ImageObject::make(gfx::Image::create(2, 2))));
  d->imageParams()->set("caption", "not an image");
  // The same description is built a second time, with the text still in it and binary parts added.
  std::tie(body, type) = ZERequestBuilder::build(d)->buildBody();
  EXPECT_NE(
      body.find("name=\"voice\"; filename=\"file\"\r\nContent-Type: application/octet-stream\r\n\r\nAMR"),
      std::string::npos);
  // FF D8 opens every JPEG stream, so the picture was really encoded and not just labelled.
  EXPECT_NE(body.find("name=\"photo\"; filename=\"photo\"\r\nContent-Type: image/jpeg\r\n\r\n\xFF\xD8"),
            std::string::npos);
  // A value among the image parameters that is no image is left out of the body altogether, name
  // included.
  EXPECT_EQ(body.find("caption"), std::string::npos);
}

// However steadily an answer trickles in, it is given up: answers after a minute,
// uploads after a minute more than their body takes at a slow uplink's pace.
TEST_F(ZERequestBuilderTest, EveryRequestHasALimitOnItsWholeTime) {
  auto get = ZEDataRequest::dataRequest();
  get->setRequestUrl("http://h.example/feed");
  EXPECT_EQ(ZERequestBuilder::build(get)->totalTimeOutSeconds(), 60);

  auto post = ZEDataRequest::dataRequest();
  post->setRequestUrl("http://h.example/up");
  post->setHttpMethod(1);
  post->requestParams()->set("third", "1");
  auto small = ZERequestBuilder::build(post)->totalTimeOutSeconds();
  // The body grows by 491520 bytes, which at 16 KiB a second is 30 seconds. The tolerance of 0.01
  // s leaves room for about 160 bytes of part headers around the data.
  post->dataParams()->set("voice", base::Value(base::Bytes(16 * 1024 * 30, 'v')));
  auto large = ZERequestBuilder::build(post)->totalTimeOutSeconds();
  EXPECT_GE(small, 60);
  EXPECT_NEAR(large - small, 30, 0.01);
}

}  // namespace
