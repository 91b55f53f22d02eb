/*
 * Supplies the inner paths of the web games' calls; sending and keeping are left to
 * AgentRequestData. Names in braces are places for task arguments, so they must match the argument
 * names the callers set.
 */
#include "square/WapGameData.h"

#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAWapGameConfigs);
TAVELO_REGISTER_CLASS(ZAWapGameUploadScore);
TAVELO_REGISTER_CLASS(ZARankingListData);
TAVELO_REGISTER_CLASS(ZAWapGameUserScoreData);
TAVELO_REGISTER_CLASS(ZAGetWeixinFriendCircleShareInfoData);
TAVELO_REGISTER_CLASS(ZAAwardWeixinFriendCircleShareGifts);

ZAWapGameConfigs::ZAWapGameConfigs() : WapGameData("/capi/rest.php?method=WapgameList.getList&share_url=") {}

// With score 120 the path carries "&score=120"; an "&" inside the game address arrives as "%26"
// and so does not start a new parameter.
ZAWapGameUploadScore::ZAWapGameUploadScore()
    : WapGameData("/capi/rest.php?method=WapgameTop.addWapgameScore&url={weburl}&score={score}&uid=") {}

ZARankingListData::ZARankingListData()
    : WapGameData("/capi/rest.php?method=WapgameTop.getWapgameUsersScore&url={weburl}&uid=") {}

ZAWapGameUserScoreData::ZAWapGameUserScoreData()
    : WapGameData("/capi/rest.php?method=WapgameTop.getWapgameUserScore&url={topic}") {}

// Derives from AgentRequestData directly, since WapGameData's constructor would limit what is kept
// to refresh answers.
ZAGetWeixinFriendCircleShareInfoData::ZAGetWeixinFriendCircleShareInfoData()
    : AgentRequestData(
          Shape{.path = "/capi/rest.php?method=uniongame.getWeixinFriendCircleShareInfo&uid=&appid={appid}",
                .sends = Types::Refresh}) {}

ZAAwardWeixinFriendCircleShareGifts::ZAAwardWeixinFriendCircleShareGifts()
    : AgentRequestData(Shape{
          .path =
              "/capi/rest.php?method=uniongame.awardWeixinShareGifts&uid=&appid={appid}&giftkey={giftkey}",
          .sends = Types::Refresh}) {}
