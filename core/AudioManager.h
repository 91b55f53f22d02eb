#pragma once

// The one coordinator of voice clips that screens talk to. It records in AMR-NB
// (encoding 8, through AmrManager) or with the platform recorder, plays with the
// platform player and falls back to AMR-NB when that player cannot prepare the
// clip, reports time and level to one record delegate and one play delegate on
// 0.1 s ticks, and, while a clip plays, switches between loudspeaker and receiver
// as the proximity sensor reports the phone at the user's ear. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/AmrManager.h"
#include "platform/base/ScopedObservation.h"
#include "platform/base/Timer.h"
#include "platform/base/Value.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"

class AudioManager : public AmrManagerDelegate,
                     public media::AudioPlayerDelegate,
                     public media::AudioRecorderDelegate,
                     public std::enable_shared_from_this<AudioManager> {
 public:
  static constexpr std::int32_t kEncodingAmr = 8;
  static constexpr double kTickSeconds = 0.1;
  // What playingStateWithAudio answers for a clip that does not play: the
  // smallest normal float.
  static constexpr double kNotPlaying = 1.17549435e-38;
  static constexpr const char* kPlayErrorMessage = "播放错误";

  static AudioManager& sharedInstance();
  static std::shared_ptr<AudioManager> sharedRef();
  static void purgeSharedInstance();
  AudioManager();
  ~AudioManager() override;
  AudioManager(const AudioManager&) = delete;
  AudioManager& operator=(const AudioManager&) = delete;

  void startRecordingAtPath(const std::string& path, std::int32_t encoding);
  void stopRecording();
  // `data`: the clip's bytes when it is not a file; `file` then only names it.
  void startPlaying(const std::string& file, const std::optional<base::Bytes>& data,
                    std::weak_ptr<AudioPlayDelegate> delegate);
  void startPlaying(const std::string& file, const std::optional<base::Bytes>& data,
                    std::weak_ptr<AudioPlayDelegate> delegate, std::int32_t encoding);
  void stopPlaying();
  // Whether the platform player plays.
  bool playing() const;
  // The platform player's position in seconds when it plays `file`, else kNotPlaying.
  double playingStateWithAudio(const std::string& file) const;
  void removeAudioPlayDelegate(const AudioPlayDelegate* delegate);
  // Seconds, or NaN when the platform knows no duration for the file.
  static double durarionOfAudio(const std::string& path);

  const std::string& playingFile() const { return playingFile_; }
  std::int32_t encodingType() const { return encodingType_; }
  std::shared_ptr<AudioPlayDelegate> audioPlayDelegate() const { return audioPlayDelegate_.lock(); }
  void setAudioPlayDelegate(std::weak_ptr<AudioPlayDelegate> delegate);
  std::shared_ptr<AudioRecordDelegate> audioRecordDelegate() const { return audioRecordDelegate_.lock(); }
  void setAudioRecordDelegate(std::weak_ptr<AudioRecordDelegate> delegate) {
    audioRecordDelegate_ = std::move(delegate);
  }
  bool proximityMonitoringEnabled() const { return proximityMonitoringEnabled_; }
  void setProximityMonitoringEnabled(bool enabled) { proximityMonitoringEnabled_ = enabled; }

  // AmrManagerDelegate (times in ms).
  void playerTimechanged(float positionMs, float lengthMs) override;
  void playerPlayfinished() override;
  void playerErrorOccur(const std::string& message) override;
  void recorderTimechanged(std::uint32_t timeMs, std::int32_t level) override;
  void recorderFinished() override;
  void recorderErrorOccur(const std::string& message) override;

  // The platform player and recorder.
  void audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool successfully) override;
  void audioPlayerDecodeErrorDidOccur(media::AudioPlayer& player, const base::Error& error) override;
  void audioPlayerEndInterruption(media::AudioPlayer& player) override;
  void audioRecorderDidFinishRecording(media::AudioRecorder& recorder, bool successfully) override;
  void audioRecorderEncodeErrorDidOccur(media::AudioRecorder& recorder, const base::Error& error) override;

  // The AMR level (0 to 32767) on the meter's scale of -160 to 0.
  static std::int32_t volumeOfLevel(std::int32_t level);

 private:
  void playTick();
  void playTickStart();
  void playTickStop();
  void recordTick();
  void recordTickStart();
  void recordTickStop();
  void playEnded();
  void playFailed(const std::string& message);
  void proximityChanged();

  std::int32_t encodingType_ = 0;
  std::shared_ptr<media::AudioRecorder> audioRecorder_;
  std::shared_ptr<media::AudioPlayer> audioPlayer_;
  // Nothing of the player's or the recorder's reaches the manager once it drops them.
  base::ScopedObservation recorderDelegation_;
  base::ScopedObservation playerDelegation_;
  float currentTime_ = 0;
  float duration_ = 0;
  std::int32_t volume_ = -160;
  base::Timer playTimer_;
  bool recordTicking_ = false;
  std::string playingFile_;
  std::weak_ptr<AudioPlayDelegate> audioPlayDelegate_;
  const AudioPlayDelegate* audioPlayDelegateObject_ = nullptr;
  std::weak_ptr<AudioRecordDelegate> audioRecordDelegate_;
  bool proximityMonitoringEnabled_ = false;
  base::ScopedObservation proximity_;
};
