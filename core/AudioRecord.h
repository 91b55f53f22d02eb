#pragma once

// Records one AMR-NB voice clip at a time: owns an engine context (AudioInfo), a
// background thread whose run loop hosts the input queue, and reports time, level,
// encoding progress, the five-second notice and the end to its delegate on the
// main thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/AudioInfo.h"
#include "core/AudioPlay.h"

namespace base {
class RunLoop;
}

class AudioRecordDelegate {
 public:
  virtual ~AudioRecordDelegate() = default;
  // Milliseconds captured and the smoothed peak level (0 to 32767).
  virtual void recorderTimechanged(std::uint32_t /*timeMs*/, std::int32_t /*level*/) {}
  // After capture ended: milliseconds encoded of those recorded.
  virtual void recorderCompressProgress(std::uint32_t /*encodedMs*/, std::uint32_t /*recordedMs*/) {}
  virtual void recorderFinished() {}
  virtual void recorderInterrupt() {}
  virtual void recorderErrorOccur(const std::string& /*message*/) {}
  // Five seconds are left.
  virtual void recorderFivesecInfo() {}
};

class AudioRecord : public AudioPlayDelegate, public std::enable_shared_from_this<AudioRecord> {
 public:
  static constexpr const char* kNoMicrophoneMessage = "请插入麦克风";
  static constexpr const char* kErrorMessage = "录音错误";

  // Sets the sound session to ambient and active, and listens to its interruptions.
  static std::shared_ptr<AudioRecord> create();
  ~AudioRecord() override;
  AudioRecord(const AudioRecord&) = delete;
  AudioRecord& operator=(const AudioRecord&) = delete;

  void setDelegate(std::weak_ptr<AudioRecordDelegate> delegate) { delegate_ = std::move(delegate); }
  AudioInfo& audioInfo() { return audioInfo_; }
  const std::string& recordPath() const { return recordPath_; }

  // Creates the file and the input queue on a new background thread. A recording
  // still running is ended first.
  bool audioRecordPrepare(const std::string& path);
  // Starts capture: true when it started at once. A sound device that refuses is
  // asked again three times, 200 ms apart on the main loop's clock; after the last
  // refusal the delegate hears the error and the recording ends.
  bool audioRecordStart();
  // Prepares `path`, plays the start tone to its end, then starts capture.
  bool audioRecordStart(const std::string& path);
  void audioRecordStop();
  bool audioRecordIsRecording();
  // Play-and-record while recording, ambient otherwise.
  void enableSession(bool enable);

  // The start tone's player.
  void playerErrorOccur(const std::string& message) override;

 private:
  AudioRecord() = default;
  bool startCapture();
  bool startFailed(media::OSStatus status);
  void startBackground();
  void audioRecordProcessBackground();
  void audioRecordSetTime();
  void audioRecordFiveSec();
  void audioRecordFinished();
  void interruption(bool began);
  void onMain(void (AudioRecord::*method)());
  std::shared_ptr<AudioRecordDelegate> delegate() const { return delegate_.lock(); }

  AudioInfo audioInfo_;
  std::string recordPath_;
  std::shared_ptr<AudioPlay> audioPlayer_;
  std::shared_ptr<base::RunLoop> refLoop_;
  std::mutex mutex_;
  std::thread background_;
  std::weak_ptr<AudioRecordDelegate> delegate_;
};
