#pragma once

// The platform's player of sound files: a WAV file or its bytes (16-bit or 8-bit
// PCM, any rate, mono or stereo), played through an output queue on the run loop
// of the thread that plays it. Other formats do not prepare, which callers take as
// "not for this player". The delegate hears the end, decode errors and
// interruptions of the sound session on that run loop.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Error.h"
#include "platform/base/Value.h"
#include "platform/media/AudioTypes.h"

namespace base {
class RunLoop;
}

namespace media {

class AudioPlayer;
class AudioQueue;
struct AudioQueueBuffer;

class AudioPlayerDelegate {
 public:
  virtual ~AudioPlayerDelegate() = default;
  virtual void audioPlayerDidFinishPlaying(AudioPlayer& /*player*/, bool /*successfully*/) {}
  virtual void audioPlayerDecodeErrorDidOccur(AudioPlayer& /*player*/, const base::Error& /*error*/) {}
  virtual void audioPlayerBeginInterruption(AudioPlayer& /*player*/) {}
  virtual void audioPlayerEndInterruption(AudioPlayer& /*player*/) {}
};

class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
 public:
  static constexpr const char* kErrorDomain = "AudioPlayerErrorDomain";

  static std::shared_ptr<AudioPlayer> withContentsOfFile(const std::string& path);
  static std::shared_ptr<AudioPlayer> withData(const base::Bytes& data);
  // Samples ready to play (16-bit, interleaved).
  static std::shared_ptr<AudioPlayer> withSamples(std::vector<std::int16_t> samples, double sampleRate,
                                                  std::uint32_t channels);
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  void setDelegate(std::weak_ptr<AudioPlayerDelegate> delegate) { delegate_ = std::move(delegate); }
  // Reads and decodes the sound; false when it is not a sound this player plays.
  bool prepareToPlay();
  // Starts (or resumes) playing; false when it cannot be prepared or no output device answers.
  bool play();
  void pause();
  // Stops playing; the position stays where it was.
  void stop();
  bool isPlaying() const { return playing_; }
  // Seconds.
  double currentTime() const;
  void setCurrentTime(double seconds);
  double duration() const;
  // The decoded sound, once prepared.
  const std::vector<std::int16_t>& samples() const { return samples_; }
  double sampleRate() const { return sampleRate_; }
  std::uint32_t channels() const { return channels_; }
  // Why the last prepare or play failed.
  const std::optional<base::Error>& error() const { return error_; }

 private:
  AudioPlayer() = default;
  bool decode();
  void refill(AudioQueue& queue, AudioQueueBuffer* buffer);
  bool fill(AudioQueueBuffer* buffer);
  void finish();
  void interrupted(bool began);

  std::optional<std::string> path_;
  std::optional<base::Bytes> data_;
  bool prepared_ = false;
  bool decodeFailed_ = false;
  std::vector<std::int16_t> samples_;
  double sampleRate_ = 0;
  std::uint32_t channels_ = 1;
  std::size_t nextFrame_ = 0;    // frames handed to the queue
  std::size_t playedFrame_ = 0;  // frames the queue has played
  std::size_t outstanding_ = 0;  // buffers in the queue
  bool playing_ = false;
  std::shared_ptr<AudioQueue> queue_;
  std::weak_ptr<AudioPlayerDelegate> delegate_;
  std::optional<base::Error> error_;
};

}  // namespace media
