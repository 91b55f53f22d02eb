/*
 * Describes the server calls of the groups feature and edits answers already held, so that screens
 * can follow a join, quit, new topic or notice without asking again. A macro line gives a class
 * its request path and the way its answer is kept. The patching methods look up their data object,
 * find the group in the held answer and change it in place through patchOnce, with success to be
 * announced. ZATeamJoinGroup turns a task's ids into the join path and its errors into text, while
 * ZATeamPostBbsBulletin sends a notice on top of the upload base class.
 */
#include "groups/ZATeamGroupData.h"

#include <algorithm>

#include "core/MyUserInfo.h"
#include "core/Utils.h"
#include "core/ZAConfigs.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "core/ZEUploadQueueItemDetailInfo.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "platform/base/Strings.h"

namespace {

using Shape = ZATeamData::Shape;
using Merge = ZATeamData::Merge;

// Null when the manager has nothing for the category or holds an object of another class, so
// callers test the result before use.
template <class Data>
std::shared_ptr<Data> named() {
  return std::dynamic_pointer_cast<Data>(
      ZEDataManager::sharedInstance().getZEDataForCategory(Data::kCategory));
}

constexpr const char* kGroupList = "group_list";

// The first item of the list whose "gid" is the group, and its index.
base::DictionaryRef findGroup(const base::ArrayRef& list, std::int64_t gid, std::size_t* index = nullptr) {
  // On a miss, *index keeps its old value, so it may be read only after a non-null result.
  if (!list) return nullptr;
  for (std::size_t i = 0; i < list->count(); ++i) {
    const auto& item = list->at(i).dictionaryValue();
    if (item && base::Id::of(item->get("gid")).value() == gid) {
      if (index) *index = i;
      return item;
    }
  }
  return nullptr;
}

// A count as the server writes it: a number or decimal text; 0 for anything else.
long long integer(const base::Value& value) {
  if (value.isNumber()) return value.intValue();
  if (value.isString())
    return base::Id::parse(base::trimmed(value.stringValue())).value_or(base::Id()).value();
  return 0;
}

// A patch of one group list: `change` edits the group's first item when the held
// list has it. The observers hear of it either way, as they would of an answer.
template <class Data>
void patchGroupList(const std::shared_ptr<ZETask>& task, const char* name, std::int64_t gid,
                    std::int64_t dataID, const std::function<void(base::Dictionary& item)>& change) {
  auto data = named<Data>();
  if (!data) return;
  // The name carries the gid because one join task can hold several groups: ids 12 and 15 give
  // "join 12" and "join 15". The function passed in captures locals by reference, so it must not
  // be kept beyond this call.
  data->patchOnce(
      task, std::string(name) + " " + std::to_string(gid), dataID,
      [&] {
        auto item = findGroup(data->heldList(dataID, kGroupList), gid);
        if (item && item->isMutable()) change(*item);
        return true;
      },
      ZEBaseData::Announce::Success);
}

// The "ginfo" of a held group answer, when it can be changed.
base::DictionaryRef heldGroupInfo(ZEBaseData& data, std::int64_t gid) {
  // Walks from the answer held under the group's id through "data" to "ginfo", giving null as soon
  // as a level is absent. The result is the held dictionary itself, so edits show in later reads
  // of the answer.
  const auto& held = data.dataDict()->get(ZEBaseData::getIDFromLongLong(gid)).dictionaryValue();
  const auto& body = held ? held->get("data").dictionaryValue() : nullptr;
  const auto& ginfo = body ? body->get("ginfo").dictionaryValue() : nullptr;
  return ginfo && ginfo->isMutable() ? ginfo : nullptr;
}

}  // namespace

// Defines three things for a class: its registration, the constructor that hands the Shape to
// ZATeamData, and instance(). The arguments become designated initialisers, so they must follow
// the order in which Shape declares its fields.
#define TAVELO_TEAM_DEFINE(Cls, ...)             \
  TAVELO_REGISTER_CLASS(Cls);                    \
  Cls::Cls() : ZATeamData(Shape{__VA_ARGS__}) {} \
  std::shared_ptr<Cls> Cls::instance() { return named<Cls>(); }

// Names in braces are filled from the task's arguments, so senders must use the same keys: the
// member list screen passes uid, gid, start, num and before. Classes with AppendPages also name
// the list that further pages extend. The join path stops at "gids=" because
// ZATeamJoinGroup::innerPathForTask adds the ids itself.
TAVELO_TEAM_DEFINE(ZATeamGetMyJoinGroup, .path = "/capi/rest.php?&method=bbs.getMyJoinGroup&fuid={uid}",
                   .autoCache = true)
TAVELO_TEAM_DEFINE(ZATeamGetHistoryGroup, .path = "/capi/rest.php?&method=bbs.getHistoryGroup&fuid={uid}",
                   .autoCache = true)
TAVELO_TEAM_DEFINE(ZATeamGetCategoryGroup,
                   .path =
                       "/capi/rest.php?&method=bbs.getCategoryGroup&fuid={uid}&cateid={cateid}&start={#start}"
                       "&num={#num}",
                   .autoCache = true, .merge = Merge::AppendPages, .listKey = kGroupList)
TAVELO_TEAM_DEFINE(ZATeamHotListData, .path = "/capi/rest.php?&method=bbs.getHotGroup")
TAVELO_TEAM_DEFINE(ZATeamFavoriteData, .path = "/capi/rest.php?&method=bbs.getFavoriteGroup")
TAVELO_TEAM_DEFINE(ZATeamGetGroupDetail,
                   .path = "/capi/rest.php?&method=bbs.getGroupDetail&gid={gid}&fuid={uid}",
                   .autoCache = true)
TAVELO_TEAM_DEFINE(ZATeamGetGroupMember,
                   .path =
                       "/capi/rest.php?&method=bbs.getGroupMember&fuid={uid}&gid={gid}&start={#start}"
                       "&num={#num}&before={#before}",
                   .autoCache = true, .merge = Merge::AppendPages, .listKey = ZATeamGetGroupMember::kListKey)
TAVELO_TEAM_DEFINE(ZATeamJoinGroup, .path = "/capi/rest.php?method=bbs.joinGroup&gids=", .action = true)
TAVELO_TEAM_DEFINE(ZATeamQuitGroupData,
                   .path = "/capi/rest.php?method=bbs.quitGroup&gids={gids}&fuid={uid}&admin={#admin}",
                   .action = true)
TAVELO_TEAM_DEFINE(ZATeamInviteData,
                   .path = "/capi/rest.php?method=bbs.invite&uids={TEAM_INVITE_IDS}&gid={TEAM_INVITE_GID}",
                   .action = true)
TAVELO_TEAM_DEFINE(ZATeamGetRandomGroup, .path = "/capi/rest.php?method=bbs.getRandomGroup")
TAVELO_TEAM_DEFINE(ZATeamGetNewMsgNumData, .path = "/capi/rest.php?method=bbs.getNewMsgNum&fuid={me}",
                   .autoCache = true)
TAVELO_TEAM_DEFINE(ZATeamCategoryListData, .path = "/capi/rest.php?method=bbs.getCategoryList&fuid={me}",
                   .autoCache = true)
TAVELO_TEAM_DEFINE(ZATeamGetInterestingGroups, .path = "/capi/rest.php?&method=bbs.getInterestingGroups")
TAVELO_TEAM_DEFINE(ZATeamSearchListData, .path = "/capi/rest.php?&method=bbs.searchGroups&gname={gname}",
                   .sends = Types::RefreshAndMore, .keeps = Types::RefreshAndMore, .plainToAgent = true)

#undef TAVELO_TEAM_DEFINE

TAVELO_REGISTER_CLASS(ZATeamPostBbsBulletin);

// Edits the category answer held for the signed-in user and does nothing when there is none. The
// change is not announced from here.
void ZATeamCategoryListData::setWelcomeFlag(const char* value) {
  auto categories = instance();
  if (!categories) return;
  const auto& held =
      categories->dataDict()->get(ZEBaseData::getIDFromLongLong(ZEBaseData::signedInUid())).dictionaryValue();
  const auto& data = held ? held->get("data").dictionaryValue() : nullptr;
  if (data && data->isMutable()) data->set("first", value);
}

// ---- Joined groups ----

void ZATeamGetMyJoinGroup::onJoinGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid,
                                       std::int64_t dataID) {
  // Marks a group that the list already contains; a group missing from it is not added. The
  // welcome flag is set in either case, and repeating that is harmless because the value is
  // constant.
  patchGroupList<ZATeamGetMyJoinGroup>(task, "join", gid, dataID,
                                       [](base::Dictionary& item) { item.set("join", 1); });
  ZATeamCategoryListData::setWelcomeFlag("0");
}

void ZATeamGetMyJoinGroup::onQuitGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid,
                                       std::int64_t dataID) {
  auto data = instance();
  if (!data) return;
  // Here the item leaves the list instead of being marked, which is why its index is needed. With
  // groups 7 and 9 held, quitting 7 leaves the welcome flag alone, and quitting 9 then empties the
  // list and sets it to "1". A list that is not held counts as empty.
  data->patchOnce(
      task, "quit " + std::to_string(gid), dataID,
      [&] {
        auto list = data->heldList(dataID, kGroupList);
        std::size_t index = 0;
        if (list && list->isMutable() && findGroup(list, gid, &index)) list->removeAt(index);
        if (!list || list->empty()) ZATeamCategoryListData::setWelcomeFlag("1");
        return true;
      },
      Announce::Success);
}

void ZATeamGetHistoryGroup::onJoinGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid,
                                        std::int64_t dataID) {
  patchGroupList<ZATeamGetHistoryGroup>(task, "join", gid, dataID,
                                        [](base::Dictionary& item) { item.set("join", "1"); });
}

void ZATeamGetHistoryGroup::onQuitGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid,
                                        std::int64_t dataID) {
  // The group stays in the history after quitting; its "join" mark alone changes.
  patchGroupList<ZATeamGetHistoryGroup>(task, "quit", gid, dataID,
                                        [](base::Dictionary& item) { item.set("join", "0"); });
}

void ZATeamGetCategoryGroup::onJoinGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid,
                                         std::int64_t dataID) {
  // The count may arrive as text: "41" is stored back as the number 42, and a missing count
  // becomes 1. Joining writes "join" as a number while quitting writes text, so readers must
  // accept both.
  patchGroupList<ZATeamGetCategoryGroup>(task, "join", gid, dataID, [](base::Dictionary& item) {
    item.set("join", 1);
    item.set("pnum", integer(item.get("pnum")) + 1);
  });
}

void ZATeamGetCategoryGroup::onQuitGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid,
                                         std::int64_t dataID) {
  patchGroupList<ZATeamGetCategoryGroup>(task, "quit", gid, dataID,
                                         [](base::Dictionary& item) { item.set("join", "0"); });
}

void ZATeamHotListData::onJoinGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid,
                                    std::int64_t dataID) {
  // This list keeps its items and its counts; the mark alone changes, so a screen can redraw the
  // group's state.
  patchGroupList<ZATeamHotListData>(task, "join", gid, dataID,
                                    [](base::Dictionary& item) { item.set("join", "1"); });
}

void ZATeamHotListData::onQuitGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid,
                                    std::int64_t dataID) {
  patchGroupList<ZATeamHotListData>(task, "quit", gid, dataID,
                                    [](base::Dictionary& item) { item.set("join", "0"); });
}

void ZATeamFavoriteData::onJoinGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid,
                                     std::int64_t dataID) {
  // As in the hot list, a group that is not among the held items is left out, not added.
  patchGroupList<ZATeamFavoriteData>(task, "join", gid, dataID,
                                     [](base::Dictionary& item) { item.set("join", "1"); });
}

void ZATeamFavoriteData::onQuitGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid,
                                     std::int64_t dataID) {
  patchGroupList<ZATeamFavoriteData>(task, "quit", gid, dataID,
                                     [](base::Dictionary& item) { item.set("join", "0"); });
}

// ---- One group ----

namespace {

// The gid serves as the data id too, since details are held per group. When no changeable "ginfo"
// is held, the change is skipped but the function still reports true.
void patchDetail(const std::shared_ptr<ZETask>& task, const std::string& name, std::int64_t gid,
                 const std::function<void(base::Dictionary& ginfo)>& change) {
  auto data = ZATeamGetGroupDetail::instance();
  if (!data) return;
  data->patchOnce(
      task, name, gid,
      [&] {
        if (auto ginfo = heldGroupInfo(*data, gid)) change(*ginfo);
        return true;
      },
      ZEBaseData::Announce::Success);
}

}  // namespace

void ZATeamGetGroupDetail::onJoinGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid) {
  patchDetail(task, "join", gid, [](base::Dictionary& ginfo) {
    ginfo.set("join", "1");
    ginfo.set("pnum", integer(ginfo.get("pnum")) + 1);
  });
}

void ZATeamGetGroupDetail::onQuitGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid) {
  patchDetail(task, "quit", gid, [](base::Dictionary& ginfo) {
    ginfo.set("join", "0");
    // Clamped at zero: a missing or unreadable count reads as 0, and 0 - 1 would otherwise be
    // stored as -1.
    ginfo.set("pnum", std::max(0LL, integer(ginfo.get("pnum")) - 1));
  });
}

void ZATeamGetGroupDetail::onPostTopic(const std::shared_ptr<ZETask>& task, std::int64_t gid) {
  patchDetail(task, "topic", gid,
              [](base::Dictionary& ginfo) { ginfo.set("topic_num", integer(ginfo.get("topic_num")) + 1); });
}

// The notices lie beside "ginfo" and not inside it, so patchDetail cannot reach them. The whole
// list is replaced: a non-empty text gives a list of one, while an empty or non-string value gives
// an empty list.
void ZATeamGetGroupDetail::onEditNotice(const std::shared_ptr<ZETask>& task, const base::Value& text,
                                        std::int64_t gid) {
  auto data = instance();
  if (!data) return;
  data->patchOnce(
      task, "notice", gid,
      [&] {
        const auto& held = data->dataDict()->get(getIDFromLongLong(gid)).dictionaryValue();
        const auto& body = held ? held->get("data").dictionaryValue() : nullptr;
        if (body && body->isMutable()) {
          auto notices = base::Array::make();
          if (text.isString() && !text.stringValue().empty()) notices->push(text);
          body->set("bulletin_list", base::Value(notices));
        }
        return true;
      },
      Announce::Success);
}

// Updates the group's info and the member list of one held answer together. Without a changeable
// answer it returns before patchOnce, so nothing is announced, unlike in patchGroupList. A join
// must be the signed-in user's own, because the row it inserts is built from that user's data and
// not from uid.
void ZATeamGetGroupMember::onMyJoinOrQuit(const std::shared_ptr<ZETask>& task, bool joined, std::int64_t uid,
                                          std::int64_t gid) {
  auto data = instance();
  if (!data) return;
  const auto& held = data->dataDict()->get(getIDFromLongLong(gid)).dictionaryValue();
  const auto& body = held ? held->get("data").dictionaryValue() : nullptr;
  if (!body || !body->isMutable()) return;
  data->patchOnce(
      task, (joined ? "join " : "quit ") + std::to_string(uid), gid,
      [&] {
        if (auto ginfo = heldGroupInfo(*data, gid)) {
          // The count moves even if the person is not in the pages held: with 35 members and 10
          // loaded, removing somebody further down gives "34" and leaves the 10 rows.
          long long count = std::max(0LL, integer(ginfo->get("pnum")) + (joined ? 1 : -1));
          ginfo->set("pnum", std::to_string(count));
          // Somebody else removed by an administrator: the user's own membership stays.
          if (uid == ZEBaseData::signedInUid()) ginfo->set("join", joined ? "1" : "0");
        }
        const auto& list = body->get(kListKey).arrayValue();
        std::size_t at = 0;
        bool found = false;
        for (std::size_t i = 0; list && i < list->count() && !found; ++i) {
          const auto& member = list->at(i).dictionaryValue();
          if (member && base::Id::of(member->get("uid")).value() == uid) found = true, at = i;
        }
        // Shortening the held list also moves the start of the next page, which the member list
        // screen takes from its length.
        if (!joined && found && list->isMutable()) list->removeAt(at);
        // The found test keeps a user who is already listed from appearing twice. The one known
        // picture address fills all three logo keys, because readers pick by size; the profile
        // link, for one, takes "logo90".
        if (joined && !found && list && list->isMutable()) {
          auto me = ZAConfigs::sharedInstance().myUserInfo();
          std::string logo = me ? me->logoUrl().value_or("") : std::string();
          list->insert(0, base::Dictionary::make({{"uid", ZEBaseData::currentUserId()},
                                                  {"name", me ? me->name().value_or("") : std::string()},
                                                  {"logo", logo},
                                                  {"logo50", logo},
                                                  {"logo90", logo}}));
        }
        return true;
      },
      Announce::Success);
}

// ---- Joining ----

std::vector<std::int64_t> ZATeamJoinGroup::groupIds(const ZETask& task) {
  // Cuts the text at commas and drops pieces that do not parse as ids. For "12, 15" the first
  // piece is 0 to 2; the second starts at 3, where no comma is left, so min turns npos into the
  // length 6, and trimming gives 15. The start then becomes 7, past the end, and the loop stops.
  std::vector<std::int64_t> ids;
  std::string text = ZEJson::jsonWithObject(base::Value(task.argDict())).getStringForKey(kGroupIds);
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = std::min(text.find(',', start), text.size());
    if (auto id = base::Id::parse(base::trimmed(std::string_view(text).substr(start, comma - start))))
      ids.push_back(id->value());
    start = comma + 1;
  }
  return ids;
}

// Writes the parsed ids out again instead of copying the text, so "12, 15" is sent as "12,15" and
// unreadable pieces never reach the path.
std::string ZATeamJoinGroup::innerPathForTask(const ZETask& task) const {
  std::string gids;
  for (std::int64_t id : groupIds(task)) gids += (gids.empty() ? "" : ",") + std::to_string(id);
  return shape().path + gids;
}

// The number lies under "errorJson", then "data"; 0 stands for an error that carries no user info.
std::int64_t ZATeamJoinGroup::errorNumber(const base::Error& error) {
  if (!error.userInfo) return 0;
  return ZEJson::jsonWithObject(error.userInfo->get("errorJson"))
      .getJsonForKey("data")
      .getLongLongForKey("errno");
}

// For two of the numbers the server's own message is shown. Reading userInfo there without a test
// is sound, because errorNumber gives a nonzero result only when it exists.
std::string ZATeamJoinGroup::failureText(const base::Error& error) {
  std::int64_t number = errorNumber(error);
  if (number == 400012 || number == 400013)
    return ZEJson::jsonWithObject(error.userInfo->get("errorJson"))
        .getJsonForKey("data")
        .getStringForKey("msg");
  return number == 40009 ? "加入已达上限" : "加入失败";
}

// ---- The notice ----

std::shared_ptr<ZEDataRequest> ZATeamPostBbsBulletin::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  auto request = ZAUploadDataBase::getDataRequestForTask(task);
  if (!task || !request) return request;
  // The complete address of the notice call, filled from the task's arguments, travels as the
  // "rurl" parameter of the upload request that the base class built.
  request->requestParams()->set("rurl", ZEEngine::completeInnerPath(ZATeamData::fill(kPath, *task)));
  return request;
}

// The base class sees the answer first, but its result is not used: the return value is that of
// the merge with the answer held under the task's data id. Without a task there is no such id,
// hence false.
bool ZATeamPostBbsBulletin::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAUploadDataBase::processJson(json, task);
  if (!task) return false;
  return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
}

std::shared_ptr<ZEUploadQueueItemDetailInfo> ZATeamPostBbsBulletin::getUploadQueueItemDetailInfoForTask(
    const ZETask& task) {
  auto info = ZAUploadDataBase::getUploadQueueItemDetailInfoForTask(task);
  // Content that has no text form becomes empty, so the queue entry then shows just its label.
  std::string content = textForm(task.argDict()->get("content")).value_or("");
  info->setDescription("小组公告:" + content);
  info->addRun(0, "小组公告： ");
  info->addRun(1, content);
  return info;
}

// ---- Group search ----

void ZATeamSearchListData::onJoinGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid,
                                       std::int64_t dataID) {
  // Search results are patched like the other group lists: dataID selects the held result, and a
  // group absent from it changes nothing.
  patchGroupList<ZATeamSearchListData>(task, "join", gid, dataID,
                                       [](base::Dictionary& item) { item.set("join", "1"); });
}

void ZATeamSearchListData::onQuitGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid,
                                       std::int64_t dataID) {
  // The group remains among the results, since quitting does not alter whether it matches the
  // search.
  patchGroupList<ZATeamSearchListData>(task, "quit", gid, dataID,
                                       [](base::Dictionary& item) { item.set("join", "0"); });
}
