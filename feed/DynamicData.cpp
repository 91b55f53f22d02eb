/*
 * Loads a feed page by page and edits the stored pages after the user's own actions. A request is
 * built from the task's arguments and, for a next page, from the stored item count and sign;
 * processJson then renews the cursor, sign and "hasmore" before it merges or appends the items.
 * Each of five action categories is tied to a patch method, which builds a test and a change from
 * the task's arguments and gives both to patchHeldLists. ZEJson values act as handles on the
 * stored containers, so changes made through them land in the held lists.
 */
#include "feed/DynamicData.h"

#include <vector>

#include "core/FeedKind.h"
#include "core/MyUserInfo.h"
#include "core/Utils.h"
#include "core/ZAConfigs.h"
#include "core/ZAUtils_Time.h"
#include "core/ZEEngine.h"
#include "core/ZEStringExtend.h"
#include "feed/ZAUtils_Dynamic.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Regex.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Saturating.h"
#include "platform/base/StringNumber.h"

TAVELO_REGISTER_CLASS(DynamicData);

namespace {

std::string text(const std::optional<std::string>& t) { return t.value_or(std::string()); }

// The item is passed by value but still refers to the stored dictionary. The saturating add keeps
// a counter at its limit instead of wrapping round.
void increment(ZEJson item, std::string_view key) {
  item.insertDataForKey(base::Value(base::saturatingAdd(item.getCountForKey(key), 1)), key);
}

std::int64_t summaryId(const base::DictionaryRef& summary, const char* key) {
  return base::Id::of(summary->get(key)).value();
}

// The capturing group makes split keep the mentions as parts of their own, which
// displayTextOfContent relies on: "a @12 b" gives "a ", "@12" and " b".
const base::Regex& mentionToken() {
  static const base::Regex r = *base::Regex::compile("(@\\d+)");
  return r;
}

}  // namespace

void DynamicData::initializeCategory(const CategoryName& name) {
  ZAProjectData::initializeCategory(name);
  patchOnSuccessOf(kCommentCategory, &DynamicData::patchComment);
  patchOnSuccessOf(kForwardCategory, &DynamicData::patchForward);
  patchOnSuccessOf(kRecordForwardCategory, &DynamicData::patchRecordForward);
  patchOnSuccessOf(kPraiseCategory, &DynamicData::patchPraise);
  patchOnSuccessOf(kTeamCommentCategory, &DynamicData::patchTeamComment);
}

bool DynamicData::canGetMoreForID(std::int64_t dataID) const {
  // Reads the flag that processJson stored with the latest page, so the answer changes only as
  // pages are processed.
  const base::Value& stored = dataDict()->get(getIDFromLongLong(dataID));
  return ZEJson::jsonWithObject(stored).getLongLongForKey("hasmore") != 0;
}

std::string DynamicData::innerPath(std::int32_t n, std::int64_t before, std::int32_t start,
                                   std::string_view sign) {
  std::string path =
      "/capi/rest.php?method=feed.getFeedNews&flag=all&format=1&face=1&video=2&uid=&n=" + std::to_string(n) +
      "&before=" + std::to_string(before) + "&start=" + std::to_string(start) + "&sign=";
  // The sign goes in as given, so the caller must URL-encode it first, as getDataRequestForTask
  // does.
  path += sign;
  return path;
}

std::shared_ptr<ZEDataRequest> DynamicData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  if (!task || (task->dataRequestType() != 0 && task->dataRequestType() != 1))
    return ZAProjectData::getDataRequestForTask(task);
  ZEJson args = ZEJson::jsonWithObject(base::Value(task->argDict()));
  std::int32_t start = 0;
  std::string sign;
  // Only a next page continues from what is held: with 40 items stored it asks from start 40 and
  // sends back the stored sign. A refresh sends start 0 and an empty sign. In both cases "before"
  // comes from the task's arguments.
  if (task->dataRequestType() == 1) {
    start = objectListCountForID(task->dataID());
    sign = Utils::urlEncodeString(getZEJsonObjectForID(task->dataID()).getObjectForKey("sign"));
  }
  return agentRequest(task, pagePath(args, args.getIntForKey(kBaseData_Int32_Num),
                                     args.getLongLongForKey(kBaseData_Int64_Before), start, sign));
}

std::string DynamicData::pagePath(const ZEJson&, std::int32_t n, std::int64_t before, std::int32_t start,
                                  std::string_view sign) const {
  return innerPath(n, before, start, sign);
}

bool DynamicData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  ZEJson stored = getZEJsonObjectForID(task->dataID());
  base::Value newsValue = json.getObjectForKey(kListKey);
  // Anything but an array counts as an empty page, so count is 0 and the append loop below never
  // touches arrayValue().
  ZEJson news = ZEJson::jsonWithObject(newsValue.isArray() ? newsValue : base::Value());
  std::int32_t count = static_cast<std::int32_t>(news.count());

  // The last item's ctime becomes the cursor, so this relies on the order the server sent; an
  // empty page resets it to 0.
  setBeforeTime(count > 0 ? news.getJsonForIndex(count - 1).getLongLongForKey("ctime") : 0, task->dataID());
  base::Value sign = json.getObjectForKey("sign");
  // An answer without a sign removes the stored one, so the next page is not asked for with a
  // token from an earlier answer.
  if (sign && !sign.isNull())
    stored.insertDataForKey(sign, "sign");
  else if (auto dict = stored.json().dictionaryValue())
    dict->remove("sign");
  // An empty page stores 0 whatever the server's flag says, which makes canGetMoreForID end the
  // paging.
  stored.insertDataForKey(base::Value(static_cast<long long>(count > 0 ? json.getIntForKey("hasmore") : 0)),
                          "hasmore");

  // A non-zero "refresh" in the answer sends even a next page through the merge used for a
  // refresh, instead of appending it to the old items.
  if (task->dataRequestType() == 0 || json.getIntForKey("refresh") != 0)
    return refreshMergeDictionarySource(json.json(), stored.json());
  if (task->dataRequestType() != 1) return false;
  // The append below needs a list to write into, and a next page can arrive when none is stored.
  if (!stored.getObjectForKey(kListKey).isArray()) stored.insertDataForKey(base::Array::make(), kListKey);
  ZEJson list = stored.getJsonForKey(kListKey);
  // Index -1 appends, so the items keep the server's order after those already held.
  for (std::int32_t i = 0; i < count; ++i) list.insertDataAtIndex(news.json().arrayValue()->at(i), -1);
  return true;
}

// ---- Item identity ----

std::int64_t DynamicData::dynamicItemObjectId(const ZEJson& item) {
  switch (feedKindOf(item)) {
    case FeedKind::kNotice:
    case FeedKind::kDiary:
    case FeedKind::kGift:
    case FeedKind::kCheckIn:
      return item.getLongLongForKey("id");
    case FeedKind::kPhoto:
      // A photo item is known by its first picture, so an item with several pictures does not
      // match the pid of a later one.
      return item.getJsonForKey("imglist").getJsonForIndex(0).getLongLongForKey("pid");
    case FeedKind::kRecord:
      return item.getLongLongForKey("rid");
    default:
      return -1;
  }
}

// Pass a real object id: -1 equals every item of a kind that has no id.
bool DynamicData::dynamicItemIsEqualsToId(const ZEJson& item, std::int64_t id) {
  return dynamicItemObjectId(item) == id;
}

// ---- Local patches ----

std::string DynamicData::displayTextOfContent(std::string_view content) {
  static const base::Regex nameCode = *base::Regex::compile("^\\(#.*#\\)");
  static const base::Regex nameSplit = *base::Regex::compile("^(\\(#.*#\\))");
  static const base::Regex marks = *base::Regex::compile("\\(|#|\\)");
  // For "hi @12(#Ann#) there" the parts are "hi ", "@12" and "(#Ann#) there". The mention is held
  // back until the next part shows whether a name follows, and the result is "hi @Ann there".
  std::vector<std::string> parts = mentionToken().split(content);
  std::string out;
  bool afterMention = false;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part.empty()) {
      // An empty part after a mention means that the text ended or another mention follows at
      // once, so the mention is kept as typed: "@1@2" stays "@1@2". Reading i - 1 is in range
      // because afterMention is set only by an earlier part.
      if (afterMention) out += parts[i - 1];
      afterMention = false;
    } else if (mentionToken().matches(part)) {
      afterMention = true;
    } else if (!afterMention) {
      out += part;
    } else {
      if (nameCode.contains(part)) {
        std::vector<std::string> pieces = nameSplit.split(part);
        // With no separate piece for the name code, the marks are stripped from the whole part;
        // otherwise piece 1 is the code and the pieces after it are ordinary text.
        if (pieces.size() < 2) {
          out += "@" + marks.replaceAll(part, "").value_or(part);
        } else {
          out += "@" + marks.replaceAll(pieces[1], "").value_or(pieces[1]);
          for (std::size_t k = 2; k < pieces.size(); ++k) out += pieces[k];
        }
      } else {
        out += part;
      }
      afterMention = false;
    }
  }
  return out;
}

// Runs the patch on the first matching item of each list and collects the data ids of the lists it
// changed. The patch runs while the loop walks dataDict, so it may change the item but must not
// add or remove whole lists.
std::vector<std::int64_t> DynamicData::patchHeldLists(const Matcher& matches, const Patch& patch) {
  std::vector<std::int64_t> patched;
  for (const auto& [name, value] : *dataDict()) {
    std::string_view key = name;
    if (key.empty() || key.find_first_not_of("-0123456789") != std::string_view::npos) continue;  // cursors
    ZEJson list = ZEJson::jsonWithObject(value).getJsonForKey(kListKey);
    if (!list.json().isArray()) continue;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(list.count()); ++i) {
      ZEJson item = list.getJsonForIndex(i);
      if (!item.json().isDictionary() || !matches(item)) continue;
      patch(item);
      patched.push_back(base::toInt64(key));
      // One match per list is enough, so an action raises a counter at most once in each list.
      break;
    }
  }
  return patched;
}

void DynamicData::requestSuccessForTask(const std::shared_ptr<ZETask>& task) { applySuccessPatches(task); }

namespace {

// The matcher keeps key as a bare pointer, so pass a constant that lives as long as the program.
// The id is compared with the one in the summary parsed from each item, not with a field of the
// item itself.
DynamicData::Matcher summaryMatches(const char* key, base::Id id) {
  return [key, id](const ZEJson& item) {
    return summaryId(ZAUtils_Dynamic::parseFeedTypeMetaData(item), key) == id.value();
  };
}

}  // namespace

std::vector<std::int64_t> DynamicData::patchComment(const ZETask& task) {
  ZEJson args = ZEJson::jsonWithObject(base::Value(task.argDict()));
  // Worked out once, before the lists are walked, and shared by every list that holds the item.
  std::string display = displayTextOfContent(args.getStringForKey("content"));
  base::Value appid = args.getObjectForKey("appId");
  return patchHeldLists(
      summaryMatches(ZAUtils_Dynamic::kObjectId, args.getIdForKey("threadId")), [&](ZEJson item) {
        increment(item, "cnum");
        // The provisional comment needs an array to go into, so an item without comments gets an
        // empty one.
        if (!item.haveJsonValueForKey("comments")) item.insertDataForKey(base::Array::make(), "comments");
        auto user = ZAConfigs::sharedInstance().myUserInfo();
        double now = ZAUtils_Time::getCurrentTime();
        // Built from the user's own details, so the comment can show before the server sends its
        // version; without user details the name, logo and id are empty strings.
        auto comment =
            base::Dictionary::make({{"abscont", display},
                                    {"ctime", static_cast<long long>(now)},
                                    {"stime", ZAUtils_Time::convert2ChatTime(now)},
                                    {"flogo", user ? text(user->logoWidth120Url()) : std::string()},
                                    {"fname", user ? text(user->name()) : std::string()},
                                    {"fuid", user ? text(user->uid()) : std::string()}});
        if (appid) comment->set("appid", appid);
        // Index 0 puts the new comment ahead of those already there.
        item.getJsonForKey("comments").insertDataAtIndex(comment, 0);
      });
}

// Matches on the source object id, where patchComment uses the object id, so every held item with
// that source can be counted.
std::vector<std::int64_t> DynamicData::patchForward(const ZETask& task) {
  ZEJson args = ZEJson::jsonWithObject(base::Value(task.argDict()));
  return patchHeldLists(
      summaryMatches(ZAUtils_Dynamic::kSourceObjectId, args.getIdForKey(kArgForwardObjectId)),
      [](ZEJson item) { increment(item, "tnum"); });
}

std::vector<std::int64_t> DynamicData::patchTeamComment(const ZETask& task) {
  ZEJson args = ZEJson::jsonWithObject(base::Value(task.argDict()));
  base::Id topic = args.getIdForKey("objid");
  base::ArrayRef content = ZEStringExtend::richTextContent(args.getStringForKey("content"));
  return patchHeldLists(
      [topic](const ZEJson& item) {
        // The kind and type name are checked before the id, so an item of another kind with an
        // equal topic_id is left alone.
        return feedKindOf(item) == FeedKind::kGroup && item.getStringForKey("ntypename") == "topicnews" &&
               item.getIdForKey("topic_id") == topic;
      },
      [&](ZEJson item) {
        increment(item, "cnum");
        // Unlike patchComment, this creates no comments array: an item without one only has its
        // counter raised.
        if (!item.getObjectForKey("comments").isArray()) return;
        auto& configs = ZAConfigs::sharedInstance();
        auto user = configs.myUserInfo();
        auto author = base::Dictionary::make({{"uid", text(configs.uid())},
                                              {"name", user ? text(user->name()) : std::string()},
                                              {"logo", user ? text(user->logoUrl()) : std::string()}});
        // Each list gets its own deep copy of the content, so a later change to one comment does
        // not show up in another list.
        auto comment =
            base::Dictionary::make({{"source_comment_id", "0"},
                                    {"stime", ZAUtils_Time::convert2ChatTime(ZAUtils_Time::getCurrentTime())},
                                    {"user", author},
                                    {"content", base::Value(content).deepCopy()}});
        item.getJsonForKey("comments").insertDataAtIndex(comment, 0);
      });
}

std::vector<std::int64_t> DynamicData::patchRecordForward(const ZETask& task) {
  base::Id record = ZEJson::jsonWithObject(base::Value(task.argDict())).getIdForKey(kArgRecordForwardId);
  return patchHeldLists(
      [record](const ZEJson& item) {
        if (feedKindOf(item) != FeedKind::kRecord) return false;
        auto summary = ZAUtils_Dynamic::parseFeedTypeMetaData(item);
        // Either id may match, which covers the record itself as well as records that have it as
        // their source.
        return summaryId(summary, ZAUtils_Dynamic::kSourceObjectId) == record.value() ||
               summaryId(summary, ZAUtils_Dynamic::kObjectId) == record.value();
      },
      [](ZEJson item) { increment(item, "tnum"); });
}

std::vector<std::int64_t> DynamicData::patchPraise(const ZETask& task) {
  ZEJson args = ZEJson::jsonWithObject(base::Value(task.argDict()));
  if (args.getIntForKey(kArgPraiseFaked) == 1) return {};  // the sender patched its own list already
  return patchHeldLists(summaryMatches(ZAUtils_Dynamic::kObjectId, args.getIdForKey("itemId")),
                        [](ZEJson item) {
                          // Adds to the stored count without looking at an earlier "zan", so the
                          // check for faked data above is what keeps one like from counting twice.
                          increment(item, "upnum");
                          item.insertDataForKey(base::Value(1), "zan");
                        });
}
