/*
 * Plays a clip with one monitor thread per playback, whose run loop hosts the output queue.
 * audioPlayerStart ends the previous playback, waits for the new thread to publish its loop, opens
 * the engine on it and then lets the monitor run. The monitor posts positions to the main loop
 * until no file is open, and releases the context at the end. Where both locks are held, mutex_ is
 * taken before loopMutex_.
 */
#include "core/AudioPlay.h"

#include <algorithm>
#include <future>

#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"

// The constructor is private, which rules out make_shared; shared ownership is needed for
// weak_from_this.
std::shared_ptr<AudioPlay> AudioPlay::create() { return std::shared_ptr<AudioPlay>(new AudioPlay); }

std::shared_ptr<AudioPlay> AudioPlay::sharedAudioPlayer() {
  static base::Singleton<std::shared_ptr<AudioPlay>> player(
      [] { return new std::shared_ptr<AudioPlay>(create()); });
  return *player;
}

AudioPlay::~AudioPlay() {
  // Without this stop, the join would last until the clip had run out.
  amrPlayStop(&audioInfo_);
  joinMonitor();
  audioInfoRelease(&audioInfo_);
}

void AudioPlay::joinMonitor() {
  if (!monitor_.joinable()) return;
  // A thread cannot join itself: std::thread::join would throw.
  if (monitor_.get_id() == std::this_thread::get_id())
    monitor_.detach();
  else
    monitor_.join();
}

void AudioPlay::postToMain(void (AudioPlay::*method)()) {
  std::weak_ptr<AudioPlay> weak = weak_from_this();
  base::RunLoop::main().post([weak, method] {
    if (auto self = weak.lock()) ((*self).*method)();
  });
}

bool AudioPlay::audioPlayerStart(const std::string& path, bool sync, bool infoaudio) {
  audioPath_ = path;
  audioPlayStop();
  // The previous playback's monitor ends before a new one starts.
  joinMonitor();
  {
    std::lock_guard lock(loopMutex_);
    if (refLoop_) base::Log::warning("** ERROR: last background thread is not stop.");
  }
  // A flag left set would make the new monitor treat a stop as the natural end of the clip.
  audioInfo_.m_Done = 0;
  // Keeps the monitor from checking for open files until amrPlayOpen has opened them; otherwise it
  // could find none and quit at once.
  std::unique_lock playback(mutex_);
  std::promise<void> published;
  auto ready = published.get_future();
  monitor_ = std::thread([this, published = std::move(published)]() mutable {
    {
      std::lock_guard lock(loopMutex_);
      refLoop_ = base::RunLoop::currentRef();
    }
    // Must come before the monitor takes mutex_, which the caller holds while it waits here.
    published.set_value();
    audioPlayMonitorBackground();
  });
  ready.wait();
  std::shared_ptr<base::RunLoop> loop;
  {
    std::lock_guard lock(loopMutex_);
    loop = refLoop_;
  }
  if (!loop) base::Log::warning("** ERROR: this background thread is not start.");
  std::string tail = infoaudio ? (base::Paths::resourcesDir() / "end.amr").string() : std::string();
  // The start's outcome comes now, or from a later attempt when the device was busy.
  auto inCall = std::make_shared<bool>(true);
  auto settled = std::make_shared<bool>(false);
  std::weak_ptr<AudioPlay> weak = weak_from_this();
  // If the first attempt fails but others are due, status is non-zero and settled still false: an
  // asynchronous start returns true, and a final refusal arrives through startFailedLater.
  std::int32_t status =
      amrPlayOpen(&audioInfo_, path, "", tail, loop, [weak, inCall, settled](media::OSStatus s) {
        *settled = true;
        if (*inCall || s == media::kNoErr) return;
        if (auto self = weak.lock()) self->startFailedLater(s);
      });
  *inCall = false;
  playback.unlock();
  // Waiting for the end cannot wait for later attempts as well: those need this loop.
  if (status != 0 && (*settled || sync)) {
    // Stored before the stop, since the delegate is called inside it and may read
    // lastStartError().
    lastStartError_ = status;
    audioPlayStop();
    return false;
  }
  lastStartError_ = 0;
  if (sync) {
    amrRunLoopFor(base::RunLoop::current(), 0.1);
    joinMonitor();
  }
  return true;
}

void AudioPlay::audioPlayMonitorBackground() {
  base::RunLoop& loop = base::RunLoop::current();
  AudioInfo& info = audioInfo_;
  std::lock_guard playback(mutex_);
  while (amrPlayFilesOpen(&info)) {
    postToMain(&AudioPlay::audioPlaySetTime);
    amrRunLoopFor(loop, 0.1, [&] { return !amrPlayFilesOpen(&info); });
  }
  if (info.m_Done) {
    // The files ran out; the position catches up with the sound still queued.
    info.m_Done = 0;
    // Each round adds 20 ms and waits about 10, so a lag of 100 ms takes five rounds. The minimum
    // keeps 1990 of 2000 from becoming 2010.
    while (info.play_time_msec_cur < info.play_time_msec) {
      info.play_time_msec_cur =
          std::min<std::uint32_t>(info.play_time_msec_cur + kAmrFrameMs, info.play_time_msec);
      postToMain(&AudioPlay::audioPlaySetTime);
      amrRunLoopFor(loop, 0.01);
    }
    amrPlayStop(&info);
    postToMain(&AudioPlay::audioplayfinished);
  }
  audioInfoRelease(&info);
  std::lock_guard lock(loopMutex_);
  refLoop_.reset();
}

// Reads the atomics when it runs on the main loop, so it reports the position of that moment, not
// of the post.
void AudioPlay::audioPlaySetTime() {
  if (auto d = delegate_.lock())
    d->playerTimechanged(static_cast<float>(audioInfo_.play_time_msec_cur.load()),
                         static_cast<float>(audioInfo_.play_time_msec.load()));
}

void AudioPlay::audioplayfinished() {
  if (auto d = delegate_.lock()) d->playerPlayfinished();
}

void AudioPlay::startFailedLater(std::int32_t status) {
  lastStartError_ = status;
  audioPlayStop();
  if (auto d = delegate_.lock()) d->playerErrorOccur(kStartErrorMessage);
}

void AudioPlay::audioPlayStop() {
  amrPlayStop(&audioInfo_);
  if (auto d = delegate_.lock()) d->playerPlayfinished();
}

// Turns false once the position reaches the length, and is false at 0 of 0.
bool AudioPlay::audioPlayIsPlaying() { return audioInfo_.play_time_msec_cur < audioInfo_.play_time_msec; }
