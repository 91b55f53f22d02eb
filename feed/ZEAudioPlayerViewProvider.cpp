/*
 * Queues a row element that asks the registered provider for a voice player only when the element
 * is built.
 */
#include "feed/ZEAudioPlayerViewProvider.h"

#include "feed/FeedElements.h"
#include "platform/base/ClassRegistry.h"

void ZEAudioPlayerViewProvider::place(base::Array& list, const std::string& url, std::int64_t rid, int tag,
                                      int seconds, const gfx::Rect& frame) {
  auto provider = base::ClassRegistry::createAs<ZEAudioPlayerViewProvider>(kRegisteredName);
  if (!provider) return;
  // The lambda copies everything it needs because it can run after place() has returned; a null
  // player yields no view.
  FeedElements::addView(list, [provider, url, rid, tag, seconds, frame]() -> ui::ViewRef {
    ui::ViewRef player = provider->getPlayerViewByUrl(url, rid, tag);
    if (!player) return nullptr;
    player->setOpaque(true);
    player->setFrame(frame);
    provider->setTimes(*player, seconds);
    provider->setUrl(*player, url);
    return player;
  });
}
