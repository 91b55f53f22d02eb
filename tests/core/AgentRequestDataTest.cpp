/*
 * Checks how a request is built from a path template and a task's arguments, and how its answers
 * are merged. A Shape holds the template together with the rules for task types: which of them
 * send the call and which have their answers kept. The task's type and ID tie the two halves
 * together, since the merged answer is read back under that ID.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "core/AgentRequestData.h"

namespace {

using engine_test::DataFolder;
using Shape = AgentRequestData::Shape;
using Types = AgentRequestData::Types;

// Each task carries the ID 7, under which the kept answer is looked up later. The type defaults to
// 0, the refresh that sends the call.
std::shared_ptr<ZETask> task(std::initializer_list<base::Dictionary::Entry> args, std::int32_t type = 0) {
  auto t = ZETask::createWithSender(nullptr, "AgentRequestData", type, 7);
  for (const auto& [k, v] : args) t->argDict()->set(k, v);
  return t;
}

TEST(AgentRequestDataTest, TemplatesFillEachFieldAsItsKindReadsIt) {
  DataFolder folder("10001");
  struct Case {
    const char* path;
    std::shared_ptr<ZETask> task;
    const char* expected;
  } cases[] = {
      {"/r?q={q}&x", task({{"q", "a&b #=+"}}), "/r?q=a%26b%20%23%3D%2B&x"},
      {"q={q}", task({{"q", 12}}), "q=12"},
      {"q={q}", task({}), "q="},
      {"n={#n}&m={#m}", task({{"n", "20"}, {"m", 40}}), "n=20&m=40"},
      {"g={id:g}&h={id:h}&i={id:i}", task({{"g", 5000000001LL}, {"h", "5000000002"}, {"i", "12x"}}),
       "g=5000000001&h=5000000002&i=0"},
      {"u={ids:u}", task({{"u", base::Array::make({"10002", 10003, "a&b"})}}), "u=10002%2010003%20a%26b"},
      {"u={ids:u}&", task({{"u", base::Array::make()}}), "u=&"},
      {"f={me}", task({}), "f=10001"},
      // A required field that is missing leaves no path at all.
      {"f={!id:f}&m={!m}", task({{"f", "7"}, {"m", "s&1"}}), "f=7&m=s%261"},
      {"f={!id:f}&m={!m}", task({{"f", "0"}, {"m", "s"}}), ""},
      {"f={!id:f}&m={!m}", task({{"f", "-3"}, {"m", "s"}}), ""},
      {"f={!id:f}&m={!m}", task({{"f", "1&x=2"}, {"m", "s"}}), ""},
      {"f={!id:f}&m={!m}", task({{"f", "7"}, {"m", ""}}), ""},
      {"open{brace", task({}), "open{brace"},
  };
  // Text is percent-encoded, while number fields accept digits as text or as a number, and "12x"
  // becomes 0. A required ID must be a positive whole number, so "0", "-3" and "1&x=2" each empty
  // the whole path.
  for (const auto& c : cases) EXPECT_EQ(AgentRequestData::fill(c.path, *c.task), c.expected) << c.path;

  // With no user, {me} becomes empty but the rest of the path stays, unlike a missing required
  // field.
  ZEBaseData::setUserIdProvider([] { return std::string(); });
  EXPECT_EQ(AgentRequestData::fill("f={me}&", *task({})), "f=&");
}

TEST(AgentRequestDataTest, TheShapeSaysWhichTypesAskAndWhichAnswersAreKept) {
  DataFolder folder("10001");
  AgentRequestData data(Shape{.path = "/r?a={!a}",
                              .merge = AgentRequestData::Merge::AppendPages,
                              .listKey = "list",
                              .sends = Types::Refresh,
                              .keeps = Types::RefreshAndMore,
                              .queue = ZEDataRequest::kQueueChat});
  auto call = data.getDataRequestForTask(task({{"a", "1"}}));
  ASSERT_TRUE(call);
  EXPECT_NE(std::string(call->requestParams()->get("rurl").stringValue()).find("/r?a=1"), std::string::npos);
  EXPECT_EQ(call->queueType(), ZEDataRequest::kQueueChat);
  // Another type gets the plain request, on the same queue; a task without its call sends nothing.
  auto plain = data.getDataRequestForTask(task({{"a", "1"}}, 1));
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->requestParams()->contains("rurl"));
  EXPECT_EQ(plain->queueType(), ZEDataRequest::kQueueChat);
  EXPECT_FALSE(data.getDataRequestForTask(task({})));

  auto answer = [](const char* text) { return ZEJson::jsonWithJsonString(text); };
  // The refresh sets two entries and the answer of type 1 appends a third. Type 2 is refused and
  // changes nothing.
  ASSERT_TRUE(data.processJson(answer(R"({"data":{"list":[1,2]},"n":1})"), task({})));
  ASSERT_TRUE(data.processJson(answer(R"({"data":{"list":[3]},"n":2})"), task({}, 1)));
  EXPECT_FALSE(data.processJson(answer(R"({"data":{"list":[]},"n":3})"), task({}, 2)));
  ZEJson held = data.getZEJsonObjectForID(7);
  EXPECT_EQ(held.getJsonForKey("data").getJsonForKey("list").count(), 3u);
  // Only the list grows. Fields beside it keep the refresh's values, so n is still 1.
  EXPECT_EQ(held.getIntForKey("n"), 1);
}

}  // namespace
