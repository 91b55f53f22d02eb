#pragma once

// The shared front of AMR-NB voice clips: one recorder and one player, made on
// first use, whose callbacks it hands on to its delegate. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "core/AudioPlay.h"
#include "core/AudioRecord.h"
#include "platform/base/ScopedObservation.h"

class AmrManagerDelegate {
 public:
  virtual ~AmrManagerDelegate() = default;
  virtual void playerPlayfinished() = 0;
  virtual void playerErrorOccur(const std::string& message) = 0;
  virtual void recorderFinished() = 0;
  virtual void recorderErrorOccur(const std::string& message) = 0;
  virtual void playerTimechanged(float /*positionMs*/, float /*lengthMs*/) {}
  virtual void recorderFivesecInfo() {}
  virtual void recorderTimechanged(std::uint32_t /*timeMs*/, std::int32_t /*level*/) {}
  virtual void recorderCompressProgress(std::uint32_t /*encodedMs*/, std::uint32_t /*recordedMs*/) {}
  virtual void recorderInterrupt() {}
};

class AmrManager : public AudioPlayDelegate,
                   public AudioRecordDelegate,
                   public std::enable_shared_from_this<AmrManager> {
 public:
  static AmrManager& sharedInstance();
  static std::shared_ptr<AmrManager> sharedRef();
  // Ends the shared instance; the next use makes a new one.
  static void purgeSharedInstance();
  AmrManager() = default;
  ~AmrManager() override;

  void setAmrManagerDelegate(std::weak_ptr<AmrManagerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<AmrManagerDelegate> amrManagerDelegate() const { return delegate_.lock(); }
  std::shared_ptr<AudioRecord> shareAudioRecorder();
  std::shared_ptr<AudioPlay> shareAudioPlayer();

  // Stops the player, then prepares a recording into `path` (nothing for an empty path).
  void audioRecordPrepare(const std::string& path);
  // Starts the prepared recording.
  void audioRecord();
  // Stops the player, then records into `path` after the start tone.
  void audioRecord(const std::string& path);
  void audioStopRecord();
  // Stops the player, then plays `path`; false when it could not start.
  bool audioPlay(const std::string& path);
  void audioStopPlay();

  // AudioPlayDelegate and AudioRecordDelegate: handed on.
  void playerTimechanged(float position, float length) override;
  void playerPlayfinished() override;
  void playerErrorOccur(const std::string& message) override;
  void recorderTimechanged(std::uint32_t timeMs, std::int32_t level) override;
  void recorderCompressProgress(std::uint32_t encodedMs, std::uint32_t recordedMs) override;
  void recorderFinished() override;
  void recorderInterrupt() override;
  void recorderErrorOccur(const std::string& message) override;
  void recorderFivesecInfo() override;

 private:
  std::shared_ptr<AudioRecord> audioRecorder_;
  std::shared_ptr<AudioPlay> audioPlayer_;
  // Nothing of theirs reaches a delegate once the manager is gone.
  base::ScopedObservation playerDelegation_;
  base::ScopedObservation recorderDelegation_;
  std::weak_ptr<AmrManagerDelegate> delegate_;
};
