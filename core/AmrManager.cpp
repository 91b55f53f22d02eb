/*
 * Connects one voice recorder and one voice player to a single delegate. Commands go through
 * shareAudioRecorder and shareAudioPlayer, which make each object on first use and register the
 * manager as its delegate. Events come back through the overrides at the end, which pass them to
 * the manager's own delegate. Starting a clip, or a recording by path, first stops the player.
 */
#include "core/AmrManager.h"

#include <mutex>

#include "platform/base/Object.h"
#include "platform/base/Singleton.h"

namespace {

// Kept until the process ends: never destroyed at exit, after the threads it joins.
base::SharedSlot<AmrManager>& gSharedRef() {
  static base::Singleton<base::SharedSlot<AmrManager>> shared;
  return *shared;
}

}  // namespace

std::shared_ptr<AmrManager> AmrManager::sharedRef() {
  return gSharedRef().get([] { return std::make_shared<AmrManager>(); });
}

// The reference owns nothing: it holds good only while the shared slot or another shared_ptr keeps
// the manager. Code that must outlast purgeSharedInstance takes sharedRef instead.
AmrManager& AmrManager::sharedInstance() { return *sharedRef(); }

void AmrManager::purgeSharedInstance() { gSharedRef().take(); }

AmrManager::~AmrManager() = default;

std::shared_ptr<AudioRecord> AmrManager::shareAudioRecorder() {
  if (!audioRecorder_) {
    audioRecorder_ = AudioRecord::create();
    // sharedFrom needs the manager to be owned by a shared_ptr already, as the one from sharedRef
    // is.
    recorderDelegation_ = base::delegation(audioRecorder_, base::sharedFrom<AudioRecordDelegate>(this));
  }
  return audioRecorder_;
}

std::shared_ptr<AudioPlay> AmrManager::shareAudioPlayer() {
  if (!audioPlayer_) {
    audioPlayer_ = AudioPlay::create();
    playerDelegation_ = base::delegation(audioPlayer_, base::sharedFrom<AudioPlayDelegate>(this));
  }
  return audioPlayer_;
}

void AmrManager::audioRecordPrepare(const std::string& path) {
  shareAudioPlayer()->audioPlayStop();
  if (!path.empty()) shareAudioRecorder()->audioRecordPrepare(path);
}

void AmrManager::audioRecord() { shareAudioRecorder()->audioRecordStart(); }

void AmrManager::audioRecord(const std::string& path) {
  shareAudioPlayer()->audioPlayStop();
  if (!path.empty()) shareAudioRecorder()->audioRecordStart(path);
}

void AmrManager::audioStopRecord() { shareAudioRecorder()->audioRecordStop(); }

bool AmrManager::audioPlay(const std::string& path) {
  // An empty path returns before the player is touched, so a clip already playing goes on; the
  // recording calls stop it even then.
  if (path.empty()) return false;
  auto player = shareAudioPlayer();
  player->audioPlayStop();
  return player->audioPlayerStart(path, false, false);
}

void AmrManager::audioStopPlay() { shareAudioPlayer()->audioPlayStop(); }

void AmrManager::playerTimechanged(float position, float length) {
  // The lock keeps the delegate alive for the length of the call; one that is unset or gone misses
  // the event.
  if (auto d = amrManagerDelegate()) d->playerTimechanged(position, length);
}

void AmrManager::playerPlayfinished() {
  if (auto d = amrManagerDelegate()) d->playerPlayfinished();
}

void AmrManager::playerErrorOccur(const std::string& message) {
  if (auto d = amrManagerDelegate()) d->playerErrorOccur(message);
}

void AmrManager::recorderTimechanged(std::uint32_t timeMs, std::int32_t level) {
  if (auto d = amrManagerDelegate()) d->recorderTimechanged(timeMs, level);
}

void AmrManager::recorderCompressProgress(std::uint32_t encodedMs, std::uint32_t recordedMs) {
  if (auto d = amrManagerDelegate()) d->recorderCompressProgress(encodedMs, recordedMs);
}

void AmrManager::recorderFinished() {
  if (auto d = amrManagerDelegate()) d->recorderFinished();
}

void AmrManager::recorderInterrupt() {
  if (auto d = amrManagerDelegate()) d->recorderInterrupt();
}

void AmrManager::recorderErrorOccur(const std::string& message) {
  if (auto d = amrManagerDelegate()) d->recorderErrorOccur(message);
}

void AmrManager::recorderFivesecInfo() {
  if (auto d = amrManagerDelegate()) d->recorderFivesecInfo();
}
