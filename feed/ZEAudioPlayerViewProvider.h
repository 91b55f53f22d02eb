#pragma once

// The voice-clip player that voice records show. The player belongs to the voice
// feature, which registers an object answering this interface under
// "ZEAudioPlayerView"; until it does, voice items lay out their room for the clip
// and show no player.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/Object.h"
#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/View.h"

class ZEAudioPlayerViewProvider : public base::Object {
 public:
  static constexpr const char* kRegisteredName = "ZEAudioPlayerView";

  // The player playing now when URL, record id and tag all match (so a row laid
  // out again keeps its running player), otherwise a new one for that record and tag.
  virtual ui::ViewRef getPlayerViewByUrl(const std::string& url, std::int64_t rid, int tag) = 0;
  // The length shown, in whole seconds, and the clip it plays.
  virtual void setTimes(ui::View& player, int seconds) = 0;
  virtual void setUrl(ui::View& player, const std::string& url) = 0;

  // Adds a view element for an opaque player at the frame, asked of the registered
  // player when the row is shown; nothing without one.
  static void place(base::Array& list, const std::string& url, std::int64_t rid, int tag, int seconds,
                    const gfx::Rect& frame);
};
