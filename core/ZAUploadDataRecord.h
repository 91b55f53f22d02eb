#pragma once

// The record post ("record.post"): text, privacy and status, an optional place, a
// picture (or a picture address) and a voice clip. Every record composer fills the
// argument dictionary with the keys below. The picture and the voice clip are kept
// in files of the category's folder, named after the composing time, so a task read
// back from the queue after a restart still finds them; both files go once the
// server has accepted the post.

#include <memory>
#include <string>

#include "core/ZAUploadDataBase.h"

class ZAUploadDataRecord : public ZAUploadDataBase {
 public:
  static constexpr const char* kTxtContent = "DICTKEY_UPLOADRECORD_TXT_CONTENT";
  static constexpr const char* kTimestamp = "DICTKEY_UPLOADRECORD_TIMESTAMP";
  static constexpr const char* kPrivacy = "DICTKEY_UPLOADRECORD_PRIVACY";
  static constexpr const char* kStatus = "DICTKEY_UPLOADRECORD_STATUS";
  static constexpr const char* kLocation = "DICTKEY_UPLOADRECORD_LOCATION";
  static constexpr const char* kLat = "DICTKEY_UPLOADRECORD_LAT";
  static constexpr const char* kLon = "DICTKEY_UPLOADRECORD_LON";
  static constexpr const char* kHasPic = "DICTKEY_UPLOADRECORD_HASPIC";
  static constexpr const char* kPicContent = "DICTKEY_UPLOADRECORD_PICCONTENT";
  static constexpr const char* kPicUrl = "DICTKEY_UPLOADRECORD_PICURL";
  static constexpr const char* kHasAudio = "DICTKEY_UPLOADRECORD_HASAUDIO";
  static constexpr const char* kAudioContent = "DICTKEY_UPLOADRECORD_AUDIOCONTENT";
  static constexpr const char* kAudioLength = "DICTKEY_UPLOADRECORD_AUDIOLENGTH";
  static constexpr const char* kAudioFormat = "DICTKEY_UPLOADRECORD_AUDIOFORMAT";

  // Status values: the text is the new personal signature, or an ordinary record.
  enum : int { kStatusSignature = 1, kStatusRecord = 2 };

  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  // A signature update of a refresh task becomes the signed-in user's signature;
  // the picture and voice files are deleted. Always true.
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
  std::shared_ptr<ZEUploadQueueItemDetailInfo> getUploadQueueItemDetailInfoForTask(
      const ZETask& task) override;
  // The base's dictionary; the voice clip is copied and the picture written as PNG
  // beside it first. Nothing (and no file left behind) when a file cannot be written.
  base::DictionaryRef serialize(const ZETask& task) override;

  void discardUploadFiles(const ZETask& task) override;
  // A record with no text (blanks count as none), no picture and no voice: "内容不能为空".
  // A signature update may be empty: it clears the signature.
  std::optional<std::string> refusalForTask(const ZETask& task) const override;

  // "UploadRecordImage_<md5>.png" and "UploadRecordAudio_<md5>" in the category's
  // folder, the digest taken of "%f" of the composing time; "" without a folder.
  std::string _getCacheImage(const ZETask& task) const;
  std::string _getCacheAudio(const ZETask& task) const;

  // The inner path sent in "rurl" (completed with the user id and version fields).
  std::string innerPathForTask(const ZETask& task) const;

 private:
  std::string fileKey(const ZETask& task) const;
};
