#pragma once

// Plays one AMR-NB file at a time (with an optional lead-in and tail): owns an
// engine context (AudioInfo) and a monitor thread whose run loop hosts the output
// queue, and reports the position and the end to its delegate on the main thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/AudioInfo.h"

namespace base {
class RunLoop;
}

class AudioPlayDelegate {
 public:
  virtual ~AudioPlayDelegate() = default;
  // Position and length in ms (AudioManager reports seconds to its own delegate).
  virtual void playerTimechanged(float /*position*/, float /*length*/) {}
  virtual void playerPlayfinished() {}
  virtual void playerErrorOccur(const std::string& /*message*/) {}
};

class AudioPlay : public std::enable_shared_from_this<AudioPlay> {
 public:
  // What the delegate hears when the device refused every attempt to start.
  static constexpr const char* kStartErrorMessage = "播放错误";

  static std::shared_ptr<AudioPlay> create();
  // One process-wide player.
  static std::shared_ptr<AudioPlay> sharedAudioPlayer();
  ~AudioPlay();
  AudioPlay(const AudioPlay&) = delete;
  AudioPlay& operator=(const AudioPlay&) = delete;

  void setDelegate(std::weak_ptr<AudioPlayDelegate> delegate) { delegate_ = std::move(delegate); }
  AudioInfo& audioInfo() { return audioInfo_; }
  const std::string& audioPath() const { return audioPath_; }

  // Stops what plays, then plays `path` (with the "end" tone after it when
  // `infoaudio`); with `sync` waits for the end. False when it cannot play: the
  // delegate has then heard playerPlayfinished, and lastStartError() says why.
  // A sound device that refuses the first start is tried again on the clock; when
  // it refuses every time, the delegate hears playerPlayfinished and then
  // playerErrorOccur.
  bool audioPlayerStart(const std::string& path, bool sync, bool infoaudio);
  // Stops at once; the delegate hears playerPlayfinished on this thread.
  void audioPlayStop();
  bool audioPlayIsPlaying();
  // The engine's code of the last start that failed: -2 no path, -3 no AMR file,
  // else the sound device's status; 0 after a start that played.
  std::int32_t lastStartError() const { return lastStartError_; }

 private:
  AudioPlay() = default;
  void audioPlayMonitorBackground();
  void audioPlaySetTime();
  void audioplayfinished();
  void startFailedLater(std::int32_t status);
  void postToMain(void (AudioPlay::*method)());
  void joinMonitor();

  AudioInfo audioInfo_;
  std::string audioPath_;
  std::mutex mutex_;  // held by the monitor thread for a whole playback
  std::mutex loopMutex_;
  std::shared_ptr<base::RunLoop> refLoop_;
  std::thread monitor_;
  std::int32_t lastStartError_ = 0;
  std::weak_ptr<AudioPlayDelegate> delegate_;
};
