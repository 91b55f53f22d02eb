#pragma once

// "stat.statClientLogin": once per launch of a signed-in user the client reports
// that it started, with the device, the system and the last known position.

#include <string>

#include "core/ZAProjectData.h"
#include "core/ZELocation.h"

class ZAInformation : public ZAProjectData, public ZELocationDelegate {
 public:
  static std::shared_ptr<ZAInformation> sharedInstance();

  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // The location fetcher's reports.
  void didUpdate(float lat, float lng);
  void didFail();
  void didUpdate(ZELocation&, float lat, float lng) override { didUpdate(lat, lng); }
  void didFail(ZELocation&, const base::Error&) override { didFail(); }

  float lat() const { return lat_; }
  float lng() const { return lng_; }
  // The inner URL with the current values.
  std::string innerPath() const;
  // The machine name followed by the system version, and the system's name
  // followed by its version, each without a separator.
  static std::string platform();
  static std::string osInformation();

 private:
  float lat_ = 0, lng_ = 0;
};
