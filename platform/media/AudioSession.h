#pragma once

// The application's sound session: what the application does with sound (its
// category), whether it holds the sound now, where output goes, and the
// interruptions of the sound by something else (another program taking the device,
// the device going away), which listeners hear as a beginning and an end.
//
// The desktop has one output: the category and the speaker override decide the
// route reported (receiver or speaker) but sound always comes out of the device.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/media/AudioTypes.h"

namespace media {

class AudioSession {
 public:
  enum class Category { Ambient, SoloAmbient, MediaPlayback, Record, PlayAndRecord };
  enum class Route { Speaker, Receiver };
  using InterruptionListener = std::function<void(bool began)>;

  static AudioSession& shared();

  OSStatus setCategory(Category category);
  Category category() const;
  OSStatus setActive(bool active);
  bool isActive() const;
  // Output of the play-and-record category to the loudspeaker instead of the receiver.
  OSStatus overrideOutputToSpeaker(bool speaker);
  bool isOutputOverriddenToSpeaker() const;
  Route outputRoute() const;

  void addInterruptionListener(const void* owner, InterruptionListener listener);
  void removeInterruptionListener(const void* owner);
  // The sound was taken away (began) or given back; listeners are told on the
  // calling thread, which the platform makes the main thread.
  void interruptionBegan();
  void interruptionEnded();

  // Tests: back to the state at start.
  void reset();

 private:
  void tell(bool began);

  mutable std::mutex mutex_;
  Category category_ = Category::SoloAmbient;
  bool active_ = false;
  bool speaker_ = false;
  struct Entry {
    const void* owner;
    std::shared_ptr<InterruptionListener> listener;
  };
  std::vector<Entry> listeners_;
};

}  // namespace media
