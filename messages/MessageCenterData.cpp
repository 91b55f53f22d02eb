#include "messages/MessageCenterData.h"

#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZANoticeData);
TAVELO_REGISTER_CLASS(ZARemindData);
TAVELO_REGISTER_CLASS(ZAUserInfoData);
TAVELO_REGISTER_CLASS(ZAAddFriendWithMidData);
TAVELO_REGISTER_CLASS(ZARefuseFriendWithMidData);

namespace {
using Shape = AgentRequestData::Shape;
using Types = AgentRequestData::Types;
}  // namespace

ZANoticeData::ZANoticeData()
    : AgentRequestData(
          Shape{.path = "/capi/rest.php?method=messageCenter.getNewMsgNumCommon", .sends = Types::Refresh}) {}

ZARemindData::ZARemindData()
    : AgentRequestData(Shape{.path = "/capi/rest.php?method=opRemind.getRemind", .sends = Types::Refresh}) {}

// Ids go into the inner query only as the decimal numbers they must be.
ZAUserInfoData::ZAUserInfoData()
    : AgentRequestData(
          Shape{.path = "/capi/rest.php?&method=user.getUserInfo&fuid={!id:UIDS}", .autoCache = true}) {}

ZAAddFriendWithMidData::ZAAddFriendWithMidData()
    : AgentRequestData(Shape{.path = "/friend/acceptfriend.php?&fuid={!id:fuid}&smid={!mid}"}) {}

ZARefuseFriendWithMidData::ZARefuseFriendWithMidData()
    : AgentRequestData(Shape{.path = "/friend/refusefriend.php?&fuid={!id:fuid}&smid={!mid}"}) {}
