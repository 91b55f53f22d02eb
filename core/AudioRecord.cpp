/*
 * Carries one voice recording from preparation to its final report. Preparing starts a background
 * thread, waits until that thread has published its run loop, and hands the loop to the engine;
 * starting switches the sound session and sets the time cap. The background thread then watches
 * the flags in the shared AudioInfo, waits for encoding to end, joins the engine's thread and
 * releases the context. Reports from that thread are posted to the main loop, so the delegate is
 * not called on it. Preparation has to come before the start, since the path and the loop are set
 * there.
 */
#include "core/AudioRecord.h"

#include <cstdio>
#include <future>

#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/media/AudioSession.h"

namespace {

// The five-second notice comes when this much is left.
constexpr std::uint32_t kNoticeBeforeCapMs = 5000;
// Encoding progress is worth telling while this many frames still wait.
constexpr std::int32_t kProgressFrames = 50;
// Recordings of two seconds or less report no encoding progress.
constexpr std::uint32_t kProgressMinimumMs = 2000;

}  // namespace

std::shared_ptr<AudioRecord> AudioRecord::create() {
  // The constructor is private, so std::make_shared could not reach it.
  std::shared_ptr<AudioRecord> recorder(new AudioRecord);
  recorder->audioPlayer_ = AudioPlay::create();
  recorder->audioPlayer_->setDelegate(recorder);
  auto& session = media::AudioSession::shared();
  session.setCategory(media::AudioSession::Category::Ambient);
  session.setActive(true);
  // Weak, so that the listener held by the session does not keep the recorder alive.
  std::weak_ptr<AudioRecord> weak = recorder;
  session.addInterruptionListener(recorder.get(), [weak](bool began) {
    if (auto self = weak.lock()) self->interruption(began);
  });
  return recorder;
}

// The background thread is joined before the engine's thread is looked at, because it normally
// joins that one itself; the block below covers an engine thread it left running. The context is
// released last, when neither thread can still use it.
AudioRecord::~AudioRecord() {
  media::AudioSession::shared().removeInterruptionListener(this);
  amrRecordStop(&audioInfo_);
  if (background_.joinable()) background_.join();
  if (audioInfo_.thread.joinable()) {
    // The flag is set before the mutex is briefly taken and the notify sent: a thread that tests
    // the flag under this mutex is then either already waiting or will see the new value, so the
    // wake-up cannot fall between its test and its wait.
    audioInfo_.m_Done = 1;
    { std::lock_guard lock(audioInfo_.mutex); }
    audioInfo_.ringChanged.notify_all();
    audioInfo_.thread.join();
  }
  audioInfoRelease(&audioInfo_);
}

// While the destructor joins the background thread the weak reference has already expired, so
// anything posted then lapses without touching the recorder.
void AudioRecord::onMain(void (AudioRecord::*method)()) {
  std::weak_ptr<AudioRecord> weak = weak_from_this();
  base::RunLoop::main().post([weak, method] {
    if (auto self = weak.lock()) ((*self).*method)();
  });
}

void AudioRecord::startBackground() {
  // The promise holds the caller until refLoop_ is set; without the wait audioRecordPrepare could
  // read it too early.
  std::promise<void> published;
  auto ready = published.get_future();
  background_ = std::thread([this, published = std::move(published)]() mutable {
    {
      std::lock_guard lock(mutex_);
      refLoop_ = base::RunLoop::currentRef();
    }
    published.set_value();
    audioRecordProcessBackground();
  });
  ready.wait();
}

bool AudioRecord::audioRecordPrepare(const std::string& path) {
  // One recording at a time: an earlier one ends (and reports its end) first.
  if (background_.joinable()) {
    amrRecordStop(&audioInfo_);
    background_.join();
  }
  recordPath_ = path;
  // Both flags are cleared before the new thread starts. A leftover m_Done would make its loops
  // end at once.
  audioInfo_.m_Done = 0;
  audioInfo_.m_started = 0;
  startBackground();
  std::shared_ptr<base::RunLoop> loop;
  {
    // The background thread resets refLoop_ under the same mutex when it ends, hence the locked
    // copy.
    std::lock_guard lock(mutex_);
    loop = refLoop_;
  }
  amrRecordPrepare(&audioInfo_, path, loop);
  return true;
}

bool AudioRecord::startCapture() {
  enableSession(true);
  audioInfo_.record_time_msec = kAmrRecordCapMs;
  audioInfo_.record_time_msec_cur = 0;
  // A refused start is tried again on the clock; the last refusal is reported.
  auto inCall = std::make_shared<bool>(true);
  // The flag is shared because the callback can outlive this call. An outcome that arrives during
  // the call is left to the return value; only a later refusal goes to startFailed.
  std::weak_ptr<AudioRecord> weak = weak_from_this();
  media::OSStatus status =
      amrRecordStart(&audioInfo_, recordPath_, kAmrRecordMode, [weak, inCall](media::OSStatus outcome) {
        if (*inCall || outcome == media::kNoErr) return;
        if (auto self = weak.lock()) self->startFailed(outcome);
      });
  *inCall = false;
  return status == media::kNoErr;
}

bool AudioRecord::audioRecordStart() { return startCapture(); }

bool AudioRecord::audioRecordStart(const std::string& path) {
  if (audioRecordIsRecording()) {
    audioRecordFinished();
    return false;
  }
  audioRecordPrepare(path);
  audioPlayer_->audioPlayerStart((base::Paths::resourcesDir() / "start.amr").string(), true, false);
  return startCapture();
}

bool AudioRecord::startFailed(media::OSStatus status) {
  if (auto d = delegate())
    d->recorderErrorOccur(status == media::kAudioNoHardware ? kNoMicrophoneMessage : kErrorMessage);
  std::remove(recordPath_.c_str());
  audioRecordStop();
  return false;
}

void AudioRecord::audioRecordStop() { amrRecordStop(&audioInfo_); }

// Encoding counts as recording too: with the cap reached and 12 frames still waiting this stays
// true until they are gone. Without a buffer it is false.
bool AudioRecord::audioRecordIsRecording() {
  std::lock_guard lock(audioInfo_.mutex);
  return audioInfo_.tAudioBuf.buf &&
         (audioInfo_.record_time_msec_cur < audioInfo_.record_time_msec || audioInfo_.tAudioBuf.n > 0);
}

void AudioRecord::enableSession(bool enable) {
  auto& session = media::AudioSession::shared();
  session.setActive(false);
  session.setCategory(enable ? media::AudioSession::Category::PlayAndRecord
                             : media::AudioSession::Category::Ambient);
  session.setActive(true);
}

void AudioRecord::audioRecordProcessBackground() {
  base::RunLoop& loop = base::RunLoop::current();
  AudioInfo& info = audioInfo_;
  // Also leaves on m_Done, so a recording that was prepared but never started can still end.
  while (!info.m_started && !info.m_Done)
    amrRunLoopFor(loop, 0.1, [&] { return info.m_started || info.m_Done; });

  bool noticeSent = false;
  for (;;) {
    amrRunLoopFor(loop, 0.1, [&] { return info.m_Done != 0; });
    onMain(&AudioRecord::audioRecordSetTime);
    // Compares with the fixed cap, not with record_time_msec, which an interruption lowers;
    // cutting a short recording off therefore does not set off the notice.
    if (!noticeSent && info.record_time_msec_cur + kNoticeBeforeCapMs >= kAmrRecordCapMs) {
      noticeSent = true;
      onMain(&AudioRecord::audioRecordFiveSec);
    }
    // Tested after the reports, so the last pass still posts the final time.
    if (info.m_Done) break;
  }
  enableSession(false);

  while (!info.m_compressDone) {
    amrRunLoopFor(loop, 1.0, [&] { return info.m_compressDone != 0; });
    std::int32_t waiting;
    {
      std::lock_guard lock(info.mutex);
      waiting = info.tAudioBuf.n;
    }
    if (waiting > kProgressFrames) onMain(&AudioRecord::audioRecordSetTime);
  }
  // The engine's thread must be over before the context it works on is released.
  if (info.thread.joinable()) info.thread.join();
  // Read before the release, and posted ahead of the finish below.
  bool failedWrite = info.writeError != 0;
  audioInfoRelease(&info);
  if (failedWrite) {
    std::weak_ptr<AudioRecord> weak = weak_from_this();
    base::RunLoop::main().post([weak] {
      if (auto self = weak.lock())
        if (auto d = self->delegate()) d->recorderErrorOccur(kErrorMessage);
    });
  }
  onMain(&AudioRecord::audioRecordFinished);
  std::lock_guard lock(mutex_);
  refLoop_.reset();
}

// Reports time and level while capture is below the cap, then encoding progress. With 20 ms
// frames, a cap of 10000 and 100 frames waiting, it tells 8000 of 10000.
void AudioRecord::audioRecordSetTime() {
  auto d = delegate();
  if (!d) return;
  std::uint32_t cap = audioInfo_.record_time_msec;
  std::uint32_t captured = audioInfo_.record_time_msec_cur;
  std::int32_t waiting;
  {
    std::lock_guard lock(audioInfo_.mutex);
    waiting = audioInfo_.tAudioBuf.n;
  }
  if (captured < cap)
    d->recorderTimechanged(captured, static_cast<std::int32_t>(audioInfo_.curRecordPower.load()));
  else if (waiting > kProgressFrames && cap > kProgressMinimumMs)
    d->recorderCompressProgress(cap - kAmrFrameMs * static_cast<std::uint32_t>(waiting), cap);
}

void AudioRecord::audioRecordFiveSec() {
  if (auto d = delegate()) d->recorderFivesecInfo();
}

void AudioRecord::audioRecordFinished() {
  enableSession(false);
  if (auto d = delegate()) d->recorderFinished();
}

void AudioRecord::interruption(bool began) {
  if (!began) return;
  // Lowering the cap to what was captured ends the capture phase: audioRecordSetTime stops
  // reporting time and audioRecordIsRecording depends on the waiting frames alone.
  audioInfo_.record_time_msec = audioInfo_.record_time_msec_cur.load();
  {
    std::lock_guard lock(audioInfo_.queueMutex);
    if (audioInfo_.mQueue) audioInfo_.mQueue->stop(false);
  }
  if (auto d = delegate()) d->recorderInterrupt();
}

void AudioRecord::playerErrorOccur(const std::string& message) {
  if (auto d = delegate()) d->recorderErrorOccur(message);
}
