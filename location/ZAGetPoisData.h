#pragma once

// The places around a position ("lbs.getPois"): one array per data id, the places
// of the last answer, kept for the whole run so that the place picker shows them
// at once when it opens again. The place picker and the nearby empty state both
// ask for data id 0.
//
// A place is a dictionary: "name", "location" (address text), "x" (longitude) and
// "y" (latitude) as the server sent them, "poiid", "my_checked" {"total"} and,
// for a whole city, "type" "city".

#include <string>

#include "core/ZAProjectData.h"

class ZAGetPoisData : public ZAProjectData {
 public:
  static constexpr const char* kCategory = "ZAGetPoisData";
  // Task arguments (also those of the position reports).
  static constexpr const char* kLat = "kLBSDataKeyLat";
  static constexpr const char* kLon = "kLBSDataKeyLon";
  static constexpr const char* kStreet = "kLBSDataKeyStreet";

  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Array; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  // A refresh replaces the id's places by the answer's "pois" (none when missing).
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // The places kept for the id (never null).
  base::ArrayRef placesForID(std::int64_t dataID);
  // The same from the category the data manager keeps (empty when it has none).
  static base::ArrayRef storedPlaces(std::int64_t dataID);

  // A position argument as the place requests send it: "%.21g" of the number.
  static std::string positionText(double degrees);
};
