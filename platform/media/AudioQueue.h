#pragma once

// Audio queues in the platform's manner: an input queue hands buffers of captured
// sound to its callback, an output queue plays the buffers it is given and hands
// each back to its callback once played. Callbacks run on the run loop named when
// the queue is made, never on the sound device's own thread, and never after the
// queue is disposed.
//
// The sound device is opened when the queue starts: a missing or refused device
// answers kAudioNoHardware, as the phone does. The default device is SDL's capture
// and playback (its disk driver in tests); tests can install doubles instead.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/media/AudioTypes.h"

namespace base {
class RunLoop;
}

namespace media {

struct AudioQueueBuffer {
  std::uint32_t capacity = 0;  // bytes the buffer holds
  std::uint32_t byteSize = 0;  // bytes of sound in it
  std::uint8_t* data() { return storage.data(); }
  const std::uint8_t* data() const { return storage.data(); }
  std::vector<std::uint8_t> storage;
};

class AudioQueue : public std::enable_shared_from_this<AudioQueue> {
 public:
  enum class Direction { Input, Output };
  using Callback = std::function<void(AudioQueue& queue, AudioQueueBuffer* buffer)>;
  // Makes the queues behind newInput and newOutput; the queue then gets its
  // format, callback and loop through setUp.
  using Factory = std::function<std::shared_ptr<AudioQueue>(Direction direction)>;

  // Captured sound is kept while no buffer waits for it, up to this long; beyond
  // it the newest sound is dropped.
  static constexpr double kInputBacklogSeconds = 2.0;

  static OSStatus newInput(const AudioStreamDescription& format, Callback callback,
                           std::shared_ptr<base::RunLoop> loop, std::shared_ptr<AudioQueue>* out);
  static OSStatus newOutput(const AudioStreamDescription& format, Callback callback,
                            std::shared_ptr<base::RunLoop> loop, std::shared_ptr<AudioQueue>* out);
  // Tests: the queues made from now on; null goes back to the sound device.
  static void setFactory(Factory factory);

  virtual ~AudioQueue();
  AudioQueue(const AudioQueue&) = delete;
  AudioQueue& operator=(const AudioQueue&) = delete;

  Direction direction() const { return direction_; }
  const AudioStreamDescription& format() const { return format_; }

  // The buffer belongs to the queue and lives as long as it does.
  OSStatus allocateBuffer(std::uint32_t capacity, AudioQueueBuffer** out);
  // Input: the buffer waits to be filled. Output: its byteSize bytes wait to be played.
  OSStatus enqueueBuffer(AudioQueueBuffer* buffer);
  OSStatus start();
  // Immediate: what waits is dropped. Otherwise an output queue still plays what
  // waits, without handing it back. No callback follows either way.
  OSStatus stop(bool immediate);
  // Gain of an output queue, 0 to 1.
  OSStatus setVolume(float volume);
  float volume() const { return volume_.load(); }
  // Ends the queue; no callback comes once it returns. An output queue stopped
  // without `immediate` plays what waits before its device closes.
  OSStatus dispose(bool immediate);

  bool isRunning() const { return running_.load(); }
  bool isDisposed() const { return disposed_.load(); }
  // Buffers waiting in the queue.
  std::size_t queuedCount() const;

 protected:
  explicit AudioQueue(Direction direction);

  // The device side, called without the queue's lock held.
  virtual OSStatus startDevice() = 0;
  // No io call runs or follows once it returns (until the next start).
  virtual void pauseDevice() = 0;
  // Closes the device; with `drain` only once drained() (the queue stays alive for it).
  virtual void closeDevice(bool drain) = 0;
  // A buffer was enqueued (doubles that feed or play at once use it).
  virtual void bufferEnqueued() {}

  // Io of the device, from its own thread: sound captured, or room to fill with
  // sound to play (silence where nothing waits; answers the bytes of sound).
  void deliverCaptured(const std::uint8_t* data, std::size_t bytes);
  std::size_t renderOutput(std::uint8_t* data, std::size_t bytes);
  // An output queue stopped without `immediate` has played everything.
  bool drained() const;
  bool waitDrained(double seconds) const;

 private:
  void setUp(const AudioStreamDescription& format, Callback callback, std::shared_ptr<base::RunLoop> loop);
  static OSStatus make(Direction direction, const AudioStreamDescription& format, Callback callback,
                       std::shared_ptr<base::RunLoop> loop, std::shared_ptr<AudioQueue>* out);
  // Posts the buffer back to the callback's loop (mutex held).
  void handBackLocked(AudioQueueBuffer* buffer);
  void fillFromBacklogLocked();

  const Direction direction_;
  AudioStreamDescription format_{};
  Callback callback_;
  std::weak_ptr<base::RunLoop> loop_;

  mutable std::mutex mutex_;
  mutable std::condition_variable drainedChanged_;
  std::vector<std::unique_ptr<AudioQueueBuffer>> buffers_;
  std::deque<AudioQueueBuffer*> queued_;
  std::size_t headOffset_ = 0;  // bytes of the first waiting buffer already used
  std::deque<std::uint8_t> backlog_;
  bool draining_ = false;
  std::atomic<bool> running_{false};
  std::atomic<bool> disposed_{false};
  std::atomic<float> volume_{1.0f};
};

}  // namespace media
