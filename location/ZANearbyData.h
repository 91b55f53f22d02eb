#pragma once

// The one data category behind every nearby list, told apart by data id:
//   1: strangers' check-ins around a position ("lbs.getStrangerCheckin", list "checks");
//   2: places with photos around a position ("lbs.getPoiPhotos", list "pois");
//   any other: the photos of one place ("lbs.getPhotos", list "photos"), the id
//   made from the place's id text by placeDataID().
// Task arguments: "lat" and "lon" (read as single-precision numbers) for ids 1 and
// 2, "poiid" for a place. Refresh answers are cached per id in the user's folder.
//
// After a refresh of the strangers list the first row is the signed-in user's own
// ({"uid"} of the first of "users"), and every check-in carries its user under "user".
//
// An answer keeps at most the page its call asked for (kPageSize rows, the own row
// included; kPlacesPageSize places), and only the users its kept check-ins name.
//
// A refresh supersedes a running request of the same list only: the lists share
// the category, and one screen's refresh must not cancel another's.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ZAProjectData.h"

class ZANearbyData : public ZAProjectData {
 public:
  static constexpr const char* kCategory = "ZANearbyData";
  static constexpr std::int64_t kPeopleID = 1;
  static constexpr std::int64_t kPlacesID = 2;
  static constexpr int kPageSize = 24;
  static constexpr int kPlacesPageSize = 10;

  bool isAutoCache() const override { return true; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  std::int32_t getPageSize() const override { return kPageSize; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::optional<std::string> objectListKeyForID(std::int64_t dataID) const override;
  bool canGetMoreForID(std::int64_t dataID) const override;
  Supersedes refreshSupersedes() const override { return Supersedes::SameID; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // The data id of a place's photos: 63 bits of a digest of the id text, never 1 or 2.
  static std::int64_t placeDataID(std::string_view poiid);
  // A position argument as sent: single precision, widened, six decimals.
  static std::string positionText(const base::Value& value);

  // The most rows of the server's that one answer of the task adds to its list.
  static std::size_t pageOfTask(const ZETask& task);
  // The inner path of a task (before completion).
  static std::string innerPathForTask(const ZETask& task);
};
