#pragma once

// The server's Push methods: the device token (ZAPushData), the push switches
// (ZAPushSetConfigData), the daily push window (ZASettingDataPushTime) and the
// configuration read back (ZAPushGetConfigData). The switches and the window are
// read from the settings store when the request is built.

#include "core/ZAProjectData.h"

class ZAPushData : public ZAProjectData {
 public:
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson&, const std::shared_ptr<ZETask>&) override { return true; }
};

class ZAPushSetConfigData : public ZAProjectData {
 public:
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
  // The inner path for the store's switches as they are now.
  static std::string innerPath();
};

class ZASettingDataPushTime : public ZAProjectData {
 public:
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson&, const std::shared_ptr<ZETask>&) override { return true; }
  // The inner path for the store's window as it is now (hours as HHMM).
  static std::string innerPath();
};

class ZAPushGetConfigData : public ZAProjectData {
 public:
  bool isAutoCache() const override { return true; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};
