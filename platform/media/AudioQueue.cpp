/*
 * Moves 16-bit sound between a device's audio thread and a client's run loop through buffers that
 * the client allocates and enqueues. For output, the device callback pulls bytes from the head of
 * the queue; for input, it pushes them into a backlog from which queued buffers are filled. A
 * spent or full buffer leaves the queue and is posted to the run loop, where the client's callback
 * can enqueue it again. mutex_ guards the queue, backlog and drain state; the device is paused and
 * closed without holding it, because SDL waits for its callback there and the callback takes the
 * same lock.
 */
#include "platform/media/AudioQueue.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/SdlLibrary.h"

namespace media {

namespace {

std::mutex gFactoryMutex;
AudioQueue::Factory gFactory;

// SDL's audio is set up once for the process, on first use, and kept; nullptr
// while there is none.
const ui::SdlLibrary* sdlAudio() {
  static std::mutex mutex;
  static bool ready = false;
  std::lock_guard lock(mutex);
  const ui::SdlLibrary* sdl = ui::SdlLibrary::get().value_or(nullptr);
  // A failed setup leaves `ready` false, so the next call tries again.
  if (!ready && sdl) {
    if (sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      ready = true;
    } else {
      base::Log::warning(std::string("audio: no sound system: ") + sdl->SDL_GetError());
    }
  }
  return ready ? sdl : nullptr;
}

// A queue on an SDL capture or playback device.
class SdlAudioQueue final : public AudioQueue {
 public:
  explicit SdlAudioQueue(Direction direction) : AudioQueue(direction) {}
  ~SdlAudioQueue() override {
    // Closing waits for a running callback, so it must happen here, before the base members that
    // io() uses are destroyed.
    if (device_) sdl_->SDL_CloseAudioDevice(device_);
  }

 protected:
  OSStatus startDevice() override {
    // The device is opened on the first start and kept through pauses, so later starts only
    // unpause it.
    if (!device_) {
      sdl_ = sdlAudio();
      if (!sdl_) return kAudioNoHardware;
      bool capture = direction() == Direction::Input;
      SDL_AudioSpec want{};
      want.freq = static_cast<int>(format().sampleRate);
      want.format = AUDIO_S16SYS;
      want.channels = static_cast<Uint8>(format().channelsPerFrame);
      // About 40 ms a turn of the device.
      want.samples = static_cast<Uint16>(std::max(64.0, format().sampleRate / 25));
      want.callback = &SdlAudioQueue::io;
      want.userdata = this;
      SDL_AudioSpec have{};
      // Null asks for the default device. The final 0 allows no change of format, so SDL converts
      // where the hardware differs and io() sees the format that was asked for.
      device_ = sdl_->SDL_OpenAudioDevice(nullptr, capture ? 1 : 0, &want, &have, 0);
      if (!device_) {
        base::Log::warning(std::string("audio: no ") + (capture ? "capture" : "playback") +
                           " device: " + sdl_->SDL_GetError());
        return kAudioNoHardware;
      }
    }
    // SDL opens a device paused, so a new one needs this call too.
    sdl_->SDL_PauseAudioDevice(device_, 0);
    return kNoErr;
  }

  void pauseDevice() override {
    if (device_) sdl_->SDL_PauseAudioDevice(device_, 1);
  }

  void closeDevice(bool drain) override {
    // Taking the id out of device_ first keeps the destructor from closing the device a second
    // time.
    SDL_AudioDeviceID device = std::exchange(device_, 0);
    if (!device) return;
    if (!drain) {
      sdl_->SDL_CloseAudioDevice(device);
      return;
    }
    // What waits still plays; the device closes once it has, off the caller's thread.
    auto self = base::sharedFrom<SdlAudioQueue>(this);
    // The captured reference keeps the queue alive while the device still calls io() on it; after
    // five seconds the device is closed even if buffers remain.
    base::DispatchQueue::global().async([self, device] {
      self->waitDrained(5.0);
      self->sdl_->SDL_CloseAudioDevice(device);
    });
  }

 private:
  // Runs on SDL's audio thread.
  static void SDLCALL io(void* userdata, Uint8* stream, int len) {
    auto* queue = static_cast<SdlAudioQueue*>(userdata);
    if (len <= 0) return;
    if (queue->direction() == Direction::Input)
      queue->deliverCaptured(stream, static_cast<std::size_t>(len));
    else
      queue->renderOutput(stream, static_cast<std::size_t>(len));
  }

  // Set together with the first device, which only SDL's audio opens.
  const ui::SdlLibrary* sdl_ = nullptr;
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace

AudioQueue::AudioQueue(Direction direction) : direction_(direction) {}

AudioQueue::~AudioQueue() = default;

// Affects queues made from now on; an empty factory brings back the SDL queue.
void AudioQueue::setFactory(Factory factory) {
  std::lock_guard lock(gFactoryMutex);
  gFactory = std::move(factory);
}

void AudioQueue::setUp(const AudioStreamDescription& format, Callback callback,
                       std::shared_ptr<base::RunLoop> loop) {
  format_ = format;
  callback_ = std::move(callback);
  loop_ = loop;
}

OSStatus AudioQueue::make(Direction direction, const AudioStreamDescription& format, Callback callback,
                          std::shared_ptr<base::RunLoop> loop, std::shared_ptr<AudioQueue>* out) {
  if (!out) return kAudioInvalidParameter;
  *out = nullptr;
  if (!callback || !loop) return kAudioInvalidParameter;
  if (!format.isPcm16()) return kAudioUnsupportedFormat;
  Factory factory;
  {
    // The factory is copied and then called without the lock, so it may itself call setFactory().
    std::lock_guard lock(gFactoryMutex);
    factory = gFactory;
  }
  std::shared_ptr<AudioQueue> queue =
      factory ? factory(direction) : std::make_shared<SdlAudioQueue>(direction);
  if (!queue) return kAudioNoHardware;
  // A factory is given just the direction, so format, callback and loop are set here before the
  // caller gets the queue.
  queue->setUp(format, std::move(callback), std::move(loop));
  *out = std::move(queue);
  return kNoErr;
}

OSStatus AudioQueue::newInput(const AudioStreamDescription& format, Callback callback,
                              std::shared_ptr<base::RunLoop> loop, std::shared_ptr<AudioQueue>* out) {
  return make(Direction::Input, format, std::move(callback), std::move(loop), out);
}

OSStatus AudioQueue::newOutput(const AudioStreamDescription& format, Callback callback,
                               std::shared_ptr<base::RunLoop> loop, std::shared_ptr<AudioQueue>* out) {
  return make(Direction::Output, format, std::move(callback), std::move(loop), out);
}

OSStatus AudioQueue::allocateBuffer(std::uint32_t capacity, AudioQueueBuffer** out) {
  if (!out || capacity == 0) return kAudioInvalidParameter;
  *out = nullptr;
  if (disposed_) return kAudioQueueDisposed;
  // The queue owns each buffer through its own allocation, so the pointer handed out stays valid
  // as the list grows, for as long as the queue lives.
  auto buffer = std::make_unique<AudioQueueBuffer>();
  buffer->capacity = capacity;
  buffer->storage.assign(capacity, 0);
  std::lock_guard lock(mutex_);
  *out = buffer.get();
  buffers_.push_back(std::move(buffer));
  return kNoErr;
}

OSStatus AudioQueue::enqueueBuffer(AudioQueueBuffer* buffer) {
  {
    std::lock_guard lock(mutex_);
    if (disposed_) return kAudioQueueDisposed;
    // Only a buffer allocated by this queue and not already waiting is accepted; queued twice, it
    // would be played or filled while the client believes it has it back.
    bool ours =
        std::any_of(buffers_.begin(), buffers_.end(), [&](const auto& b) { return b.get() == buffer; });
    if (!ours || std::find(queued_.begin(), queued_.end(), buffer) != queued_.end())
      return kAudioQueueInvalidBuffer;
    if (direction_ == Direction::Output && buffer->byteSize > buffer->capacity) return kAudioInvalidParameter;
    // For input, byteSize counts the bytes captured so far, so a reused buffer starts again from
    // zero.
    if (direction_ == Direction::Input) buffer->byteSize = 0;
    if (queued_.empty()) headOffset_ = 0;
    queued_.push_back(buffer);
    // Sound captured while no buffer was waiting goes into this one at once.
    if (direction_ == Direction::Input && running_) fillFromBacklogLocked();
  }
  bufferEnqueued();
  return kNoErr;
}

OSStatus AudioQueue::start() {
  if (disposed_) return kAudioQueueDisposed;
  {
    std::lock_guard lock(mutex_);
    // Starting again cancels a drain that an earlier stop(false) began, so spent buffers are
    // handed back once more.
    draining_ = false;
  }
  OSStatus status = startDevice();
  if (status != kNoErr) return status;
  // Until this is set, the device callback drops captured bytes and, for output, renders silence.
  running_ = true;
  if (direction_ == Direction::Input) {
    std::lock_guard lock(mutex_);
    fillFromBacklogLocked();
  }
  bufferEnqueued();
  return kNoErr;
}

OSStatus AudioQueue::stop(bool immediate) {
  if (disposed_) return kAudioQueueDisposed;
  bool wasRunning = running_.exchange(false);
  // A gentle stop leaves the device running: renderOutput() plays what is queued but hands no
  // buffers back.
  if (direction_ == Direction::Output && !immediate && wasRunning) {
    std::lock_guard lock(mutex_);
    draining_ = true;
    drainedChanged_.notify_all();
    return kNoErr;
  }
  pauseDevice();
  std::lock_guard lock(mutex_);
  backlog_.clear();
  // A gentle stop of an input queue keeps its waiting buffers, so a later start() goes on filling
  // them.
  if (immediate || direction_ == Direction::Output) {
    queued_.clear();
    headOffset_ = 0;
  }
  drainedChanged_.notify_all();
  return kNoErr;
}

OSStatus AudioQueue::setVolume(float volume) {
  if (disposed_) return kAudioQueueDisposed;
  // Written as a negated range so that NaN is refused as well.
  if (!(volume >= 0.0f && volume <= 1.0f)) return kAudioInvalidParameter;
  volume_ = volume;
  return kNoErr;
}

OSStatus AudioQueue::dispose(bool immediate) {
  // The exchange lets exactly one call do the work, even when several threads dispose at once.
  if (disposed_.exchange(true)) return kNoErr;
  running_ = false;
  bool drain;
  {
    std::lock_guard lock(mutex_);
    // What is queued plays out only if stop(false) came before; dispose(false) alone on a running
    // queue drops it.
    drain = !immediate && draining_ && !queued_.empty();
    if (!drain) {
      queued_.clear();
      draining_ = false;
    }
    drainedChanged_.notify_all();
  }
  if (!drain) pauseDevice();
  closeDevice(drain);
  return kNoErr;
}

std::size_t AudioQueue::queuedCount() const {
  std::lock_guard lock(mutex_);
  return queued_.size();
}

bool AudioQueue::drained() const {
  std::lock_guard lock(mutex_);
  return queued_.empty();
}

bool AudioQueue::waitDrained(double seconds) const {
  std::unique_lock lock(mutex_);
  // An empty queue answers true at once; false means buffers were still waiting when the time ran
  // out.
  return drainedChanged_.wait_for(lock, std::chrono::duration<double>(seconds),
                                  [&] { return queued_.empty(); });
}

// Called with mutex_ held. The callback itself runs later from the loop without the lock, so it
// can call enqueueBuffer().
void AudioQueue::handBackLocked(AudioQueueBuffer* buffer) {
  if (disposed_ || !running_) return;
  auto loop = loop_.lock();
  if (!loop) return;
  std::weak_ptr<AudioQueue> weak = weak_from_this();
  loop->post([weak, buffer] {
    auto queue = weak.lock();
    // The queue may have been disposed between posting and running. The bare buffer pointer is
    // valid here because the locked queue owns it.
    if (!queue || queue->disposed_) return;
    queue->callback_(*queue, buffer);
  });
}

void AudioQueue::fillFromBacklogLocked() {
  while (!queued_.empty() && !backlog_.empty()) {
    AudioQueueBuffer* head = queued_.front();
    std::uint32_t frame = format_.bytesPerFrame ? format_.bytesPerFrame : 1;
    // Just whole frames count as room: a capacity of 1001 bytes with 4-byte frames takes 1000.
    std::uint32_t room = (head->capacity / frame) * frame - head->byteSize;
    std::size_t n = std::min<std::size_t>(room, backlog_.size());
    std::copy_n(backlog_.begin(), n, head->data() + head->byteSize);
    backlog_.erase(backlog_.begin(), backlog_.begin() + static_cast<std::ptrdiff_t>(n));
    head->byteSize += static_cast<std::uint32_t>(n);
    // Full means that not one more frame fits, so a capacity that is no multiple of the frame size
    // cannot stall the loop. A partly filled buffer stays at the head for the next delivery.
    if (head->byteSize + frame > head->capacity) {
      queued_.pop_front();
      handBackLocked(head);
    }
  }
}

void AudioQueue::deliverCaptured(const std::uint8_t* data, std::size_t bytes) {
  std::lock_guard lock(mutex_);
  if (!running_ || disposed_) return;
  auto limit = static_cast<std::size_t>(kInputBacklogSeconds * format_.sampleRate * format_.bytesPerFrame);
  // When the backlog is near its limit the newest bytes are dropped and older sound is kept: with
  // a limit of 16000 and 15000 waiting, 1000 of 2560 new bytes go in.
  std::size_t keep = std::min(bytes, limit > backlog_.size() ? limit - backlog_.size() : 0);
  backlog_.insert(backlog_.end(), data, data + keep);
  fillFromBacklogLocked();
}

std::size_t AudioQueue::renderOutput(std::uint8_t* data, std::size_t bytes) {
  std::lock_guard lock(mutex_);
  float gain = volume_.load();
  std::size_t done = 0;
  while (done < bytes && !queued_.empty() && (running_ || draining_)) {
    AudioQueueBuffer* head = queued_.front();
    // headOffset_ carries a partly played buffer over to the next call: with 1000-byte buffers and
    // requests for 640, the second call takes the remaining 360 and then 280 from the next buffer.
    std::size_t n = std::min<std::size_t>(bytes - done, head->byteSize - headOffset_);
    std::memcpy(data + done, head->data() + headOffset_, n);
    done += n;
    headOffset_ += n;
    if (headOffset_ >= head->byteSize) {
      queued_.pop_front();
      headOffset_ = 0;
      // After a gentle stop the client expects no more callbacks, so drained buffers are just
      // dropped from the queue.
      if (!draining_) handBackLocked(head);
    }
  }
  // The device plays the whole block, so whatever the queue could not supply must be silence.
  std::memset(data + done, 0, bytes - done);
  if (gain < 1.0f) {
    auto* samples = reinterpret_cast<std::int16_t*>(data);
    for (std::size_t i = 0; i < done / 2; ++i)
      samples[i] = static_cast<std::int16_t>(static_cast<float>(samples[i]) * gain);
  }
  // Wakes the task that waits in closeDevice() to close the device.
  if (draining_ && queued_.empty()) drainedChanged_.notify_all();
  return done;
}

}  // namespace media
