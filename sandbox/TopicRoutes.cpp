/*
 * Answers the requests for topics, a two-sided debate and a horoscope. Topic pages are cut from
 * the caller's own feed, which is filtered or sorted anew for each request, while topic words,
 * opinions and fortunes come from fixed tables. Votes and chosen signs are the state kept here,
 * and both live in the database: a vote is stored as a like on the debate, a sign as a keyed
 * answer of the user. Handlers check sign-in where they need a user, then their arguments, and
 * only then use them as table positions or database keys.
 */
#include "sandbox/TopicRoutes.h"

#include <algorithm>
#include <array>

#include "platform/base/Json.h"
#include "platform/base/StringNumber.h"
#include "platform/base/Strings.h"
#include "sandbox/DemoWorld.h"
#include "sandbox/FeedScreenRoutes.h"
#include "sandbox/FeedWorld.h"
#include "sandbox/ListRoutes.h"
#include "sandbox/RouteAnswers.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

using base::Dictionary;
using base::Value;

// Whether a record's text names the topic ("#word#").
bool carries(const Value& record, const std::string& topic) {
  // The record must be a dictionary, since it is used without a check; feedRecords() lets only
  // dictionaries through.
  const Value& intro = record.dictionaryValue()->get("intro");
  // A plain substring test on the topic as the caller sent it. No # marks are added, so a shorter
  // word also matches inside a longer one.
  if (intro.isString()) return intro.stringValue().find(topic) != std::string::npos;
  if (!intro.isArray()) return false;
  for (const auto& segment : *intro.arrayValue()) {
    // An intro can also be a list of segments, each with its text under "c". Segments are tested
    // one at a time, so a topic split across two of them is not found. A segment that is no
    // dictionary counts as having no text.
    const Value& c = segment.isDictionary() ? segment.dictionaryValue()->get("c") : Value();
    if (c.isString() && c.stringValue().find(topic) != std::string::npos) return true;
  }
  return false;
}

// The records of the caller's home feed, as the feed sends them.
std::vector<Value> feedRecords(SandboxServer& server, const InnerCall& call, SandboxDatabase& db) {
  std::vector<Value> records;
  for (const auto& row : db.feedPage(call.uid, 0, 0, 1000)) {
    Value item = FeedWorld::served(server, row.json, call.uid, db);
    // Other feed items are dropped before paging, so "start" and "num" count records and not feed
    // rows.
    if (item.isDictionary() && item.dictionaryValue()->get("ntype").intValue() == 1018)
      records.push_back(item);
  }
  return records;
}

// A topic's records, or (`hottest`) the most forwarded records of all.
Value recordPage(SandboxServer& server, const InnerCall& call, SandboxDatabase& db, bool hottest) {
  if (call.uid == 0) return notSignedIn();
  std::string topic = call.arg("topic");
  // An argument that is not accepted comes back without a value, and that is what the check below
  // tests. A valid start of 0 still passes.
  auto start = numberArgument(call.arg("start"), 0, 1000000, 0);
  auto num = numberArgument(call.arg("num"), 1, 100, 20);
  if (topic.empty()) return badArgument("topic");
  if (!start || !num) return badArgument("start/num");
  auto records = feedRecords(server, call, db);
  // The hottest list is not filtered by topic, though the topic is still required and sent back.
  if (!hottest) std::erase_if(records, [&](const Value& record) { return !carries(record, topic); });
  // A stable sort keeps records with equal "tnum" in feed order, so pages fetched one after
  // another agree on the order of ties.
  if (hottest)
    std::stable_sort(records.begin(), records.end(), [](const Value& a, const Value& b) {
      return a.dictionaryValue()->get("tnum").intValue() > b.dictionaryValue()->get("tnum").intValue();
    });
  auto news = base::Array::make();
  // A start beyond the last record skips the loop and gives an empty page, not an error.
  for (auto i = static_cast<std::size_t>(*start);
       i < records.size() && news->count() < static_cast<std::size_t>(*num); ++i)
    news->push(records[i]);
  // With 25 records and num 20, start 0 gives 20 < 25 and so 1, while start 20 gives 40 < 25 and
  // so 0. A page that ends exactly on the last record reports 0.
  bool more = static_cast<std::size_t>(*start + *num) < records.size();
  return Dictionary::make({{"ret", 1}, {"news", news}, {"hasmore", more ? 1 : 0}, {"topic", topic}});
}

struct Opinion {
  std::int64_t uid;
  const char* content;
};

// Camp 0 is red and every other value is blue, so the caller has to check the camp first. The
// numbering is the one used by "pktype" and by the stored votes.
const std::vector<Opinion>& opinions(int camp) {
  static const std::vector<Opinion> kRed = {
      {10002, "红方必胜！团结就是力量。"},
      {10003, "我一直站红方，理由很简单：红色看着就热闹。"},
      {10004, "红方的观点更有道理，支持！"},
  };
  static const std::vector<Opinion> kBlue = {
      {10005, "蓝色冷静理智，我选蓝方。"},
      {10006, "蓝方虽然人少，但是观点站得住。"},
  };
  return camp == 0 ? kRed : kBlue;
}

struct Fortune {
  const char* color;
  const char* number;
};

// Runs parallel to kSigns and kDates: one index means the same sign in all three, so a reordering
// has to be made in each.
constexpr std::array<Fortune, 12> kFortunes = {{{"红色", "7"},
                                                {"绿色", "6"},
                                                {"黄色", "5"},
                                                {"银色", "2"},
                                                {"金色", "1"},
                                                {"米色", "3"},
                                                {"粉色", "6"},
                                                {"黑色", "8"},
                                                {"紫色", "3"},
                                                {"咖啡色", "4"},
                                                {"蓝色", "9"},
                                                {"白色", "2"}}};

// The size is fixed at 12, but a shorter list would still compile and leave null pointers at its
// end, which the comparison in signIndex() could not handle.
constexpr std::array<const char*, 12> kSigns = {"白羊座", "金牛座", "双子座", "巨蟹座", "狮子座", "处女座",
                                                "天秤座", "天蝎座", "射手座", "摩羯座", "水瓶座", "双鱼座"};
constexpr std::array<const char*, 12> kDates = {"3.21-4.19",   "4.20-5.20",  "5.21-6.21",  "6.22-7.22",
                                                "7.23-8.22",   "8.23-9.22",  "9.23-10.23", "10.24-11.22",
                                                "11.23-12.21", "12.22-1.19", "1.20-2.18",  "2.19-3.20"};

// The name must match in full. Unknown and empty names give -1, which callers must reject before
// they use the result as an index.
int signIndex(const std::string& name) {
  for (std::size_t i = 0; i < kSigns.size(); ++i)
    if (name == kSigns[i]) return static_cast<int>(i);
  return -1;
}

Value reading(const std::string& title, const std::string& content) {
  return Dictionary::make({{"title", title}, {"content", content}});
}

Value starInfo(int sign, bool week) {
  // The sign must lie in 0 to 11; it indexes the tables without a check.
  const Fortune& f = kFortunes[static_cast<std::size_t>(sign)];
  std::string name = kSigns[static_cast<std::size_t>(sign)];
  // The figures are computed from the sign alone, so the same sign gives the same answer on each
  // call. The remainder is at most 60, which keeps total_idx within 40 to 100: sign 8 gives 40 +
  // 56 % 61 = 96.
  auto info = Dictionary::make(
      {{"name", name}, {"total_idx", 40 + (sign * 7) % 61}, {"color", f.color}, {"number", f.number}});
  auto result = base::Array::make();
  if (week) {
    // The remainder wraps past the last sign. For 水瓶座, index 10, the three are (10 + 4) % 12 = 2,
    // 双子座, then 4, 狮子座, and 6, 天秤座.
    info->set("goodstar", kSigns[static_cast<std::size_t>((sign + 4) % 12)]);
    info->set("badstar", kSigns[static_cast<std::size_t>((sign + 6) % 12)]);
    info->set("matchstar", kSigns[static_cast<std::size_t>((sign + 8) % 12)]);
    result->push(reading("整体运势", name +
                                         "本周整体运势平稳向上，前半周宜静不宜动，把手头的事情理清楚；"
                                         "后半周机会增多，遇到合适的机会不妨大胆争取，周末适合和朋友小聚。"));
    result->push(reading("爱情运势",
                         "单身的人在聚会中容易遇到谈得来的对象；有伴的人多花些时间陪伴对方，"
                         "一起做顿饭、看场电影，感情会更稳定。"));
    result->push(reading("事业学业",
                         "工作上会接到新的任务，一开始可能手忙脚乱，按部就班地推进就能顺利完成。"
                         "学生党适合复习旧知识。"));
    result->push(reading("财富运势", "正财稳定，偏财一般，购物前多比较几家，避免冲动消费。"));
  } else {
    // Each base and modulus are paired so that the index cannot pass 100: 20 + 80, 10 + 90, 0 +
    // 100 and 30 + 70. Sign 8 gets a love_idx of 20 + 104 % 81 = 43. These four are sent for the
    // day only, the three related signs for the week only.
    info->set("love_idx", 20 + (sign * 13) % 81);
    info->set("health_idx", 10 + (sign * 17) % 91);
    info->set("money_idx", (sign * 23) % 101);
    info->set("work_idx", 30 + (sign * 11) % 71);
    result->push(reading("今日概述", name +
                                         "今天心情不错，做事效率高，适合处理积压已久的事情。"
                                         "下午可能有小插曲，保持耐心就能化解。晚上早点休息，明天会更好。"));
  }
  info->set("result", result);
  return info;
}

}  // namespace

const std::vector<std::string>& TopicRoutes::topicWords() {
  // The position in this list decides the id that "record.getLatestTopics" sends, so a word put in
  // front shifts the ids of those after it.
  static const std::vector<std::string> kWords = {
      "周末去哪儿", "红蓝大战",   "手机桔瓦发语音", "今天吃什么", "我的家乡",   "晒晒我的宠物",
      "读书&分享",  "一起去旅行", "加班的日子",     "春天来了",   "运动打卡",   "老照片",
      "我爱电影",   "早餐日记",   "城市夜景",       "毕业季",     "音乐推荐",   "手工达人",
      "雨天心情",   "我的偶像",   "健身房",         "咖啡时光",   "周一综合征", "追剧时间",
      "美食地图",   "小确幸",     "减肥进行时",     "摄影爱好者", "年度总结",   "新年愿望"};
  return kWords;
}

void TopicRoutes::install(SandboxServer& server) {
  server.addInnerRoute("topic.getRecordTopicList", [&server](const InnerCall& call, SandboxDatabase& db) {
    return recordPage(server, call, db, false);
  });
  server.addInnerRoute("record.getHotForwardRecords", [&server](const InnerCall& call, SandboxDatabase& db) {
    return recordPage(server, call, db, true);
  });
  server.addInnerRoute("Record.getTopicInfo", [](const InnerCall& call, SandboxDatabase&) -> Value {
    std::string word = call.arg("topic");
    if (word.empty()) return badArgument("topic");
    // One topic has a text of its own, picked by comparing the word, which must stay spelled as in
    // topicWords(). Other non-empty words get the general text, whether or not they are in that
    // list.
    std::string detail = word == "手机桔瓦发语音"
                             ? "用声音记录生活，录一段语音，说说你身边的新鲜事。\n"
                             : "关于“" + word + "”的记录都在这里，说说你的看法，和大家一起聊聊。";
    return Dictionary::make(
        {{"ret", 1}, {"topicInfo", Dictionary::make({{"title", "#" + word + "#"}, {"detail", detail}})}});
  });
  server.addInnerRoute("record.getLatestTopics", [](const InnerCall& call, SandboxDatabase&) -> Value {
    if (call.uid == 0) return notSignedIn();
    auto start = numberArgument(call.arg("start"), 0, 1000000, 0);
    auto n = numberArgument(call.arg("n"), 1, 100, 20);
    if (!start || !n) return badArgument("start/n");
    const auto& words = topicWords();
    auto list = base::Array::make();
    // Ids are 1000 plus the position: start 20 with n 20 gives the last ten of the 30 words, with
    // ids 1020 to 1029. A start past the end gives an empty list.
    for (auto i = static_cast<std::size_t>(*start);
         i < words.size() && list->count() < static_cast<std::size_t>(*n); ++i)
      list->push(Dictionary::make({{"tword", words[i]}, {"id", static_cast<long long>(1000 + i)}}));
    return Dictionary::make({{"ret", 1}, {"topics", Dictionary::make({{"list", list}})}});
  });

  // Votes are counted as likes of kind "pkvote" on the debate, with the camp as the last part of
  // the key. "Topic.pkvote" must write the same three parts or its votes would not show in the
  // totals.
  auto votes = [](SandboxDatabase& db, int camp) {
    return db.likeCount("pkvote", kDebateId, std::to_string(camp));
  };
  // The helper is captured by copy because it is a local of install() and is gone by the time a
  // request arrives.
  server.addInnerRoute("Topic.getPKInfoByTopicid",
                       [votes](const InnerCall& call, SandboxDatabase& db) -> Value {
                         if (call.uid == 0) return notSignedIn();
                         if (call.arg("topicid") != kDebateId)
                           return SandboxServer::errorAnswer(4000404, "话题不存在");
                         // The totals are the fixed supporters plus the stored votes: three votes
                         // for red give 12 + 3 = 15.
                         return Dictionary::make(
                             {{"ret", 1},
                              {"data", Dictionary::make({{"id", kDebateId},
                                                         {"tword", ListRoutes::kDebateTopic},
                                                         {"redtitle", "红方：热情最重要"},
                                                         {"bluetitle", "蓝方：冷静才能赢"},
                                                         {"redtotal", kRedSupporters + votes(db, 0)},
                                                         {"bluetotal", kBlueSupporters + votes(db, 1)}})}});
                       });
  server.addInnerRoute("Topic.getPKRecordsList", [&server](const InnerCall& call, SandboxDatabase&) -> Value {
    if (call.uid == 0) return notSignedIn();
    if (call.arg("topicid") != kDebateId) return SandboxServer::errorAnswer(4000404, "话题不存在");
    std::string camp = call.arg("pktype");
    if (camp != "0" && camp != "1") return badArgument("pktype");
    auto list = base::Array::make();
    // The opinions are fixed; a vote cast through "Topic.pkvote" changes the totals but adds no
    // entry here.
    for (const auto& o : opinions(camp == "0" ? 0 : 1)) {
      list->push(Dictionary::make({{"uid", o.uid},
                                   {"content", o.content},
                                   {"icon90", DemoWorld::avatarUrl(server.baseUrl(), o.uid)}}));
    }
    return Dictionary::make({{"ret", 1}, {"data", Dictionary::make({{"recordlist", list}})}});
  });
  server.addInnerRoute("Topic.pkvote", [](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return notSignedIn();
    if (call.arg("topicid") != kDebateId) return SandboxServer::errorAnswer(4000404, "话题不存在");
    std::string camp = call.arg("pktype");
    if (camp != "0" && camp != "1") return badArgument("pktype");
    // Both camps are checked, so a user who chose one side cannot vote for the other either.
    if (db.liked(call.uid, "pkvote", kDebateId, "0") || db.liked(call.uid, "pkvote", kDebateId, "1"))
      return SandboxServer::errorAnswer(kAlreadyVoted, "你已发表过观点");
    if (!db.addLike(call.uid, "pkvote", kDebateId, camp))
      return SandboxServer::errorAnswer(5000000, "投票失败");
    std::string word =
        camp == "0" ? "#红蓝大战# 我支持红方：热情最重要！" : "#红蓝大战# 我支持蓝方：冷静才能赢！";
    return Dictionary::make({{"ret", 1}, {"word", word}});
  });

  server.addInnerRoute(
      "lucky.getLuckyByStarname", [&server](const InnerCall& call, SandboxDatabase& db) -> Value {
        if (call.uid == 0) return notSignedIn();
        std::string period = call.arg("timetype");
        // "1" asks for the day and "4" for the week; starInfo() gets this as its week flag.
        if (period != "1" && period != "4") return badArgument("timetype");
        int sign = signIndex(call.arg("starname"));
        if (sign < 0) return badArgument("starname");
        auto user = db.userById(call.uid);
        // Converted only after the check above, since -1 as an unsigned index would be far outside
        // the tables.
        auto s = static_cast<std::size_t>(sign);
        // The sign comes from the request, not from the one saved by "lucky.setConstellation". A
        // user who is not found gets an empty name. For 白羊座 the description reads "白羊座
        // (3.21-4.19)".
        auto data = Dictionary::make(
            {{"name", user ? user->name : std::string()},
             {"logo", DemoWorld::avatarUrl(server.baseUrl(), call.uid)},
             {"uid", call.uid},
             {"starnameDesc", Dictionary::make({{"name", std::string(kSigns[s]) + " (" + kDates[s] + ")"}})},
             {"starinfo", starInfo(sign, period == "4")}});
        return Dictionary::make({{"ret", 1}, {"data", data}});
      });
  server.addInnerRoute("lucky.setConstellation", [](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return notSignedIn();
    std::string name = call.arg("starname");
    // Checked before storing, so this route saves only names that signIndex() can find again
    // later.
    if (signIndex(name) < 0) return badArgument("starname");
    if (!db.setKeyedAnswer(call.uid, "constellation", name))
      return SandboxServer::errorAnswer(5000000, "保存失败");
    return Dictionary::make({{"ret", 1}});
  });
  server.addInnerRoute("lucky.getConstellation", [](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return notSignedIn();
    // A user who has not chosen a sign gets an empty "starname" with a success code, not an error.
    return Dictionary::make(
        {{"ret", 1}, {"starname", db.keyedAnswer(call.uid, "constellation").value_or("")}});
  });
}

}  // namespace sandbox
