#pragma once

// The horoscope's calls (no disk cache, none queued for upload):
//   ZEGetLuckyByStarname     lucky.getLuckyByStarname ("timetype" 1 today / 4 this week,
//                            "starname"): the answer's "data" becomes `dictionary`
//   ZESetConstellation       lucky.setConstellation: the sign of the sign file; nothing is
//                            sent when the file names no sign
//   ZALuckyGetConstellation  lucky.getConstellation: a "starname" that names a sign is
//                            written to the sign file of the user the task was sent for
//                            (the user signed in when its request was built), never of
//                            whoever is signed in when the answer arrives

#include "core/ZAProjectData.h"
#include "platform/base/Value.h"

class LuckyData : public ZAProjectData {
 public:
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
};

class ZEGetLuckyByStarname : public LuckyData {
 public:
  static constexpr const char* kCategory = "ZEGetLuckyByStarname";
  static constexpr int kToday = 1;
  static constexpr int kWeek = 4;
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
  // The "data" of the latest answer (absent when it had none).
  const base::Value& dictionary() const { return dictionary_; }

 private:
  base::Value dictionary_;
};

class ZESetConstellation : public LuckyData {
 public:
  static constexpr const char* kCategory = "ZESetConstellation";
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
};

class ZALuckyGetConstellation : public LuckyData {
 public:
  static constexpr const char* kCategory = "ZALuckyGetConstellation";
  // The task argument that carries the user the request was built for.
  static constexpr const char* kArgUid = "kLucky_Uid";
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};
