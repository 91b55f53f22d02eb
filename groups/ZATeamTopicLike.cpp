/*
 * Applies the like to the held topic first and then hands the request to the engine; the flag
 * written here is the one read at the start, so a second call on a changeable topic does nothing.
 */
#include "groups/ZATeamTopicLike.h"

#include "core/ZEBaseData.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "frame/ZALumapaneHelper.h"
#include "groups/ZATeamLikeTopicData.h"
#include "platform/base/Saturating.h"
#include "platform/ui/ProgressHUD.h"

std::optional<std::int32_t> ZATeamTopicLike::like(const base::DictionaryRef& topic,
                                                  const base::ObjectRef& sender, base::Value topicid,
                                                  base::Value author, base::Value gid) {
  ZEJson held = ZEJson::jsonWithObject(topic ? base::Value(topic) : base::Value());
  if (held.getBoolForKey("like_flag")) return std::nullopt;
  // A count of 41 becomes 42, and one already at the int32 maximum stays there instead of wrapping
  // to a negative number.
  std::int32_t likes = base::saturatingAdd<std::int32_t>(held.getCountForKey("upnum"), 1);
  if (topic && topic->isMutable()) {
    topic->set("upnum", likes);
    topic->set("like_flag", "1");
  }
  std::int64_t me = ZEBaseData::signedInUid();
  auto task = ZETask::createWithSender(sender, std::string_view(ZATeamLikeTopicData::kCategory), 0, me);
  task->setArgDict(base::Dictionary::make(
      {{"topicid", std::move(topicid)}, {"uid", std::move(author)}, {"gid", std::move(gid)}}));
  ZEEngine::sharedInstance().addTask(task);
  ZALumapaneHelper::buildLikeHUD()->flashInKeyWindow(kOverlaySeconds);
  return likes;
}
