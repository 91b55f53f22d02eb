/*
 * Turns a WAV source or ready samples into 16-bit samples in memory and feeds them through a few
 * rotating buffers to an output queue. play() decodes if needed, fills the buffers and starts the
 * queue; each spent buffer comes back to refill() on the run loop of the thread that called
 * play(), until no samples are left and finish() tells the delegate. One position runs ahead with
 * the frames queued, another follows with the frames that came back. There is no lock here, so
 * calls on a player belong on that loop's thread.
 */
#include "platform/media/AudioPlayer.h"

#include <algorithm>
#include <cstring>

#include "platform/base/FileUtil.h"
#include "platform/base/RunLoop.h"
#include "platform/media/AudioQueue.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/SdlLibrary.h"

namespace media {

namespace {

// Three buffers of 0.1 s keep up to about 0.3 s queued while a spent one is refilled.
constexpr int kBuffers = 3;
constexpr double kBufferSeconds = 0.1;
// A sound file larger than this is not played (an hour of stereo 16-bit 48 kHz).
constexpr std::uintmax_t kMaxFileBytes = 700u << 20;

}  // namespace

std::shared_ptr<AudioPlayer> AudioPlayer::withContentsOfFile(const std::string& path) {
  // The private constructor rules out std::make_shared; shared ownership is required because
  // play() uses weak_from_this().
  std::shared_ptr<AudioPlayer> player(new AudioPlayer);
  player->path_ = path;
  return player;
}

std::shared_ptr<AudioPlayer> AudioPlayer::withData(const base::Bytes& data) {
  std::shared_ptr<AudioPlayer> player(new AudioPlayer);
  player->data_ = data;
  return player;
}

std::shared_ptr<AudioPlayer> AudioPlayer::withSamples(std::vector<std::int16_t> samples, double sampleRate,
                                                      std::uint32_t channels) {
  std::shared_ptr<AudioPlayer> player(new AudioPlayer);
  player->samples_ = std::move(samples);
  player->sampleRate_ = sampleRate;
  player->channels_ = std::clamp<std::uint32_t>(channels, 1, 2);
  // Ready samples skip decode(): they are either prepared at once or, when empty or without a
  // rate, marked as failed so that no decoding is tried.
  player->prepared_ = !player->samples_.empty() && sampleRate > 0;
  player->decodeFailed_ = !player->prepared_;
  return player;
}

AudioPlayer::~AudioPlayer() {
  AudioSession::shared().removeInterruptionListener(this);
  if (queue_) queue_->dispose(true);
}

bool AudioPlayer::decode() {
  std::optional<base::Bytes> bytes = data_;
  if (!bytes && path_) bytes = base::FileUtil::readBytes(*path_, kMaxFileBytes);
  if (!bytes || bytes->empty()) {
    error_ = base::Error{kErrorDomain, kAudioFileNotFound, "no sound to play", {}};
    return false;
  }
  auto library = ui::SdlLibrary::get();
  if (!library) {
    error_ = base::Error{kErrorDomain, kAudioNoHardware, library.error().message, {}};
    return false;
  }
  const ui::SdlLibrary* sdl = *library;
  // SDL reads straight from this memory without copying it, so `bytes` must outlive the load
  // below.
  SDL_RWops* rw = sdl->SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  SDL_AudioSpec wav{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // The 1 makes SDL close rw itself, also when loading fails.
  if (!rw || !sdl->SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length)) {
    error_ = base::Error{kErrorDomain, kAudioFileInvalid, "not a sound this player plays", {}};
    return false;
  }
  std::uint32_t channels = std::clamp<std::uint32_t>(wav.channels, 1, 2);
  SDL_AudioCVT cvt;
  // The rate stays the same; only sample format and channel count change. SDL answers 0 when
  // nothing has to be converted and a negative value on error, hence the test for >= 0.
  bool ok = sdl->SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS,
                                   static_cast<Uint8>(channels), wav.freq) >= 0;
  if (ok) {
    // Conversion works in place, so the buffer needs len_mult times the input size: 1000 bytes of
    // 8-bit mono end as 2000 bytes of 16-bit samples.
    std::vector<Uint8> work(static_cast<std::size_t>(length) *
                            static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(work.data(), buffer, length);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    ok = cvt.needed == 0 || sdl->SDL_ConvertAudio(&cvt) == 0;
    if (ok) {
      // len_cvt is set only by a conversion that ran; otherwise the size is that of the loaded
      // data.
      std::size_t bytesOut = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
      samples_.resize(bytesOut / 2);
      std::memcpy(samples_.data(), work.data(), samples_.size() * 2);
    }
  }
  sdl->SDL_FreeWAV(buffer);
  if (!ok || samples_.empty() || wav.freq <= 0) {
    samples_.clear();
    error_ = base::Error{kErrorDomain, kAudioFileInvalid, "the sound cannot be decoded", {}};
    return false;
  }
  sampleRate_ = wav.freq;
  channels_ = channels;
  return true;
}

bool AudioPlayer::prepareToPlay() {
  // Decoding is tried once: its outcome, good or bad, is remembered and answered by later calls.
  if (!prepared_ && !decodeFailed_) {
    prepared_ = decode();
    decodeFailed_ = !prepared_;
  }
  return prepared_;
}

bool AudioPlayer::fill(AudioQueueBuffer* buffer) {
  std::size_t frames = samples_.size() / channels_;
  // At the end the buffer is left as it is and false is returned, which refill() takes as nothing
  // more to queue.
  if (nextFrame_ >= frames) return false;
  std::size_t room = buffer->capacity / (2 * channels_);
  std::size_t n = std::min(room, frames - nextFrame_);
  std::memcpy(buffer->data(), samples_.data() + nextFrame_ * channels_, n * channels_ * 2);
  buffer->byteSize = static_cast<std::uint32_t>(n * channels_ * 2);
  nextFrame_ += n;
  return true;
}

bool AudioPlayer::play() {
  if (playing_) return true;
  if (!prepareToPlay()) return false;
  auto loop = base::RunLoop::currentRef();
  std::weak_ptr<AudioPlayer> weak = weak_from_this();
  // The player owns the queue and the queue owns this callback, so a strong reference here would
  // keep both alive for good.
  auto callback = [weak](AudioQueue& queue, AudioQueueBuffer* buffer) {
    if (auto self = weak.lock()) self->refill(queue, buffer);
  };
  auto format = AudioStreamDescription::pcm16(sampleRate_, channels_);
  std::shared_ptr<AudioQueue> queue;
  OSStatus status = AudioQueue::newOutput(format, callback, loop, &queue);
  std::size_t frames = samples_.size() / channels_;
  if (nextFrame_ >= frames) nextFrame_ = playedFrame_ = 0;
  nextFrame_ = playedFrame_;
  outstanding_ = 0;
  // At 44100 Hz stereo this is 4410 frames of 4 bytes, 17640 bytes a buffer.
  auto bytes = static_cast<std::uint32_t>(sampleRate_ * kBufferSeconds) * format.bytesPerFrame;
  for (int i = 0; status == kNoErr && i < kBuffers; ++i) {
    AudioQueueBuffer* buffer = nullptr;
    status = queue->allocateBuffer(bytes, &buffer);
    // A short sound leaves some buffers unfilled, and those are not counted: 0.15 s of sound fills
    // two, so outstanding_ becomes 2.
    if (status == kNoErr && fill(buffer)) {
      status = queue->enqueueBuffer(buffer);
      if (status == kNoErr) ++outstanding_;
    }
  }
  if (status == kNoErr) status = queue->start();
  if (status != kNoErr) {
    if (queue) queue->dispose(true);
    error_ = base::Error{kErrorDomain, status, "no sound output: " + statusText(status), {}};
    return false;
  }
  // refill() ignores any queue other than queue_, so this must be set before the loop runs the
  // first returned buffer.
  queue_ = std::move(queue);
  playing_ = true;
  // pause() leaves the listener in place, so it is removed first to avoid registering it twice on
  // resuming.
  AudioSession::shared().removeInterruptionListener(this);
  AudioSession::shared().addInterruptionListener(this, [weak](bool began) {
    if (auto self = weak.lock()) self->interrupted(began);
  });
  return true;
}

void AudioPlayer::refill(AudioQueue& queue, AudioQueueBuffer* buffer) {
  // A buffer from a queue that has since been dropped must not move the position of the current
  // one.
  if (&queue != queue_.get() || !playing_) return;
  playedFrame_ += buffer->byteSize / (2 * channels_);
  if (fill(buffer) && queue.enqueueBuffer(buffer) == kNoErr) return;
  // The first buffer that finds no more samples does not end the sound, as others are still
  // playing; with three queued the count goes 2, 1, 0 and only then is it finished.
  if (outstanding_ > 0) --outstanding_;
  if (outstanding_ == 0) finish();
}

void AudioPlayer::finish() {
  // State is cleared before the delegate is told, so the delegate may call play() again from its
  // handler.
  playing_ = false;
  if (queue_) queue_->dispose(false);
  queue_.reset();
  AudioSession::shared().removeInterruptionListener(this);
  if (auto delegate = delegate_.lock()) delegate->audioPlayerDidFinishPlaying(*this, true);
}

// The interruption listener stays registered, so the end of an interruption that caused the pause
// still reaches interrupted(); stop() removes it.
void AudioPlayer::pause() {
  if (!playing_) return;
  playing_ = false;
  if (queue_) queue_->dispose(true);
  queue_.reset();
}

void AudioPlayer::stop() {
  pause();
  AudioSession::shared().removeInterruptionListener(this);
}

void AudioPlayer::interrupted(bool began) {
  if (began) {
    if (!playing_) return;
    pause();
    if (auto delegate = delegate_.lock()) delegate->audioPlayerBeginInterruption(*this);
  } else {
    // Playing does not resume by itself. The listener goes before the delegate is called, since
    // removing it afterwards would drop the one a play() from the delegate registers.
    AudioSession::shared().removeInterruptionListener(this);
    if (auto delegate = delegate_.lock()) delegate->audioPlayerEndInterruption(*this);
  }
}

// Advances a whole buffer at a time, about 0.1 s, because playedFrame_ moves when a buffer comes
// back.
double AudioPlayer::currentTime() const {
  return sampleRate_ > 0 ? static_cast<double>(playedFrame_) / sampleRate_ : 0.0;
}

void AudioPlayer::setCurrentTime(double seconds) {
  std::size_t frames = channels_ ? samples_.size() / channels_ : 0;
  auto frame = static_cast<std::size_t>(std::max(0.0, seconds) * sampleRate_);
  // Times outside the sound are clamped to its start or end; before decoding there are no frames,
  // so the position becomes 0.
  playedFrame_ = nextFrame_ = std::min(frame, frames);
}

double AudioPlayer::duration() const {
  return sampleRate_ > 0 && channels_ ? static_cast<double>(samples_.size() / channels_) / sampleRate_ : 0.0;
}

}  // namespace media
