/*
 * Answers a shake with a few groups of one category, each with its first members, by calling the
 * group routes registered on the same server and reshaping their answers. A counter per user picks
 * the category, so repeated shakes walk through the categories and then start over. The group
 * routes must be registered by the time a shake arrives, since without them it finds nothing.
 */
#include "sandbox/ShakeRoutes.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "sandbox/GroupRoutes.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

using base::Array;
using base::Dictionary;
using base::Value;

// The "data" of a group call's answer, or none when it refused.
base::DictionaryRef dataOf(const std::optional<Value>& answer) {
  if (!answer || !answer->isDictionary() || answer->dictionaryValue()->get("ret").intValue() != 1)
    return nullptr;
  return answer->dictionaryValue()->get("data").dictionaryValue();
}

// One hub serves all users; the counters live in memory only, so a new hub starts everyone at the
// first category.
class ShakeHub {
 public:
  explicit ShakeHub(SandboxServer& server) : server_(server) {}

  Value shake(const InnerCall& call) {
    if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
    auto found = Array::make();
    // This test comes before the counter moves, so a user without groups gets an empty but
    // successful answer and uses up no category.
    if (!inAnyGroup(call)) return answer(found);
    int round;
    {
      // The lock covers the counter alone and is released before the group routes are called, so
      // slow lookups don't hold up other users' shakes.
      std::lock_guard lock(mutex_);
      // A user's first shake creates the entry as 0, and the old value is used: the rounds run 0,
      // 1, 2 and so on.
      round = rounds_[call.uid]++;
    }
    // The last category holds no groups of its own ("猜你喜欢").
    int category = round % (GroupRoutes::kCategories - 1) + 1;
    auto groups = dataOf(ask(call, "bbs.getCategoryGroup",
                             {{"cateid", std::to_string(category)},
                              {"start", "0"},
                              {"num", std::to_string(ShakeRoutes::kGroupsPerShake)}}));
    // A refused or missing answer leaves list null, and the loop then ends at once with no groups
    // found.
    const auto& list = groups ? groups->get("group_list").arrayValue() : nullptr;
    for (std::size_t i = 0; list && i < list->count(); ++i) {
      const auto& group = list->at(i).dictionaryValue();
      if (!group) continue;
      auto item = Dictionary::make();
      for (const char* key : {"gid", "name", "pic", "pnum", "topic_num", "flag"})
        item->set(key, group->get(key));
      item->set("list", members(call, std::string(group->get("gid").stringValue())));
      found->push(Value(item));
    }
    return answer(found);
  }

 private:
  static Value answer(const base::ArrayRef& groups) {
    return Dictionary::make({{"ret", 1}, {"data", Dictionary::make({{"group_list", Value(groups)}})}});
  }

  // Calls another route as the same user. The call is built afresh, so the shake's own arguments
  // and outer parameters don't leak into it.
  std::optional<Value> ask(const InnerCall& call, const char* method,
                           std::vector<std::pair<std::string, std::string>> args) {
    InnerCall inner;
    inner.method = "GET";
    inner.path = "/capi/rest.php";
    inner.uid = call.uid;
    inner.query = {{"method", method}};
    inner.query.insert(inner.query.end(), args.begin(), args.end());
    return server_.answerInner(method, inner);
  }

  // A refusal of the inner call counts as being in no group.
  bool inAnyGroup(const InnerCall& call) {
    auto mine = dataOf(ask(call, "bbs.getMyJoinGroup", {{"fuid", std::to_string(call.uid)}}));
    const auto& list = mine ? mine->get("group_list").arrayValue() : nullptr;
    return list && list->count() > 0;
  }

  Value members(const InnerCall& call, const std::string& gid) {
    auto out = Array::make();
    auto page =
        dataOf(ask(call, "bbs.getGroupMember",
                   {{"gid", gid}, {"start", "0"}, {"num", std::to_string(ShakeRoutes::kMembersPerGroup)}}));
    const auto& list = page ? page->get("list").arrayValue() : nullptr;
    for (std::size_t i = 0; list && i < list->count(); ++i) {
      const auto& m = list->at(i).dictionaryValue();
      if (!m) continue;
      out->push(Dictionary::make(
          {{"uid", m->get("uid")}, {"logo50", m->get("logo")}, {"gender", m->get("gender")}}));
    }
    return Value(out);
  }

  SandboxServer& server_;
  std::mutex mutex_;
  std::map<std::int64_t, int> rounds_;
};

}  // namespace

// The handler is a std::function and must be copyable, which a hub with its mutex is not; the
// shared pointer lets all copies use one hub and its counters.
void ShakeRoutes::install(SandboxServer& server) {
  auto hub = std::make_shared<ShakeHub>(server);
  server.addInnerRoute("bbs.getShakeGroup",
                       [hub](const InnerCall& call, SandboxDatabase&) { return hub->shake(call); });
}

}  // namespace sandbox
