/*
 * Turns taps on rows, row buttons and avatars into pushed screens, sent requests and usage log
 * entries. Group items are split off from the others in most paths, because they keep their person
 * in a nested "user" object while other items carry "fuid", "fname" and "flogo" themselves. A
 * friend action sends its request first, then marks the stored item through "addingFriend" and
 * reloads its row. The request's arguments come back with the task, and the answer handlers use
 * them to find the item in the list as it is by then.
 */
#include "messages/MessageCenterActions.h"

#include "core/ZALogService.h"
#include "core/ZEBaseData.h"
#include "core/ZETask.h"
#include "detail/ZAAddMoreFriendData.h"
#include "detail/ZAPraiseData.h"
#include "frame/Model2UICommonAction.h"
#include "frame/ZALumapaneHelper.h"
#include "messages/MessageCenterData.h"
#include "messages/MessageCenterItemList.h"
#include "messages/MessageCenterListData.h"
#include "messages/MessageCenterTargets.h"
#include "messages/MessageKinds.h"
#include "messages/ZAMessageCenterThreadSource.h"
#include "messages/ZAMessageCenterViewController.h"
#include "platform/base/StringNumber.h"

namespace targets = message_center_targets;
namespace mk = message_kinds;

namespace {

// The usage log's type of group and friend actions taken from the lists.
constexpr int kLogGroupActions = 138;
constexpr double kLikeOverlaySeconds = 1.0;

void logGroupAction(const char* action) {
  ZALogService::sharedInstance().addLog(kLogGroupActions, std::string(action));
}

// Group items about the group itself.
bool aboutGroup(const std::string& kind) {
  // An "invite" is not among these: tapping its avatar opens the inviting user's profile, while
  // tapping its row opens the group.
  return kind == "group_bulletin" || kind == "admin_delete_topic" || kind == "admin_kick_outof_group";
}

}  // namespace

// Group items are accepted before the appid or kind is looked at. A true result does not promise a
// new screen: didSelectItem still ignores two group kinds, and an object item may turn out to have
// no target.
bool MessageCenterActions::cellCanSelect(const ZEJson& item) {
  if (mk::isGroupItem(item)) return true;
  const int appid = item.getIntForKey("appid");
  for (int a : {mk::kPhotoApp, mk::kDiaryApp, mk::kAlbumApp, mk::kRecordApp, mk::kRepasteApp,
                mk::kFeedItemApp, mk::kForwardApp})
    if (appid == a) return true;
  const int kind = mk::kindOf(item);
  return mk::isThread(kind) || kind == mk::kRecentVisitors;
}

// Renames the list's keys to those of the chat screen: a person with fname "Li" and fuid "7" gives
// a "json" record with real_name "Li" and otheruid "7". The chatType 0 is the single chat of
// MessageCenterChatList::Conversation, whose online friends are opened through here too.
base::Value MessageCenterActions::chatWith(const ZEJson& person) {
  return base::Dictionary::make(
      {{"json", base::Dictionary::make({{"real_name", std::string(person.getStringForKey("fname"))},
                                        {"otheruid", std::string(person.getStringForKey("fuid"))},
                                        {"logo120", std::string(person.getStringForKey("flogo_120"))}})},
       {"chatType", 0}});
}

base::Value MessageCenterActions::profileData(const std::string& uid, const std::string& name,
                                              const std::string& logo) {
  // The uid is text here, whereas sendGift stores a number under the same key.
  return base::Dictionary::make(
      {{"UNIVIEW_USER_UID", uid}, {"UNIVIEW_USER_NAME", name}, {"UNIVIEW_USER_LOGO", logo}});
}

void MessageCenterActions::openGroup(const ZEJson& item) {
  auto target = targets::groupTarget(item);
  screen_.push(target.uuid, target.data);
}

void MessageCenterActions::didSelectItem(const ZEJson& item) {
  if (!cellCanSelect(item)) return;
  if (mk::isGroupItem(item)) {
    const std::string kind = item.getStringForKey("ntypename");
    // These two kinds pass cellCanSelect, yet a tap on the row does nothing; the group is still
    // reachable through the avatar.
    if (kind == "admin_delete_topic" || kind == "admin_kick_outof_group") return;
    if (kind == "group_bulletin") {
      logGroupAction("ingroup");
      openGroup(item);
    } else if (kind == "invite") {
      openGroup(item);
      // An invite is counted as a use of this function instead of as an "ingroup" action like the
      // other group rows.
      ZALogService::sharedInstance().recordNewFunc(std::string("dailyrecoommend"));
    } else {
      logGroupAction("ingroup");
      auto target = targets::groupTopicTarget(item);
      screen_.push(target.uuid, target.data);
    }
    return;
  }
  const int kind = mk::kindOf(item);
  // Threads and the visitors row have to be handled before the object lookup below, since they
  // open through their own paths.
  if (mk::isThread(kind)) {
    screen_.threads().processMessageAndLeaveCellSelected(item);
    return;
  }
  if (kind == mk::kRecentVisitors) {
    openVisitorList();
    return;
  }
  // The target is optional; without one the tap ends here with no push.
  if (auto target = targets::objectTarget(item)) screen_.push(target->uuid, target->data);
}

void MessageCenterActions::rowButton(const ZEJson& item, int actionType) {
  // Only the reply action is diverted to the tap. A comment action on a thread still goes on to
  // processCellAction, which would start the reply bar for it.
  if (mk::isThread(mk::kindOf(item)) && actionType == kMsgActionReply) {
    didSelectItem(item);
    return;
  }
  processCellAction(item, actionType);
}

void MessageCenterActions::processCellAction(const ZEJson& item, int actionType) {
  switch (actionType) {
    case kMsgActionReply:
    case kMsgActionComment:
      // A group item is answered on its topic's own screen; the reply bar takes only the other
      // items.
      if (mk::isGroupItem(item)) {
        auto target = targets::groupTopicTarget(item);
        screen_.push(target.uuid, target.data);
      } else {
        screen_.replies().startReply(item);
      }
      break;
    case kMsgActionChat:
      screen_.push("ZAChatDetailViewController", chatWith(item));
      break;
    case kMsgActionLike:
      like(item);
      break;
    case kMsgActionGift:
      sendGift(item);
      break;
    case kMsgActionAccept:
    case kMsgActionRefuse:
      answerFriendRequest(actionType, item);
      break;
    case kMsgActionAddFriend:
      addFriend(item);
      break;
    case kMsgActionEnterGroup:
      logGroupAction("ingroup");
      openGroup(item);
      break;
    default:
      break;
  }
}

void MessageCenterActions::sendGift(const ZEJson& item) {
  const bool group = mk::isGroupItem(item);
  // From here on the person is read from u: the nested "user" with plain key names for a group
  // item, or the item itself with f-prefixed names.
  const ZEJson& u = group ? item.getJsonForKey("user") : item;
  auto receiver = base::Dictionary::make(
      {{"UNIVIEW_USER_NAME", std::string(u.getStringForKey(group ? "name" : "fname"))},
       {"UNIVIEW_USER_UID", static_cast<long long>(u.getLongLongForKey(group ? "uid" : "fuid"))},
       {"UNIVIEW_USER_LOGO", std::string(u.getStringForKey(group ? "logo90" : "flogo"))},
       {"UNIVIEW_USER_TYPE", std::string(u.getStringForKey(group ? "star" : "fstar"))}});
  // Gifts started from group items are left out of both counters.
  if (!group) {
    ZALogService::sharedInstance().recordMsgCenter(std::string("giftsend"));
    ZALogService::sharedInstance().recordGift(std::string("sysmsg"));
  }
  // The gift screen takes an array of receivers, so a single person is still wrapped in one.
  screen_.push(
      "ZASendGiftViewController",
      base::Dictionary::make({{"kGiftViewController_Array_Receivers", base::Array::make({receiver})}}));
}

void MessageCenterActions::markAddingFriend(const ZEJson& list, int row, const char* category) {
  // Comes before the row check, so that the answer is observed even when the item's row was not
  // found.
  screen_.observe(category);
  if (row < 0) return;
  // "1" stands for a pending request. It has to be set before the reload for the row to show it,
  // and addFriendAnswered searches for this value when the row has moved.
  list.getJsonForIndex(row).setDataForKey("1", "addingFriend");
  if (auto* table = screen_.tableFor(screen_.currentState()))
    table->reloadRows({ui::IndexPath::forRow(row, 0)});
}

void MessageCenterActions::answerFriendRequest(int actionType, const ZEJson& item) {
  // processCellAction calls this for accept and refuse only, so whatever is not an accept is sent
  // as a refusal.
  const bool accept = actionType == kMsgActionAccept;
  if (accept) ZALogService::sharedInstance().recordMsgCenter(std::string("addfriendyes"));
  const char* category = accept ? ZAAddFriendWithMidData::kCategory : ZARefuseFriendWithMidData::kCategory;
  const int row = MessageCenterItemList::rowOf(item, ZAMessageCenterViewController::kNotices);
  // The item's "smid" travels as "mid", and friendRequestAnswered reads it back under that name to
  // find the request.
  screen_.send(category, 0,
               base::Dictionary::make({{"fuid", std::string(item.getStringForKey("fuid"))},
                                       {"mid", std::string(item.getStringForKey("smid"))},
                                       {"rowNum", std::to_string(row)}}));
  markAddingFriend(ZAMessageCenterViewController::noticeList(), row, category);
}

void MessageCenterActions::addFriend(const ZEJson& item) {
  logGroupAction("addfriend");
  const int row = MessageCenterItemList::rowOf(item, ZAMessageCenterViewController::kMessages);
  // The user is nested because this button's item is a group item; addFriendAnswered compares the
  // same field.
  const std::string uid = item.getJsonForKey("user").getStringForKey("uid");
  screen_
      .task(ZAAddMoreFriendData::kCategory, 0,
            base::Dictionary::make(
                {{ZAAddMoreFriendData::kUidsKey, base::Array::make({uid})}, {"rowNum", std::to_string(row)}}))
      ->addToEngine();
  markAddingFriend(ZAMessageCenterViewController::messageList(), row, ZAAddMoreFriendData::kCategory);
}

void MessageCenterActions::friendRequestAnswered(const ZETask& task, bool accepted) {
  // The request is found by its id: the list may have been refreshed meanwhile.
  ZEJson args = ZEJson::jsonWithObject(base::Value(task.argDict()));
  // Only "mid" is used to find the request; the "rowNum" sent along is not consulted. The whole
  // table is reloaded afterwards because the row's place may have changed.
  ZANoticeListData::answerFriendRequest(ZAMessageCenterViewController::noticeList(),
                                        args.getStringForKey("mid"), accepted);
  if (auto* table = screen_.tableFor(ZAMessageCenterViewController::kNotices)) table->reloadData();
}

// Moves the asked user's item from pending to answered. Say the request left with rowNum "3" and a
// refresh moved the user to row 5: row 3 now holds someone else and is rejected, the search
// reaches row 5, finds the same uid with addingFriend "1", and sets it to "2".
void MessageCenterActions::addFriendAnswered(const ZETask& task) {
  ZEJson args = ZEJson::jsonWithObject(base::Value(task.argDict()));
  const std::string uid = args.getJsonForKey(ZAAddMoreFriendData::kUidsKey).getStringForIndex(0);
  // An empty uid matches nothing, so arguments without a user cannot mark an item that lacks one
  // as well.
  auto asked = [&uid](const ZEJson& item) {
    return mk::isGroupItem(item) && !uid.empty() && item.getJsonForKey("user").getStringForKey("uid") == uid;
  };
  // The list may have been refreshed since: the row is taken only when it still
  // holds the user asked, else the user's pending row is looked for.
  ZEJson list = ZAMessageCenterViewController::messageList();
  // Points into the local list above, which therefore has to outlive it.
  const ZEJson* item = nullptr;
  // The number may be missing, unreadable, negative or past the end of a shortened list; each case
  // falls through to the search.
  const auto rowNum = base::parseInt64(std::string(args.getStringForKey("rowNum")));
  if (rowNum && *rowNum >= 0 && *rowNum < static_cast<std::int64_t>(list.count()) &&
      asked(list.getJsonForIndex(static_cast<std::int32_t>(*rowNum))))
    item = &list.getJsonForIndex(static_cast<std::int32_t>(*rowNum));
  // Skipped once the row was confirmed. Here the pending mark is required too, because the same
  // user may appear in several group items and only the one whose button was pressed is wanted.
  for (std::size_t i = 0; !item && i < list.count(); ++i) {
    const ZEJson& candidate = list.getJsonForIndex(static_cast<std::int32_t>(i));
    if (asked(candidate) && candidate.getStringForKey("addingFriend") == "1") item = &candidate;
  }
  // A refresh may have dropped the item or its pending mark; then nothing is left to update.
  if (!item) return;
  // Both values are written before the reload so that the table lays the row out from the new
  // state.
  item->setDataForKey(-1, "cacheHeight");
  item->setDataForKey("2", "addingFriend");
  if (auto* table = screen_.tableFor(ZAMessageCenterViewController::kMessages)) table->reloadData();
}

void MessageCenterActions::like(const ZEJson& item) {
  ZALogService::sharedInstance().recordMsgCenter(std::string("zan"));
  // The overlay flashes before the request is sent and does not wait for its answer.
  ZALumapaneHelper::buildLikeHUD()->flashInKeyWindow(kLikeOverlaySeconds);
  const int ntype = item.getIntForKey("ntype");
  // A forward is liked through what it forwards: with source2 id "90" the itemId is "90", while
  // any other ntype with rid "55" sends "55". The ntype itself goes out as appId.
  screen_.send(
      ZAPraiseData::kCategory, 0,
      base::Dictionary::make({{"appId", std::to_string(ntype)},
                              {"itemId", std::string(ntype == mk::kForwardItem
                                                         ? item.getJsonForKey("source2").getStringForKey("id")
                                                         : item.getStringForKey("rid"))},
                              {"touid", std::string(item.getStringForKey("fuid"))}}));
}

void MessageCenterActions::avatarTapped(const ZEJson& item) {
  if (mk::isGroupItem(item)) {
    // Items about the group itself lead to the group; the remaining group items lead to the user
    // behind them.
    if (aboutGroup(item.getStringForKey("ntypename"))) {
      logGroupAction("ingroup");
      openGroup(item);
      return;
    }
    const ZEJson& u = item.getJsonForKey("user");
    screen_.push("ZAProfileViewController", profileData(u.getStringForKey("uid"), u.getStringForKey("name"),
                                                        u.getStringForKey("logo90")));
    return;
  }
  const std::string fuid = item.getStringForKey("fuid");
  // Without a uid there is no profile to open, so the tap is dropped.
  if (fuid.empty()) return;
  screen_.push("ZAProfileViewController",
               profileData(fuid, item.getStringForKey("fname"), item.getStringForKey("flogo")));
}

void MessageCenterActions::richTextTapped(const base::Value& elementInfo) {
  Model2UICommonAction::handleCommonMessages(elementInfo, screen_.context(), &screen_);
}

void MessageCenterActions::openVisitor(int index) {
  // Reads the visitors from the first item of the notices list, so this relies on the visitors row
  // being stored at index 0.
  const ZEJson& visitor = ZAMessageCenterViewController::noticeList()
                              .getJsonForIndex(0)
                              .getJsonForKey("visitorslist")
                              .getJsonForIndex(index);
  screen_.push("ZAProfileViewController",
               profileData(visitor.getStringForKey("uid"), visitor.getStringForKey("name"),
                           visitor.getStringForKey("logo120")));
}

void MessageCenterActions::openVisitorList() {
  ZALogService::sharedInstance().recordMsgCenter(std::string("clickvisitor"));
  screen_.push("ZAProfileVisitorListController",
               base::Dictionary::make({{"kProfileVisitorController_Int64_Fuid",
                                        static_cast<long long>(ZEBaseData::signedInUid())}}));
}
