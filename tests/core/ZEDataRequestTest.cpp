/*
 * Checks the defaults, URL building and comparison of ZEDataRequest. sameWith() decides in steps:
 * the same object is equal at once, another class is refused, and what remains is left to the
 * category named by the task, found through an installed resolver. CountingCategory records how
 * often that last step is reached. The resolver and the host provider are process-wide, so they
 * are removed again after use.
 */
#include <gtest/gtest.h>

#include "core/ZEDataRequest.h"
#include "core/ZEDataStatus.h"
#include "core/ZERequestComparing.h"
#include "platform/base/ClassRegistry.h"

using base::Dictionary;
using base::Value;

namespace {

// Answers with the base rule and counts how often it was asked.
class CountingCategory : public base::Object, public ZERequestComparing {
 public:
  mutable int asked = 0;
  bool isRequest(const ZEDataRequest& a, const ZEDataRequest& b) const override {
    ++asked;
    return baseRule(a, b);
  }
};

class OwnRequest : public ZEDataRequest {
 protected:
  // The cast gives null for a plain ZEDataRequest, so this class accepts its own kind and
  // subclasses and refuses its base.
  bool isKindOfMyClass(const base::Object& other) const override {
    return dynamic_cast<const OwnRequest*>(&other) != nullptr;
  }
};

std::shared_ptr<ZEDataRequest> requestFor(std::shared_ptr<ZETask> task) {
  auto r = ZEDataRequest::dataRequest();
  r->setTask(std::move(task));
  return r;
}

// Installs a category registry of one category for one test.
class ZEDataRequestSame : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda holds this, so TearDown must remove it before the fixture is destroyed.
    ZETask::setCategoryResolver([this](const CategoryName& n) -> base::ObjectRef {
      return n.text() == "ZAMyFriendListData" ? category_ : nullptr;
    });
  }
  void TearDown() override { ZETask::setCategoryResolver(nullptr); }
  std::shared_ptr<CountingCategory> category_ = std::make_shared<CountingCategory>();
};

}  // namespace

TEST(ZEDataRequest, DefaultsAndQueueTypes) {
  auto r = ZEDataRequest::dataRequest();
  EXPECT_EQ(r->httpMethod(), ZEDataRequest::kHttpGet);
  EXPECT_EQ(r->queueType(), ZEDataRequest::kQueueGeneral);
  EXPECT_FALSE(r->isBackGround());
  EXPECT_EQ(r->task(), nullptr);
  EXPECT_EQ(r->requestUrl(), "");
  for (auto& d :
       {r->requestParams(), r->dataParams(), r->imageParams(), r->headerParams(), r->thirdRequestParams()}) {
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->empty());
    EXPECT_TRUE(d->isMutable());
  }
  EXPECT_NE(r->requestParams(), r->dataParams());
  r->setQueueType(ZEDataRequest::kQueueChat);
  r->setQueueType(3);
  r->setQueueType(-1);
  // 3 and -1 are ignored, not clamped, and the last valid type stays.
  EXPECT_EQ(r->queueType(), ZEDataRequest::kQueueChat);

  auto status = base::ClassRegistry::createAs<ZEDataStatus>("ZEDataStatus");
  ASSERT_TRUE(status);
  EXPECT_FALSE(status->hasMore());
  EXPECT_EQ(status->onlineStatus(), 0);
  EXPECT_EQ(status->total(), 0u);
  EXPECT_FALSE(status->lastRefreshDate());
}

TEST(ZEDataRequest, UrlIsHostPlusApiPathWhenAPathIsSet) {
  auto r = ZEDataRequest::dataRequest();
  r->setRequestUrl("http://chat.example/k/1/abc/0");
  EXPECT_EQ(r->requestUrl(), "http://chat.example/k/1/abc/0");
  r->setRequestApi("/mobile/agent3.json");
  EXPECT_EQ(r->requestUrl(), "/mobile/agent3.json");  // no host installed yet
  ZEDataRequest::setApiHostProvider([] { return std::string("http://127.0.0.1:8080"); });
  // The host is asked for when the URL is read, so a request set up before the provider now has
  // it.
  EXPECT_EQ(r->requestUrl(), "http://127.0.0.1:8080/mobile/agent3.json");
  r->headerParams()->set("Cookie", "a=b");
  EXPECT_EQ(r->description(), "\nrequestUrl:http://127.0.0.1:8080/mobile/agent3.json\nrequestParams:" +
                                  Value(r->requestParams()).description() +
                                  "\nimageParams:" + Value(r->imageParams()).description() +
                                  "\nheaderParams:" + Value(r->headerParams()).description() + "\n");
  ZEDataRequest::setApiHostProvider(nullptr);
  // The 19 characters are 1 + 11 + 6 + 1: newline, label, (null), newline. A request without a URL
  // prints (null), though requestUrl() gives an empty string.
  EXPECT_EQ(ZEDataRequest::dataRequest()->description().substr(0, 19), "\nrequestUrl:(null)\n");
}

TEST_F(ZEDataRequestSame, IdentityAndClassRulesComeFirst) {
  auto r = requestFor(ZETask::createWithSender(nullptr, "ZAMyFriendListData"));
  EXPECT_TRUE(r->sameWith(r.get()));
  EXPECT_EQ(category_->asked, 0);
  EXPECT_FALSE(r->sameWith(nullptr));
  base::Object unrelated;
  EXPECT_FALSE(r->sameWith(&unrelated));
  EXPECT_EQ(category_->asked, 0);

  auto own = std::make_shared<OwnRequest>();
  own->setTask(r->task());
  EXPECT_TRUE(r->sameWith(own.get()));   // a subclass instance is of this class
  EXPECT_FALSE(own->sameWith(r.get()));  // the base class is not of the subclass
  // The one call came from r; own refused r by class before a category was asked.
  EXPECT_EQ(category_->asked, 1);

  // Both requests share one task, yet with no category found the answer is no, not a fallback to
  // equal.
  auto unknown = requestFor(ZETask::createWithSender(nullptr, "ZANoSuchData"));
  EXPECT_FALSE(unknown->sameWith(requestFor(unknown->task()).get()));  // no category to ask
}

TEST_F(ZEDataRequestSame, CategoryComparesNameObjectKindAndArguments) {
  auto make = [](std::int32_t kind, Value arg) {
    auto t = ZETask::createWithSender(nullptr, "ZAMyFriendListData", kind, 1);
    t->argDict()->set("kBaseData_Int32_Start", arg);
    return requestFor(t);
  };
  auto base = make(0, 0);
  EXPECT_TRUE(base->sameWith(make(0, 0).get()));
  EXPECT_TRUE(base->sameWith(make(0, 0.0).get()));  // equal numbers are equal values
  EXPECT_FALSE(base->sameWith(make(1, 0).get()));
  EXPECT_FALSE(base->sameWith(make(0, 20).get()));
  EXPECT_FALSE(base->sameWith(make(0, "0").get()));

  // The same task read back from an upload item carries a name of its own.
  auto stored = ZETask::task();
  ASSERT_TRUE(stored->unserialize(Value(base->task()->serialize())));
  // Sharing the argument dictionary rules out the arguments as the cause; what is left to differ
  // is the name object, which is not compared by text.
  stored->setArgDict(base->task()->argDict());
  auto restored = requestFor(stored);
  EXPECT_FALSE(base->sameWith(restored.get()));
  // Five comparisons above plus the restored one: the resolver matched its text, so the refusal
  // came from baseRule() and not from an unresolved category.
  EXPECT_EQ(category_->asked, 6);
}
