/*
 * Records and plays voice clips by one of two routes, AmrManager or the platform's own recorder
 * and player. Each start stores its route in encodingType_, which the ticks and stops read later
 * to address the same side. AMR callbacks only store the level, position and length, and the next
 * tick hands them on; the platform objects are asked directly at each tick. When a playback
 * finishes or fails, its ticks end before the listener hears of it. Recording and playing share
 * encodingType_ and currentTime_, the latter in ms while recording and in seconds while playing.
 */
#include "core/AudioManager.h"

#include <cmath>
#include <limits>
#include <mutex>

#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/media/AudioSession.h"
#include "platform/media/ProximitySensor.h"

namespace {

// Kept until the process ends: never destroyed at exit, after the run loops it uses.
base::SharedSlot<AudioManager>& gSharedRef() {
  static base::Singleton<base::SharedSlot<AudioManager>> shared;
  return *shared;
}

// The tag lets the pending tick be cancelled on its own; the destructor cancels without a tag and
// so drops whatever is queued for the manager.
constexpr const char* kRecordTick = "recordTick";

// What the platform recorder is asked for, by encoding.
media::AudioRecorderSettings settingsFor(std::int32_t encoding) {
  using media::fourCharCode;
  media::AudioRecorderSettings s;
  s.sampleRate = 44100;
  s.channels = 2;
  // Encoding 8 does not come here, since startRecordingAtPath sends it to AmrManager. Cases 6 and
  // 7 return with settings of their own; the others only choose a format and share the bit rate,
  // depth and quality set after the switch. A number without a case, such as 0 or 3, records as
  // ima4.
  switch (encoding) {
    case 6:
      s.formatID = static_cast<std::uint32_t>(fourCharCode("lpcm"));
      s.bitDepth = 16;
      s.bigEndian = false;
      s.isFloat = false;
      return s;
    case 7:
      s.formatID = 0;
      s.encoderQuality = 0;
      s.encoderBitRate = 16;
      return s;
    case 1:
      s.formatID = static_cast<std::uint32_t>(fourCharCode("aac "));
      break;
    case 2:
      s.formatID = static_cast<std::uint32_t>(fourCharCode("alac"));
      break;
    case 4:
      s.formatID = static_cast<std::uint32_t>(fourCharCode("ilbc"));
      break;
    case 5:
      s.formatID = static_cast<std::uint32_t>(fourCharCode("ulaw"));
      break;
    default:
      s.formatID = static_cast<std::uint32_t>(fourCharCode("ima4"));
      break;
  }
  s.encoderBitRate = 12800;
  s.bitDepth = 16;
  s.encoderQuality = 96;
  return s;
}

}  // namespace

std::shared_ptr<AudioManager> AudioManager::sharedRef() {
  return gSharedRef().get([] { return std::make_shared<AudioManager>(); });
}

// The reference outlives the temporary pointer because the shared slot owns the manager. Code that
// must last across purgeSharedInstance has to hold sharedRef() instead.
AudioManager& AudioManager::sharedInstance() { return *sharedRef(); }

void AudioManager::purgeSharedInstance() { gSharedRef().take(); }

// The handler captures `this` plainly, as no weak pointer to the object exists during
// construction. proximity_ is the last member and so the first destroyed, which ends the
// observation before the members the handler reads are gone.
AudioManager::AudioManager()
    : proximity_(base::NotificationCenter::defaultCenter().observe(
          media::ProximitySensor::kStateDidChangeNotification,
          [this](const base::Notification&) { proximityChanged(); })) {}

AudioManager::~AudioManager() {
  playTimer_.cancel();
  base::RunLoop::main().cancelCalls(this);
}

// The raw pointer is kept only as an identity and is never dereferenced. removeAudioPlayDelegate
// can thus still recognise a delegate whose weak pointer has already expired, for example one that
// is being destroyed.
void AudioManager::setAudioPlayDelegate(std::weak_ptr<AudioPlayDelegate> delegate) {
  auto strong = delegate.lock();
  audioPlayDelegateObject_ = strong.get();
  audioPlayDelegate_ = std::move(delegate);
}

// Maps 0 to 3000 linearly onto -160 to 0 and holds louder levels at 0: level 1500 gives 80 - 160 =
// -80.
std::int32_t AudioManager::volumeOfLevel(std::int32_t level) {
  if (level > 3000) return 0;
  return static_cast<std::int32_t>(static_cast<double>(level) * 160.0 / 3000.0 - 160.0);
}

// ---- Recording ----

void AudioManager::startRecordingAtPath(const std::string& path, std::int32_t encoding) {
  encodingType_ = encoding;
  if (encoding == kEncodingAmr) {
    AmrManager& amr = AmrManager::sharedInstance();
    amr.setAmrManagerDelegate(base::sharedFrom<AmrManagerDelegate>(this));
    amr.audioStopRecord();
    amr.audioRecordPrepare(path);
    amr.audioRecord();
    recordTickStart();
  } else {
    // The delegation goes first, so that nothing the old recorder reports while it is released
    // reaches the manager.
    recorderDelegation_.reset();
    audioRecorder_.reset();
    media::AudioSession::shared().setCategory(media::AudioSession::Category::Record);
    base::Error error;
    std::shared_ptr<media::AudioRecorder> recorder;
    if (auto created = media::AudioRecorder::create(path, settingsFor(encoding)))
      recorder = std::move(*created);
    else
      error = created.error();
    if (recorder) {
      recorderDelegation_ = base::delegation(recorder, base::sharedFrom<media::AudioRecorderDelegate>(this));
      recorder->setMeteringEnabled(true);
    }
    if (recorder && recorder->prepareToRecord() && recorder->record()) {
      recordTickStart();
    } else {
      // Without a recorder, the error from create stands; a recorder that was made but did not
      // start supplies its own, if it has one.
      if (recorder && recorder->error()) error = *recorder->error();
      base::Log::warning("Error: " + error.message + " [" +
                         media::statusText(static_cast<media::OSStatus>(error.code)) + "])");
    }
    audioRecorder_ = std::move(recorder);
  }
  base::Log::debug("recording");
}

void AudioManager::stopRecording() {
  base::Log::debug("stop recording");
  if (encodingType_ == kEncodingAmr)
    AmrManager::sharedInstance().audioStopRecord();
  else if (audioRecorder_ && audioRecorder_->isRecording())
    audioRecorder_->stop();
  recordTickStop();
}

void AudioManager::recordTickStart() {
  currentTime_ = 0;
  recordTicking_ = true;
  // Two starts in a row must leave one chain of ticks: a second chain would count the AMR time
  // twice as fast.
  base::RunLoop::main().cancelCalls(this, kRecordTick);
  std::weak_ptr<AudioManager> weak = weak_from_this();
  // Default mode only: the meter may pause while the user drags a list.
  base::RunLoop::main().callLater(
      this, kTickSeconds,
      [weak] {
        if (auto self = weak.lock()) self->recordTick();
      },
      kRecordTick, base::RunLoop::CallModes::DefaultOnly);
}

void AudioManager::recordTickStop() {
  currentTime_ = 0;
  recordTicking_ = false;
  base::RunLoop::main().cancelCalls(this, kRecordTick);
}

void AudioManager::recordTick() {
  if (!recordTicking_) return;
  std::weak_ptr<AudioManager> weak = weak_from_this();
  // The next tick is queued before the delegate is called, so a delegate that stops the recording
  // from its callback cancels this call too. Queued afterwards, it would still be pending after
  // the stop.
  base::RunLoop::main().callLater(
      this, kTickSeconds,
      [weak] {
        if (auto self = weak.lock()) self->recordTick();
      },
      kRecordTick, base::RunLoop::CallModes::DefaultOnly);
  auto delegate = audioRecordDelegate();
  // The 100 ms added per tick mirror kTickSeconds, so the two must change together: 12 ticks
  // report 1200 ms. Late ticks make the count lag behind the real time.
  if (encodingType_ == kEncodingAmr) {
    // Time counted by the ticks, not by the engine.
    currentTime_ += 100;
    if (delegate) delegate->recorderTimechanged(static_cast<std::uint32_t>(currentTime_), volume_);
  } else if (audioRecorder_) {
    audioRecorder_->updateMeters();
    // The mean of both channels, which settingsFor always asks for: -30 and -50 give -40.
    float level = (audioRecorder_->averagePower(0) + audioRecorder_->averagePower(1)) / 2;
    if (delegate)
      delegate->recorderTimechanged(static_cast<std::uint32_t>(audioRecorder_->currentTime() * 1000),
                                    static_cast<std::int32_t>(level));
  }
}

// Only stores the converted level; recordTick reports it along with its own time, which is why the
// engine's time is ignored.
void AudioManager::recorderTimechanged(std::uint32_t /*timeMs*/, std::int32_t level) {
  volume_ = volumeOfLevel(level);
}

void AudioManager::recorderFinished() {
  if (auto d = audioRecordDelegate()) d->recorderFinished();
}

void AudioManager::recorderErrorOccur(const std::string& message) {
  if (auto d = audioRecordDelegate()) d->recorderErrorOccur(message);
}

void AudioManager::audioRecorderDidFinishRecording(media::AudioRecorder&, bool) {
  recordTickStop();
  if (auto d = audioRecordDelegate()) d->recorderFinished();
}

void AudioManager::audioRecorderEncodeErrorDidOccur(media::AudioRecorder&, const base::Error& error) {
  recordTickStop();
  if (auto d = audioRecordDelegate()) d->recorderErrorOccur(error.message);
}

// ---- Playing ----

void AudioManager::startPlaying(const std::string& file, const std::optional<base::Bytes>& data,
                                std::weak_ptr<AudioPlayDelegate> delegate) {
  // With encoding 0 the platform player is tried first and AMR-NB is the fallback.
  startPlaying(file, data, std::move(delegate), 0);
}

void AudioManager::startPlaying(const std::string& file, const std::optional<base::Bytes>& data,
                                std::weak_ptr<AudioPlayDelegate> delegate, std::int32_t encoding) {
  encodingType_ = encoding;
  // Runs before the delegate is replaced, so that the previous listener, not the new one, hears
  // that its clip has ended.
  stopPlaying();
  setAudioPlayDelegate(std::move(delegate));
  if (file != playingFile_ || !audioPlayer_) {
    auto& session = media::AudioSession::shared();
    session.setCategory(media::AudioSession::Category::MediaPlayback);
    session.overrideOutputToSpeaker(true);
    session.setActive(true);
    if (audioPlayer_) {
      playerDelegation_.reset();
      audioPlayer_->stop();
    }
    audioPlayer_ = data ? media::AudioPlayer::withData(*data) : media::AudioPlayer::withContentsOfFile(file);
    playerDelegation_ = base::delegation(audioPlayer_, base::sharedFrom<media::AudioPlayerDelegate>(this));
    playingFile_ = file;
  }
  bool started;
  // AMR skips prepareToPlay altogether. For other encodings a failed prepare leads to the branch
  // below, which rewrites encodingType_ so that later ticks and stopPlaying address the AMR
  // engine.
  if (encodingType_ != kEncodingAmr && audioPlayer_->prepareToPlay()) {
    audioPlayer_->setCurrentTime(0);
    started = audioPlayer_->play();
  } else {
    // Not a sound of the platform player: the clip is AMR-NB.
    encodingType_ = kEncodingAmr;
    AmrManager& amr = AmrManager::sharedInstance();
    amr.setAmrManagerDelegate(base::sharedFrom<AmrManagerDelegate>(this));
    started = amr.audioPlay(playingFile_);
  }
  if (!started) {
    // The delegate hears why rather than waiting for a clip that never plays.
    base::Log::warning("voice: cannot play " + playingFile_);
    playFailed(kPlayErrorMessage);
    return;
  }
  playTickStart();
  media::ProximitySensor::shared().setMonitoringEnabled(true);
}

void AudioManager::stopPlaying() {
  if (encodingType_ == kEncodingAmr) AmrManager::sharedInstance().audioStopPlay();
  if (audioPlayer_) audioPlayer_->stop();
  playTickStop();
  media::ProximitySensor::shared().setMonitoringEnabled(false);
  // The delegate hears this on every call, even when nothing was playing, and while playingFile()
  // still names the clip.
  if (auto d = audioPlayDelegate()) d->playerPlayfinished();
  playingFile_.clear();
}

bool AudioManager::playing() const { return audioPlayer_ && audioPlayer_->isPlaying(); }

// A clip at its very start answers 0, which differs from the tiny kNotPlaying, so compare with
// that constant rather than with zero.
double AudioManager::playingStateWithAudio(const std::string& file) const {
  if (file == playingFile_ && playing()) return audioPlayer_->currentTime();
  return kNotPlaying;
}

void AudioManager::removeAudioPlayDelegate(const AudioPlayDelegate* delegate) {
  if (delegate && delegate == audioPlayDelegateObject_) {
    audioPlayDelegate_.reset();
    audioPlayDelegateObject_ = nullptr;
  }
}

double AudioManager::durarionOfAudio(const std::string& path) {
  // A throwaway player reads the duration, leaving the current playback alone. NaN is unequal even
  // to itself, so callers need std::isnan to detect it.
  auto player = media::AudioPlayer::withContentsOfFile(path);
  return player->prepareToPlay() ? player->duration() : std::numeric_limits<double>::quiet_NaN();
}

void AudioManager::playTickStart() {
  // A timer left from an earlier start is cancelled, so that one timer at most reports progress.
  playTimer_.cancel();
  std::weak_ptr<AudioManager> weak = weak_from_this();
  playTimer_ = base::RunLoop::main().addTimer(
      kTickSeconds,
      [weak] {
        if (auto self = weak.lock()) self->playTick();
      },
      true);
}

void AudioManager::playTickStop() { playTimer_.cancel(); }

// Without a delegate the tick does nothing but the timer goes on, so a delegate set later still
// gets progress.
void AudioManager::playTick() {
  auto d = audioPlayDelegate();
  if (!d) return;
  if (encodingType_ == kEncodingAmr)
    d->playerTimechanged(currentTime_, duration_);
  else if (audioPlayer_)
    d->playerTimechanged(static_cast<float>(audioPlayer_->currentTime()),
                         static_cast<float>(audioPlayer_->duration()));
}

// Unlike stopPlaying, this keeps the player and playingFile_ and tells nobody; callers notify the
// delegate themselves.
void AudioManager::playEnded() {
  playTickStop();
  media::ProximitySensor::shared().setMonitoringEnabled(false);
}

// The clean-up comes before the callback because the delegate may start another clip from it; done
// afterwards, it would cancel the new clip's timer and proximity monitoring.
void AudioManager::playFailed(const std::string& message) {
  playEnded();
  if (auto d = audioPlayDelegate()) d->playerErrorOccur(message);
}

// The engine reports ms while the play delegate gets seconds, so 2500 becomes 2.5. playTick passes
// the stored pair on.
void AudioManager::playerTimechanged(float positionMs, float lengthMs) {
  currentTime_ = positionMs / 1000;
  duration_ = lengthMs / 1000;
}

void AudioManager::playerPlayfinished() {
  playEnded();
  if (auto d = audioPlayDelegate()) d->playerPlayfinished();
}

void AudioManager::playerErrorOccur(const std::string& message) { playFailed(message); }

void AudioManager::audioPlayerDidFinishPlaying(media::AudioPlayer&, bool) { playerPlayfinished(); }

// The end of an interruption counts as the end of the clip; playback is not resumed.
void AudioManager::audioPlayerEndInterruption(media::AudioPlayer&) { playerPlayfinished(); }

void AudioManager::audioPlayerDecodeErrorDidOccur(media::AudioPlayer&, const base::Error& error) {
  // Proximity monitoring stays as it was.
  playTickStop();
  if (auto d = audioPlayDelegate()) d->playerErrorOccur(error.message);
}

void AudioManager::proximityChanged() {
  // This flag governs only the switching of the session category. The sensor itself is turned on
  // and off by playback, whatever the flag says.
  if (!proximityMonitoringEnabled_) return;
  bool close = media::ProximitySensor::shared().state();
  media::AudioSession::shared().setCategory(close ? media::AudioSession::Category::PlayAndRecord
                                                  : media::AudioSession::Category::MediaPlayback);
}
