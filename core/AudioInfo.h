#pragma once

// The engine of voice clips: plain functions over one context record, AudioInfo.
// A recorder context captures 16-bit mono sound at 8000 Hz through an input audio
// queue, keeps the captured 20 ms frames in a ring, and an encoder thread turns
// them into 12.2 kbit/s AMR-NB frames appended to the file. A player context reads
// AMR-NB files, decodes them frame by frame and feeds an output audio queue. The
// engine owns the file format too:
//
//   "#!AMR\n", then frames back to back: a header byte (frame type in bits 6-3,
//   the quality bit 2) and its payload, 20 ms each.
//
// Threads: the queue callbacks run on the run loop given to the prepare or open
// call; the encoder has a thread of its own; stops may come from any thread. The
// ring and the captured length are guarded by `mutex`, the queue, its buffers and
// the player's files by `queueMutex`; the flags, the cap and the positions are atomics.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/media/AmrCodec.h"
#include "platform/media/AudioQueue.h"

namespace base {
class RunLoop;
}

constexpr char kAmrMagic[] = "#!AMR\n";
constexpr int kAmrMagicBytes = 6;
constexpr int kAmrFrameMs = 20;
constexpr int kAmrFrameSamples = 160;
// The recorder's frames: type 7 (12.2 kbit/s), a header byte and 31 bytes.
constexpr int kAmrRecordMode = 7;
constexpr int kAmrRecordFrameBytes = 32;
// The longest recording, and the ring that holds all of it, so that encoding may
// lag capture for the whole recording without a frame being dropped.
constexpr std::uint32_t kAmrRecordCapMs = 90000;
constexpr std::int32_t kAmrRingFrames = kAmrRecordCapMs / kAmrFrameMs;
// Capture buffers of 40 ms, playback buffers of 5 frames (100 ms).
constexpr std::uint32_t kAmrRecordBufferBytes = 640;
constexpr std::uint32_t kAmrPlayBufferBytes = 1600;
constexpr int kAmrPlayBufferFrames = 5;

// Payload bytes after the header byte of each frame type.
int amrPayloadBytes(int frameType);

struct AudioRing {
  std::int32_t iCur = 0;    // read index
  std::int32_t n = 0;       // frames waiting
  std::int32_t iTotal = 0;  // capacity in frames
  std::unique_ptr<std::int16_t[]> buf;
};

struct AudioInfo {
  std::int32_t mode = 0;
  std::FILE* fdstart = nullptr;  // player: lead-in file
  std::FILE* fdend = nullptr;    // player: tail file
  std::shared_ptr<media::AudioQueue> mQueue;
  media::AudioStreamDescription des{};
  std::mutex mutex;
  std::condition_variable ringChanged;
  std::thread thread;          // the encoder
  std::FILE* fdout = nullptr;  // recorder: the AMR file being written
  media::AudioQueueBuffer* mOutBuffers[3] = {};
  std::atomic<std::uint32_t> record_time_msec{0};      // the cap
  std::atomic<std::uint32_t> record_time_msec_cur{0};  // captured into the ring
  std::unique_ptr<media::AmrEncoder> pEncode;
  std::atomic<std::uint32_t> curRecordPower{0};
  AudioRing tAudioBuf;
  std::atomic<std::int32_t> m_Done{0};
  std::atomic<std::int32_t> m_compressDone{0};
  std::atomic<std::int32_t> m_started{0};
  std::FILE* fdin = nullptr;  // player: the main file
  media::AudioQueueBuffer* mInBuffers[3] = {};
  std::atomic<std::uint32_t> play_time_msec{0};
  std::atomic<std::uint32_t> play_time_msec_cur{0};
  std::unique_ptr<media::AmrDecoder> pDecode;

  std::recursive_mutex queueMutex;
  // The system error of a failed write of the recording (0: none).
  std::atomic<int> writeError{0};
  // The loop of the thread that waits on this context; woken when the state changes.
  std::weak_ptr<base::RunLoop> loop;
  // Start attempts still to come hold the context weakly and belong to one start:
  // a stop or a new start moves the generation on and they end silently.
  std::shared_ptr<const bool> lifetime = std::make_shared<const bool>(true);
  std::atomic<std::uint64_t> startGeneration{0};
};

// Length of an AMR file in ms, -1 when it cannot be read or is no AMR-NB file.
std::int32_t getAmrTimeMsLength(const std::string& path);
// The same for an open stream at its start.
std::int32_t amrTimeMsOfStream(std::FILE* file);
// Reads the next frame into `frame` (room for 32 bytes): its payload size (0 for
// frames without data), or -1 at the end or for a frame cut short.
int amrReadFrame(std::FILE* file, std::uint8_t* frame);

void audioInfoResetRecorder(AudioInfo* info);
std::int32_t amrRecordPrepare(AudioInfo* info, const std::string& path,
                              const std::shared_ptr<base::RunLoop>& loop);
// Starts the input queue: 0, or the queue's status after the last of four attempts
// (the pauses between them are timers of the main loop). `done`, when given,
// hears the outcome; a failure before the last attempt is only logged.
std::int32_t amrRecordStart(AudioInfo* info, const std::string& path, std::int32_t mode,
                            std::function<void(media::OSStatus)> done = {});
void amrRecordInputCallback(AudioInfo* info, media::AudioQueue& queue, media::AudioQueueBuffer* buffer);
std::int32_t amrRingPush(AudioInfo* info, const std::int16_t* frame);
void amrEncodeThread(AudioInfo* info);
std::int32_t amrRecordStop(AudioInfo* info);

void audioInfoResetPlayer(AudioInfo* info);
// Opens the files and starts the output queue; an attempt to start that fails is
// tried again as the recorder's are, and `done` hears the outcome.
std::int32_t amrPlayOpen(AudioInfo* info, const std::string& path, const std::string& leadPath,
                         const std::string& tailPath, const std::shared_ptr<base::RunLoop>& loop,
                         std::function<void(media::OSStatus)> done = {});

// Starts a queue: `attempt` runs at once and, while it fails, up to three more
// times 200 ms apart on the main loop's clock (never sleeping on the calling
// thread); `done` hears kNoErr once an attempt worked, else the last status.
// Retries stop silently once `owner` is gone. Answers the first attempt's status.
media::OSStatus amrStartWithRetries(std::weak_ptr<const void> owner, std::function<media::OSStatus()> attempt,
                                    std::function<void(media::OSStatus)> done);
void amrPlayOutputCallback(AudioInfo* info, media::AudioQueue& queue, media::AudioQueueBuffer* buffer);
void amrPlayStop(AudioInfo* info);
void amrCloseFiles(AudioInfo* info);
// Whether the player still has a file to read (its main file or its tail).
bool amrPlayFilesOpen(AudioInfo* info);

void audioInfoRelease(AudioInfo* info);
// Wakes the loop of the thread that waits on the context.
void audioInfoWake(AudioInfo* info);

// Runs the calling thread's loop for `seconds` of real time, or until `done` holds.
void amrRunLoopFor(base::RunLoop& loop, double seconds, const std::function<bool()>& done = {});
