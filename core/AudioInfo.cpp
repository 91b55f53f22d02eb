/*
 * Records PCM into AMR files and plays AMR files back through audio queues, with AudioInfo as the
 * state shared by callbacks, encoder thread and caller. For a recording, amrRecordPrepare opens
 * the file and starts the encoder, amrRecordStart starts the queue, and the input callback pushes
 * frames into a ring that amrEncodeThread drains to the file. For playing, amrPlayOpen opens the
 * files and the output callback decodes them in turn. Nested calls take queueMutex again, so it
 * must be recursive; where both locks are needed it comes before mutex, which guards the ring.
 */
#include "core/AudioInfo.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"

namespace {

// Payload bytes after the header byte, by frame type. A 0 means that the header stands alone; the
// largest entry, 31, makes a frame of 32 bytes with its header.
constexpr int kPayloadBytes[16] = {12, 13, 15, 17, 19, 20, 26, 31, 5, 6, 5, 5, 0, 0, 0, 0};
// Four attempts with three pauses of 0.2 s between them: a start that keeps failing is given up
// after about 0.6 s.
constexpr int kStartAttempts = 4;
constexpr double kStartPauseSeconds = 0.2;

[[gnu::format(printf, 2, 3)]] void logf(base::Log::Level level, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::string line(text);
  while (!line.empty() && line.back() == '\n') line.pop_back();
  base::Log::write(level, line);
}

void closeFile(std::FILE*& file) {
  if (!file) return;
  std::fclose(file);
  file = nullptr;
}

// Opens an AMR file past its magic; nothing when it cannot be opened or is no AMR file.
std::FILE* openPastMagic(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return nullptr;
  char magic[kAmrMagicBytes];
  if (std::fread(magic, 1, sizeof magic, file) != sizeof magic ||
      std::memcmp(magic, kAmrMagic, sizeof magic)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

struct StartRetries {
  std::weak_ptr<const void> owner;
  std::function<media::OSStatus()> attempt;
  std::function<void(media::OSStatus)> done;
};

// The first attempt runs within the caller's call, later ones from timers of the main loop. An
// error returned here may therefore still turn into a start; done gets the final status, unless
// the owner goes during a pause.
media::OSStatus runStartAttempt(const std::shared_ptr<StartRetries>& retries, int number) {
  media::OSStatus status = retries->attempt();
  if (status == media::kNoErr || number == kStartAttempts) {
    if (retries->done) retries->done(status);
    return status;
  }
  base::RunLoop::main().addTimer(kStartPauseSeconds, [retries, number] {
    if (!retries->owner.expired()) runStartAttempt(retries, number + 1);
  });
  return status;
}

void checkRing(const AudioRing& ring) {
  if (ring.iCur >= ring.iTotal)
    logf(base::Log::Level::Warning, "****************** place1: cur=%d n=%d total=%d \n", ring.iCur, ring.n,
         ring.iTotal);
  if (ring.iTotal != kAmrRingFrames)
    logf(base::Log::Level::Warning, "****************** place2: cur=%d n=%d total=%d \n", ring.iCur, ring.n,
         ring.iTotal);
  if (ring.n > ring.iTotal)
    logf(base::Log::Level::Warning, "****************** place3 cur=%d n=%d total=%d \n", ring.iCur, ring.n,
         ring.iTotal);
}

}  // namespace

// The mask keeps the index inside the table, since header >> 3 can reach 31. A header of 0x3C
// gives type 7 and 31 bytes; 0xBC gives 23, masked to 7 as well.
int amrPayloadBytes(int frameType) { return kPayloadBytes[frameType & 15]; }

media::OSStatus amrStartWithRetries(std::weak_ptr<const void> owner, std::function<media::OSStatus()> attempt,
                                    std::function<void(media::OSStatus)> done) {
  auto retries =
      std::make_shared<StartRetries>(StartRetries{std::move(owner), std::move(attempt), std::move(done)});
  return runStartAttempt(retries, 1);
}

void audioInfoWake(AudioInfo* info) {
  if (!info) return;
  // The empty task ends a wait in runOnce, so that amrRunLoopFor tests its condition again at
  // once.
  if (auto loop = info->loop.lock()) loop->post([] {});
}

// Returns the payload size, 0 for a header without payload, or -1 at the end of the file or in a
// frame cut short. frame needs room for 32 bytes, header included.
int amrReadFrame(std::FILE* file, std::uint8_t* frame) {
  int header = std::fgetc(file);
  if (header == EOF) return -1;
  frame[0] = static_cast<std::uint8_t>(header);
  int size = amrPayloadBytes(header >> 3);
  if (size == 0) return 0;
  if (std::fread(frame + 1, 1, static_cast<std::size_t>(size), file) != static_cast<std::size_t>(size))
    return -1;
  return size;
}

std::int32_t amrTimeMsOfStream(std::FILE* file) {
  char magic[kAmrMagicBytes];
  if (std::fread(magic, 1, sizeof magic, file) != sizeof magic || std::memcmp(magic, kAmrMagic, sizeof magic))
    return -1;
  // Frames without payload add no time, and a file of the magic alone has length 0, not -1. The
  // 64-bit sum is capped below INT32_MAX, so the cast cannot overflow.
  std::int64_t total = 0;
  std::uint8_t frame[kAmrRecordFrameBytes];
  for (int size; (size = amrReadFrame(file, frame)) >= 0;)
    if (size > 0) total = std::min<std::int64_t>(total + kAmrFrameMs, INT32_MAX - kAmrFrameMs);
  return static_cast<std::int32_t>(total);
}

std::int32_t getAmrTimeMsLength(const std::string& path) {
  // Only read: a file's permissions are its owner's business.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    logf(base::Log::Level::Warning, "ERROR: file open error. [%s]\n", path.c_str());
    return -1;
  }
  std::int32_t length = amrTimeMsOfStream(file);
  if (length < 0) logf(base::Log::Level::Warning, "ERROR: %s is not amr-nb file.\n", path.c_str());
  std::fclose(file);
  return length;
}

// ---- Recording ----

void audioInfoResetRecorder(AudioInfo* info) {
  // An encoder of an earlier recording that never ran ends first.
  if (info->thread.joinable()) {
    // The flag is set before the notify, and the empty lock in between makes sure the encoder is
    // either waiting already or has yet to test it; otherwise the wake-up could be lost and join
    // would hang.
    info->m_Done = 1;
    { std::lock_guard lock(info->mutex); }
    info->ringChanged.notify_all();
    info->thread.join();
  }
  info->des = media::AudioStreamDescription::pcm16(8000);
  closeFile(info->fdout);
  info->record_time_msec = kAmrRecordCapMs;
  info->record_time_msec_cur = 0;
  info->curRecordPower = 0;
  info->writeError = 0;
  info->pEncode = std::make_unique<media::AmrEncoder>(false);
  {
    std::lock_guard lock(info->mutex);
    AudioRing& ring = info->tAudioBuf;
    ring.iCur = 0;
    ring.n = 0;
    ring.iTotal = kAmrRingFrames;
    info->m_Done = 0;
    if (!ring.buf) {
      ring.buf.reset(new (std::nothrow)
                         std::int16_t[static_cast<std::size_t>(kAmrRingFrames) * kAmrFrameSamples]);
      if (!ring.buf) {
        base::Log::error("********** malloc buffer for compress error. ************");
        ring.iCur = 0;
        ring.iTotal = 0;
        // Nothing will be encoded: there is nothing to wait for either.
        info->m_compressDone = 1;
        return;
      }
    }
  }
  info->m_compressDone = 0;
  info->thread = std::thread(amrEncodeThread, info);
}

std::int32_t amrRecordPrepare(AudioInfo* info, const std::string& path,
                              const std::shared_ptr<base::RunLoop>& loop) {
  if (!info) return -1;
  info->loop = loop;
  audioInfoResetRecorder(info);
  std::remove(path.c_str());
  // The encoder thread already runs, but it leaves fdout alone until a frame reaches the ring or
  // m_Done is set, so the file can still be opened here.
  info->fdout = std::fopen(path.c_str(), "w+b");
  if (!info->fdout || std::fwrite(kAmrMagic, 1, kAmrMagicBytes, info->fdout) != kAmrMagicBytes) {
    logf(base::Log::Level::Error, "%s open error\n", path.c_str());
    closeFile(info->fdout);
    info->record_time_msec = 0;
    info->record_time_msec_cur = 0;
    return -1;
  }
  // Taken only now: the reset above may join an encoder that is itself waiting for queueMutex in
  // amrRecordStop, and holding it there would deadlock.
  std::lock_guard lock(info->queueMutex);
  auto callback = [info](media::AudioQueue& queue, media::AudioQueueBuffer* buffer) {
    amrRecordInputCallback(info, queue, buffer);
  };
  media::OSStatus status = media::AudioQueue::newInput(info->des, callback, loop, &info->mQueue);
  if (status != media::kNoErr) {
    logf(base::Log::Level::Error, "ERROR: AudioQueueNewInput failed: %ld\n", static_cast<long>(status));
    return status;
  }
  // An input queue fills the buffers it is given, so they are enqueued before the start. After a
  // failure the queue stays in mQueue for a later stop or release.
  for (auto& buffer : info->mOutBuffers) {
    status = info->mQueue->allocateBuffer(kAmrRecordBufferBytes, &buffer);
    if (status == media::kNoErr) status = info->mQueue->enqueueBuffer(buffer);
    if (status != media::kNoErr) {
      logf(base::Log::Level::Error, "ERROR: AudioQueueAllocateBuffer failed: %ld\n",
           static_cast<long>(status));
      return status;
    }
  }
  return 0;
}

std::int32_t amrRecordStart(AudioInfo* info, const std::string& /*path*/, std::int32_t mode,
                            std::function<void(media::OSStatus)> done) {
  if (!info) return -1;
  info->mode = mode;
  info->m_started = 1;
  audioInfoWake(info);
  // Starts and stops raise this count, which cancels the retries of earlier starts. If this start
  // has 5 and a stop makes it 6, the next attempt returns kNoErr without touching the queue, and
  // the chain ends.
  const std::uint64_t generation = ++info->startGeneration;
  auto attempt = [info, generation] {
    // Stopped or started anew meanwhile: nothing left to start here.
    if (info->startGeneration != generation) return media::kNoErr;
    media::OSStatus status;
    {
      std::lock_guard lock(info->queueMutex);
      status = info->mQueue ? info->mQueue->start() : media::kAudioQueueDisposed;
    }
    if (status != media::kNoErr)
      logf(base::Log::Level::Warning, "RECORD: AudioQueueStart: %ld\n", static_cast<long>(status));
    return status;
  };
  auto finished = [info, generation, done = std::move(done)](media::OSStatus status) {
    if (status != media::kNoErr && info->startGeneration == generation) {
      logf(base::Log::Level::Error, "AudioQueueStart failed: %ld\n", static_cast<long>(status));
      info->record_time_msec = 0;
      info->record_time_msec_cur = 0;
    }
    if (done) done(status);
  };
  return amrStartWithRetries(info->lifetime, attempt, finished);
}

void amrRecordInputCallback(AudioInfo* info, media::AudioQueue& queue, media::AudioQueueBuffer* buffer) {
  std::lock_guard lock(info->queueMutex);
  // A late callback of a queue already replaced or disposed of fails this test, and its buffer is
  // left alone.
  if (info->mQueue.get() != &queue || info->m_Done) return;
  std::size_t samples = buffer->byteSize / 2;
  const auto* pcm = reinterpret_cast<const std::int16_t*>(buffer->data());
  std::uint32_t peak = 0;
  if (samples >= kAmrFrameSamples) {
    for (std::size_t f = 0; f + kAmrFrameSamples <= samples; f += kAmrFrameSamples) {
      // A quarter of the samples is enough for a level meter.
      for (int j = 0; j < kAmrFrameSamples; j += 4)
        peak =
            std::max<std::uint32_t>(peak, static_cast<std::uint32_t>(std::abs(static_cast<int>(pcm[f + j]))));
      amrRingPush(info, pcm + f);
    }
  }
  // The absolute value of -32768 is 32768, one more than a 16-bit sample can hold.
  peak = std::min<std::uint32_t>(peak, 32767);
  std::uint32_t previous = info->curRecordPower;
  // The level rises at once and falls by a quarter of the gap: from 1000 with a new peak of 200 it
  // goes to (3000 + 200) >> 2 = 800.
  info->curRecordPower = peak > previous ? peak : (3 * previous + peak) >> 2;
  if (info->record_time_msec > kAmrRecordCapMs) info->record_time_msec = kAmrRecordCapMs;
  // Giving the buffer back keeps the capture going. At the limit, or when a failed start has set
  // it to 0, the recording stops; amrRecordStop drops the queue, so neither queue nor buffer may
  // be used after it.
  if (info->record_time_msec_cur < info->record_time_msec)
    queue.enqueueBuffer(buffer);
  else if (!info->m_Done)
    amrRecordStop(info);
}

std::int32_t amrRingPush(AudioInfo* info, const std::int16_t* frame) {
  std::lock_guard lock(info->mutex);
  AudioRing& ring = info->tAudioBuf;
  // A full ring drops the new frame instead of making the audio callback wait. The recorded time
  // then stays as it is, so it counts stored frames only.
  if (ring.iTotal == 0 || !ring.buf || ring.n >= ring.iTotal) return -1;
  checkRing(ring);
  // With iTotal 50, iCur 48 and n 3 the frame goes to slot 51 % 50 = 1.
  std::int32_t slot = (ring.iCur + ring.n) % ring.iTotal;
  std::memcpy(ring.buf.get() + static_cast<std::size_t>(slot) * kAmrFrameSamples, frame,
              kAmrFrameSamples * sizeof(std::int16_t));
  ++ring.n;
  info->record_time_msec_cur += kAmrFrameMs;
  info->ringChanged.notify_all();
  return 0;
}

void amrEncodeThread(AudioInfo* info) {
  info->m_compressDone = 0;
  std::unique_lock lock(info->mutex);
  AudioRing& ring = info->tAudioBuf;
  for (;;) {
    // m_Done alone does not end the loop: frames still in the ring are taken out first.
    info->ringChanged.wait(lock, [&] { return ring.n > 0 || info->m_Done; });
    if (ring.n == 0) break;
    checkRing(ring);
    const std::int16_t* pcm = ring.buf.get() + static_cast<std::size_t>(ring.iCur) * kAmrFrameSamples;
    // Encoding and writing run unlocked so that the callback can go on pushing. The slot stays
    // counted in n until the lock is back, so amrRingPush cannot overwrite it.
    lock.unlock();
    if (!info->writeError) {
      std::uint8_t frame[kAmrRecordFrameBytes];
      int size = info->pEncode ? info->pEncode->encode(info->mode, pcm, frame) : -1;
      if (size <= 0 || !info->fdout ||
          std::fwrite(frame, 1, static_cast<std::size_t>(size), info->fdout) !=
              static_cast<std::size_t>(size)) {
        int error = errno ? errno : EIO;
        logf(base::Log::Level::Error, "****************** write error(ret=%d err=%d).\n", 0, error);
        // The file cannot hold the recording: end the capture and report it.
        info->writeError = error;
        // mutex must not be held here, because amrRecordStop takes queueMutex and then mutex.
        // Afterwards the loop empties the ring without encoding.
        amrRecordStop(info);
      }
    }
    lock.lock();
    ring.iCur = (ring.iCur + 1) % ring.iTotal;
    --ring.n;
  }
  lock.unlock();
  if (info->fdout) {
    // fclose writes out what stdio still buffers, so a full disk may show only here. An earlier
    // error is kept.
    if (std::fclose(info->fdout) != 0 && !info->writeError) {
      logf(base::Log::Level::Error, "****************** write error(ret=%d err=%d).\n", 0, errno);
      info->writeError = errno ? errno : EIO;
    }
    info->fdout = nullptr;
  }
  // Set last, when the file is closed and writeError is final, so whoever sees it can use both.
  info->m_compressDone = 1;
  audioInfoWake(info);
}

// Ends the capture, not the encoding: the file is complete only once m_compressDone is set. It
// cannot join the encoder, which itself calls this after a write error.
std::int32_t amrRecordStop(AudioInfo* info) {
  if (!info) return 0;
  ++info->startGeneration;
  std::lock_guard lock(info->queueMutex);
  if (info->m_Done) return info->m_Done;
  info->record_time_msec = info->record_time_msec_cur.load();
  if (info->mQueue) {
    info->mQueue->stop(false);
    info->mQueue->dispose(true);
    info->mQueue.reset();
  }
  std::fill(std::begin(info->mOutBuffers), std::end(info->mOutBuffers), nullptr);
  info->m_Done = 1;
  { std::lock_guard ringLock(info->mutex); }
  info->ringChanged.notify_all();
  audioInfoWake(info);
  return 1;
}

// ---- Playing ----

void amrCloseFiles(AudioInfo* info) {
  std::lock_guard lock(info->queueMutex);
  bool wasOpen = info->fdstart || info->fdin || info->fdend;
  closeFile(info->fdstart);
  closeFile(info->fdin);
  closeFile(info->fdend);
  if (wasOpen) audioInfoWake(info);
}

bool amrPlayFilesOpen(AudioInfo* info) {
  std::lock_guard lock(info->queueMutex);
  return info->fdin || info->fdend;
}

void audioInfoResetPlayer(AudioInfo* info) {
  info->des = media::AudioStreamDescription::pcm16(8000);
  amrCloseFiles(info);
  info->play_time_msec = 0;
  info->play_time_msec_cur = 0;
  info->pDecode = std::make_unique<media::AmrDecoder>();
}

std::int32_t amrPlayOpen(AudioInfo* info, const std::string& path, const std::string& leadPath,
                         const std::string& tailPath, const std::shared_ptr<base::RunLoop>& loop,
                         std::function<void(media::OSStatus)> done) {
  auto fail = [&done](std::int32_t code) {
    if (done) done(code);
    return code;
  };
  if (!info) return fail(-1);
  if (path.empty()) return fail(-2);
  std::lock_guard lock(info->queueMutex);
  info->loop = loop;
  audioInfoResetPlayer(info);
  std::int32_t length = getAmrTimeMsLength(path);
  if (length < 0) {
    base::Log::warning("ERROR: get time length of amr files.");
    return fail(-3);
  }
  info->play_time_msec = static_cast<std::uint32_t>(length);
  info->fdin = openPastMagic(path);
  if (!info->fdin) {
    base::Log::warning("ERROR: get time length of amr files.");
    return fail(-3);
  }
  // Lead and tail are optional. One that cannot be opened stays null, and the callback passes over
  // it.
  for (auto [name, file] : {std::pair{&tailPath, &info->fdend}, std::pair{&leadPath, &info->fdstart}}) {
    if (name->empty()) continue;
    *file = openPastMagic(*name);
    if (!*file) logf(base::Log::Level::Warning, "********* ERROR: %s open error.\n", name->c_str());
  }
  media::OSStatus status = media::kNoErr;
  if (!info->mQueue) {
    auto callback = [info](media::AudioQueue& queue, media::AudioQueueBuffer* buffer) {
      amrPlayOutputCallback(info, queue, buffer);
    };
    status = media::AudioQueue::newOutput(info->des, callback, loop, &info->mQueue);
    if (status != media::kNoErr) {
      logf(base::Log::Level::Error, "ERROR: AudioQueueNew failed: %ld\n", static_cast<long>(status));
      return fail(status);
    }
  }
  // Each buffer is filled by calling the callback directly, before the start. Files, decoder and
  // mQueue must be in place by then, as the callback tests or reads them.
  for (auto& buffer : info->mInBuffers) {
    status = info->mQueue->allocateBuffer(kAmrPlayBufferBytes, &buffer);
    if (status != media::kNoErr) {
      logf(base::Log::Level::Error, "ERROR: AudioQueueAllocateBuffer failed: %ld\n",
           static_cast<long>(status));
      return fail(status);
    }
    amrPlayOutputCallback(info, *info->mQueue, buffer);
  }
  // The filling above has already counted frames, so the position goes back to 0. A clip of 3000
  // ms with 600 ms filled ahead reaches 2400 at its end, and the tail's frames can bring it on to
  // 3000.
  info->play_time_msec_cur = 0;
  status = info->mQueue->setVolume(1.0f);
  if (status != media::kNoErr)
    logf(base::Log::Level::Warning, "ERROR: set queue volume failed: %ld\n", static_cast<long>(status));
  const std::uint64_t generation = ++info->startGeneration;
  auto attempt = [info, generation] {
    // Stopped or started anew meanwhile: nothing left to start here.
    if (info->startGeneration != generation) return media::kNoErr;
    std::lock_guard lock(info->queueMutex);
    return info->mQueue ? info->mQueue->start() : media::kAudioQueueDisposed;
  };
  auto finished = [info, generation, done = std::move(done)](media::OSStatus status) {
    if (status != media::kNoErr && info->startGeneration == generation)
      logf(base::Log::Level::Error, "AudioQueueStart failed: %ld\n", static_cast<long>(status));
    if (done) done(status);
  };
  return amrStartWithRetries(info->lifetime, attempt, finished);
}

// Fills a buffer frame by frame from the lead, then the main file, then the tail, closing each at
// its end. In each round a size above 0 takes the frame to the decoder, and anything else passes
// on to the next file.
void amrPlayOutputCallback(AudioInfo* info, media::AudioQueue& queue, media::AudioQueueBuffer* buffer) {
  std::lock_guard lock(info->queueMutex);
  if (info->mQueue.get() != &queue || !info->pDecode) return;
  auto* out = reinterpret_cast<std::int16_t*>(buffer->data());
  std::uint8_t frame[kAmrRecordFrameBytes];
  int slots = 0;
  while (slots < kAmrPlayBufferFrames) {
    int size = -1;
    while (info->fdstart && (size = amrReadFrame(info->fdstart, frame)) <= 0)
      if (size < 0) closeFile(info->fdstart);
    if (size <= 0) {
      while (info->fdin && (size = amrReadFrame(info->fdin, frame)) == 0) {
      }
      if (info->fdin && size > 0) {
        info->play_time_msec_cur += kAmrFrameMs;
      } else {
        if (info->fdin) {
          closeFile(info->fdin);
          audioInfoWake(info);
        }
        while (info->fdend && (size = amrReadFrame(info->fdend, frame)) == 0) {
        }
        if (info->fdend && size > 0) {
          if (info->play_time_msec_cur < info->play_time_msec) info->play_time_msec_cur += kAmrFrameMs;
        } else {
          closeFile(info->fdend);
          // Every file is read: play what this buffer holds and end.
          info->m_Done = 1;
          if (slots > 0) {
            // Three frames of 160 samples would make 3 * 160 * 2 = 960 bytes.
            buffer->byteSize = static_cast<std::uint32_t>(slots * kAmrFrameSamples * 2);
            queue.enqueueBuffer(buffer);
          } else {
            amrCloseFiles(info);
          }
          audioInfoWake(info);
          return;
        }
      }
    }
    info->pDecode->decode(frame, static_cast<std::size_t>(1 + size), out + slots * kAmrFrameSamples);
    ++slots;
  }
  // The loop ended with kAmrPlayBufferFrames frames, so this constant must equal the size of that
  // many frames of 16-bit samples.
  buffer->byteSize = kAmrPlayBufferBytes;
  queue.enqueueBuffer(buffer);
}

// Raising the generation cancels a start still being retried. Once mQueue is null, a late callback
// returns at its first test, before it reads a file.
void amrPlayStop(AudioInfo* info) {
  if (!info) return;
  ++info->startGeneration;
  std::lock_guard lock(info->queueMutex);
  info->m_started = 0;
  if (info->mQueue) {
    info->mQueue->stop(false);
    info->mQueue->dispose(false);
    info->mQueue.reset();
  }
  std::fill(std::begin(info->mInBuffers), std::end(info->mInBuffers), nullptr);
  amrCloseFiles(info);
}

// The encoder uses pEncode, fdout and the ring's memory without queueMutex, so its thread must
// have ended before this call, which does not join it.
void audioInfoRelease(AudioInfo* info) {
  if (!info) return;
  {
    std::lock_guard lock(info->queueMutex);
    if (info->mQueue) {
      if (info->mQueue->stop(false) != media::kNoErr) base::Log::warning("AudioQueueStop(false) failed.");
      if (info->mQueue->dispose(true) != media::kNoErr) base::Log::warning("AudioQueueDispose(true) failed.");
      info->mQueue.reset();
    }
    std::fill(std::begin(info->mOutBuffers), std::end(info->mOutBuffers), nullptr);
    std::fill(std::begin(info->mInBuffers), std::end(info->mInBuffers), nullptr);
    info->pEncode.reset();
    info->pDecode.reset();
    closeFile(info->fdstart);
    closeFile(info->fdin);
    closeFile(info->fdend);
    closeFile(info->fdout);
  }
  std::lock_guard lock(info->mutex);
  info->tAudioBuf.buf.reset();
  info->tAudioBuf.iCur = info->tAudioBuf.n = info->tAudioBuf.iTotal = 0;
}

// Tests done before each pass of the loop. An empty done means the full time, and with 0 seconds
// the loop is not run. The caller is not told whether done or the time ended it.
void amrRunLoopFor(base::RunLoop& loop, double seconds, const std::function<bool()>& done) {
  using Real = std::chrono::steady_clock;
  auto end = Real::now() + std::chrono::duration_cast<Real::duration>(std::chrono::duration<double>(seconds));
  while (!(done && done())) {
    double left = std::chrono::duration<double>(end - Real::now()).count();
    if (left <= 0) break;
    loop.runOnce(left);
  }
}
