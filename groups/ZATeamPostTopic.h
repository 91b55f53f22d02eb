#pragma once

// A group post ("bbs.postTopic"): text, up to nine pictures and an optional voice
// clip, sent through the upload queue as a multipart POST of the agent endpoint.
// The group post composer fills the arguments below.
//
// Files kept while the task waits: each task has a folder of its own in the
// category's folder, named after the task's upload id (or, for a task that never
// went through the queue, after the posting time), holding its pictures as "pic"
// (one) or "pic_0", "pic_1"... (several) and a copy of the voice clip
// "UploadRecordAudio_<md5 of %f of the posting time>". Two waiting topics never
// share a file; the folder goes once the server has the post.
//
// A voice post whose recording and copy are both unreadable is not sent at all:
// no request is made, so the queue keeps it as failed for a retry, instead of
// posting a voice topic without its voice.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/ZAUploadDataBase.h"

class ZATeamPostTopic : public ZAUploadDataBase {
 public:
  static constexpr const char* kCategory = "ZATeamPostTopic";
  static constexpr const char* kContent = "content";
  static constexpr const char* kGid = "gid";
  static constexpr const char* kUid = "uid";
  static constexpr const char* kHasAudio = "hasAudio";
  static constexpr const char* kAudio = "audio";
  static constexpr const char* kAudioLength = "audio_length";
  static constexpr const char* kTimestamp = "timestamp";
  static constexpr const char* kHasPic = "haspic";
  static constexpr const char* kNum = "num";
  // The composer's recordings in this category's folder ("VoiceClip_<uuid>.amr"),
  // deleted with their post.
  static constexpr const char* kRecordingPrefix = "VoiceClip_";
  // At most this many pictures are read back for one post.
  static constexpr int kMaxPictures = 9;

  // "pic_<index>", the argument key (and, for several pictures, the file name).
  static std::string pictureKey(int index);

  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  // The answer (its "data" the new topic) replaces the stored one of id 0.
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
  std::shared_ptr<ZEUploadQueueItemDetailInfo> getUploadQueueItemDetailInfoForTask(
      const ZETask& task) override;
  // The base's text arguments; the pictures go to PNG files and the voice clip is
  // copied into the task's folder first. Nothing (and no file left) when a picture
  // cannot be written.
  base::DictionaryRef serialize(const ZETask& task) override;
  void discardUploadFiles(const ZETask& task) override;

  // The task's own folder ("" without a category folder) and the files in it.
  std::string taskFolder(const ZETask& task) const;
  std::string pictureFile(const ZETask& task, int index, int count) const;
  std::string voiceCopyFile(const ZETask& task) const;
  // The inner path sent in "rurl" before completion.
  static std::string innerPathForTask(const ZETask& task);
};
