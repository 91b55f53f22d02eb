/*
 * Serves a made-up paged list and a topic lookup without using the database. Both answers come
 * from constants and the call's arguments. An item depends only on its number and the base URL, so
 * overlapping pages agree.
 */
#include "sandbox/ListRoutes.h"

#include <algorithm>

#include "platform/base/StringNumber.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

// A number outside int's range gives the fallback, not the nearest limit.
int number(const std::string& text, int fallback) {
  auto v = base::parseInt64(text);
  return v && *v >= INT32_MIN && *v <= INT32_MAX ? static_cast<int>(*v) : fallback;
}

int itemsOfList(int id) {
  if (id == ListRoutes::kPagedListId) return ListRoutes::kPagedListItems;
  if (id == ListRoutes::kShortListId) return ListRoutes::kShortListItems;
  return 0;
}

const char* const kNames[] = {"李小龙", "王芳", "张伟", "刘洋", "陈静"};
const char* const kTexts[] = {
    "今天天气真好，和朋友去公园散步，拍了几张照片[微笑]",
    "周末在家做了一顿红烧肉，味道还不错，下次请大家来尝尝。",
    "#红蓝大战# 你站哪一边？",
    "刚看完一部老电影，结尾让人想了很久。",
    "新买的自行车到了，明天早上骑车上班！",
    "加班到深夜，路上只有路灯陪着我。",
};

// uid and name both follow k % 5, so each uid keeps one name. Item 7 gets uid 10003, the third
// name, the second text and a picture; every fourth item has no picture.
base::Value demoItem(int k, const std::string& baseUrl) {
  auto item = base::Dictionary::make({{"id", k},
                                      {"time", 1370000000LL - k * 900LL},
                                      {"uid", 10001 + k % 5},
                                      {"name", kNames[k % 5]},
                                      {"text", kTexts[k % 6]}});
  if (k % 4 != 0) item->set("pic", baseUrl + "/pic/photo/demo-" + std::to_string(k) + "_240x240.png");
  return item;
}

}  // namespace

void ListRoutes::install(SandboxServer& server) {
  server.addInnerRoute(kDemoListMethod, [&server](const InnerCall& call, SandboxDatabase&) -> base::Value {
    if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
    int id = number(call.arg("id"), 0);
    int start = std::max(0, number(call.arg("start"), 0));
    int num = std::clamp(number(call.arg("num"), 20), 1, 100);
    int total = itemsOfList(id);
    auto list = base::Array::make();
    // Items count from 1, so start=20 and num=20 give 21 to 40. An unknown id has total 0 and gets
    // an empty list.
    for (int k = start + 1; k <= std::min(total, start + num); ++k) list->push(demoItem(k, server.baseUrl()));
    return base::Dictionary::make({{"ret", 1}, {"list", list}, {"total", total}});
  });
  server.addInnerRoute(kTopicInfoMethod, [](const InnerCall& call, SandboxDatabase&) -> base::Value {
    std::string topic = call.arg("topic");
    // The length test keeps a lone "#" whole, as it is both first and last character; "##" becomes
    // empty and is refused.
    if (topic.size() >= 2 && topic.front() == '#' && topic.back() == '#')
      topic = topic.substr(1, topic.size() - 2);
    if (topic.empty()) return SandboxServer::errorAnswer(1, "参数错误: topic");
    bool debate = topic == kDebateTopic;
    return base::Dictionary::make(
        {{"ret", 1},
         {"data", base::Dictionary::make({{"id", debate ? "301" : ""}, {"type", debate ? "3" : "1"}})}});
  });
}

}  // namespace sandbox
