/*
 * Keeps the application's sound state behind one mutex and passes interruptions on to registered
 * listeners. The setters only record what they are given, and outputRoute() works out its answer
 * from the category and the speaker override. Both interruption calls go through tell(), which
 * runs the listeners without the lock so that they may call the session themselves.
 */
#include "platform/media/AudioSession.h"

#include "platform/base/Singleton.h"

namespace media {

TAVELO_SHARED_INSTANCE(AudioSession, shared)

OSStatus AudioSession::setCategory(Category category) {
  std::lock_guard lock(mutex_);
  category_ = category;
  // A new category ends the speaker override, as the phone's session does.
  speaker_ = false;
  return kNoErr;
}

AudioSession::Category AudioSession::category() const {
  std::lock_guard lock(mutex_);
  return category_;
}

OSStatus AudioSession::setActive(bool active) {
  std::lock_guard lock(mutex_);
  active_ = active;
  return kNoErr;
}

bool AudioSession::isActive() const {
  std::lock_guard lock(mutex_);
  return active_;
}

OSStatus AudioSession::overrideOutputToSpeaker(bool speaker) {
  std::lock_guard lock(mutex_);
  speaker_ = speaker;
  return kNoErr;
}

bool AudioSession::isOutputOverriddenToSpeaker() const {
  std::lock_guard lock(mutex_);
  return speaker_;
}

AudioSession::Route AudioSession::outputRoute() const {
  std::lock_guard lock(mutex_);
  return category_ == Category::PlayAndRecord && !speaker_ ? Route::Receiver : Route::Speaker;
}

void AudioSession::addInterruptionListener(const void* owner, InterruptionListener listener) {
  if (!owner || !listener) return;
  std::lock_guard lock(mutex_);
  // The shared pointer gives each registration an identity that tell() can compare, and keeps a
  // listener alive while it removes itself.
  listeners_.push_back({owner, std::make_shared<InterruptionListener>(std::move(listener))});
}

void AudioSession::removeInterruptionListener(const void* owner) {
  std::lock_guard lock(mutex_);
  // One owner may have registered several listeners; all of them go.
  std::erase_if(listeners_, [&](const Entry& e) { return e.owner == owner; });
}

void AudioSession::tell(bool began) {
  std::vector<Entry> listeners;
  {
    std::lock_guard lock(mutex_);
    // Only the beginning changes the state; after the end the session stays inactive until
    // setActive(true).
    if (began) active_ = false;
    listeners = listeners_;
  }
  for (const auto& entry : listeners) {
    bool stillThere;
    {
      // Looked up again before each call, since an earlier listener may have removed this one.
      std::lock_guard lock(mutex_);
      stillThere = false;
      for (const auto& e : listeners_) stillThere |= e.listener == entry.listener;
    }
    if (stillThere) (*entry.listener)(began);
  }
}

void AudioSession::interruptionBegan() { tell(true); }

void AudioSession::interruptionEnded() { tell(false); }

void AudioSession::reset() {
  std::lock_guard lock(mutex_);
  // Listeners stay registered.
  category_ = Category::SoloAmbient;
  active_ = false;
  speaker_ = false;
}

}  // namespace media
