#pragma once

// The platform's recorder of sound files: records the microphone into a WAV file
// (16-bit linear PCM at the rate and channel count of its settings) through an
// input queue on the run loop of the thread that records, with level meters.
// Compressed formats are not available here: asking for one fails at creation
// with kAudioUnsupportedFormat.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Result.h"
#include "platform/media/AudioTypes.h"

namespace media {

class AudioQueue;
class AudioRecorder;
struct AudioQueueBuffer;

struct AudioRecorderSettings {
  std::uint32_t formatID = AudioStreamDescription::kFormatLinearPCM;  // 0: not given
  double sampleRate = 44100;
  std::uint32_t channels = 2;
  std::uint32_t bitDepth = 16;
  bool bigEndian = false;
  bool isFloat = false;
  std::uint32_t encoderBitRate = 0;
  int encoderQuality = 0;
};

class AudioRecorderDelegate {
 public:
  virtual ~AudioRecorderDelegate() = default;
  virtual void audioRecorderDidFinishRecording(AudioRecorder& /*recorder*/, bool /*successfully*/) {}
  virtual void audioRecorderEncodeErrorDidOccur(AudioRecorder& /*recorder*/, const base::Error& /*error*/) {}
};

class AudioRecorder : public std::enable_shared_from_this<AudioRecorder> {
 public:
  static constexpr const char* kErrorDomain = "AudioRecorderErrorDomain";

  // An error when the settings ask for what this recorder cannot write.
  static base::Result<std::shared_ptr<AudioRecorder>> create(const std::string& path,
                                                             const AudioRecorderSettings& settings);
  ~AudioRecorder();
  AudioRecorder(const AudioRecorder&) = delete;
  AudioRecorder& operator=(const AudioRecorder&) = delete;

  void setDelegate(std::weak_ptr<AudioRecorderDelegate> delegate) { delegate_ = std::move(delegate); }
  void setMeteringEnabled(bool enabled) { metering_ = enabled; }
  // Creates the file; false when it cannot be written.
  bool prepareToRecord();
  // False when the file or the microphone is not available.
  bool record();
  // Ends the recording and the file; the delegate hears the end.
  void stop();
  bool isRecording() const { return recording_; }
  // Seconds recorded.
  double currentTime() const;
  // Levels of the last buffer, per channel, in decibels from -160 to 0.
  void updateMeters();
  float averagePower(std::uint32_t channel) const;
  float peakPower(std::uint32_t channel) const;
  const std::optional<base::Error>& error() const { return error_; }

 private:
  AudioRecorder() = default;
  void captured(AudioQueue& queue, AudioQueueBuffer* buffer);
  bool finishFile();
  void fail(OSStatus status, const std::string& message);

  std::string path_;
  AudioRecorderSettings settings_;
  std::FILE* file_ = nullptr;
  std::uint64_t dataBytes_ = 0;
  bool recording_ = false;
  bool metering_ = false;
  float average_[2] = {-160, -160}, peak_[2] = {-160, -160};
  float lastAverage_[2] = {-160, -160}, lastPeak_[2] = {-160, -160};
  std::shared_ptr<AudioQueue> queue_;
  std::weak_ptr<AudioRecorderDelegate> delegate_;
  std::optional<base::Error> error_;
};

}  // namespace media
