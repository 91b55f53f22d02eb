#pragma once

// Position reporting: ZALBSLocationAddData ("lbs.addLocationByLonLat") tells the
// server where the user is, so that others see the user among their nearby
// people; ZALBSLocationDelData ("lbs.removeSelfLocationByLonLat") takes it back.
// Both are POSTs of the agent endpoint, kept in memory only and never queued.
// Arguments of a report: ZAGetPoisData::kLat and kLon as text ("%f").
//
// Consent (ZANearbyConsent) is kept per signed-in user. A withdrawal keeps a
// "withdrawal pending" mark until the server confirms it, so that a withdrawal
// that failed is sent again the next time the nearby screens refresh and no
// position is reported meanwhile.

#include <cstdint>
#include <string>

#include "core/ZAProjectData.h"

class ZALBSLocationAddData : public ZAProjectData {
 public:
  static constexpr const char* kCategory = "ZALBSLocationAddData";
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson&, const std::shared_ptr<ZETask>&) override { return true; }
};

class ZALBSLocationDelData : public ZAProjectData {
 public:
  static constexpr const char* kCategory = "ZALBSLocationDelData";
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  // The server has removed the position: the pending withdrawal is done.
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};

// The user's agreement to be found, per signed-in user, in the preferences store.
class ZANearbyConsent {
 public:
  // The preference key; the signed-in user's id follows it ("kNearbyAllowPeople_10001").
  static constexpr const char* kAllowKey = "kNearbyAllowPeople";
  static constexpr const char* kPendingWithdrawalKey = "kNearbyWithdrawPending";

  // Nothing is allowed while nobody is signed in.
  static bool allowed();
  static void allow();
  // Consent off and one ZALBSLocationDelData task sent (sender may be null).
  static void withdraw(const base::ObjectRef& sender);
  // A withdrawal not yet confirmed by the server.
  static bool withdrawalPending();
  static void withdrawalDone();
  // Sends a pending withdrawal again; answers whether one was pending.
  static bool retryWithdrawal(const base::ObjectRef& sender);
  // The position report when allowed: one ZALBSLocationAddData task; answers whether sent.
  static bool report(const base::ObjectRef& sender, double latitude, double longitude);

 private:
  static std::string keyFor(const char* key);
};
