/*
 * Sends the user's position to the server or has it removed, and keeps the consent that governs
 * this in the preferences. ZANearbyConsent is the entry point: report creates an add task when
 * consent is given, while withdraw and retryWithdrawal create a removal task. The answer to a
 * removal comes back through ZALBSLocationDelData::processJson, which clears the pending mark. The
 * stored flags are reached through keyFor, which ties them to the signed-in user.
 */
#include "location/ZALBSLocationData.h"

#include <cstdio>

#include "core/ZAConfigs.h"
#include "core/ZAUploadDataBase.h"
#include "core/ZETask.h"
#include "location/ZAGetPoisData.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Preferences.h"

TAVELO_REGISTER_CLASS(ZALBSLocationAddData);
TAVELO_REGISTER_CLASS(ZALBSLocationDelData);

namespace {

// A null request passes through unchanged, so callers can wrap the result of agentRequest
// directly.
std::shared_ptr<ZEDataRequest> postOf(std::shared_ptr<ZEDataRequest> request) {
  if (request) request->setHttpMethod(ZEDataRequest::kHttpPost);
  return request;
}

// Null tasks and types other than 0 and 1 are left to the base class.
bool ownType(const std::shared_ptr<ZETask>& task) {
  return task && (task->dataRequestType() == 0 || task->dataRequestType() == 1);
}

}  // namespace

std::shared_ptr<ZEDataRequest> ZALBSLocationAddData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  if (!ownType(task)) return ZAProjectData::getDataRequestForTask(task);
  const base::Dictionary& args = *task->argDict();
  auto text = [&](const char* key) { return ZAUploadDataBase::textForm(args.get(key)).value_or(""); };
  return postOf(agentRequest(task, "capi/rest.php?&method=lbs.addLocationByLonLat&uid=&lat=" +
                                       text(ZAGetPoisData::kLat) + "&lon=" + text(ZAGetPoisData::kLon)));
}

std::shared_ptr<ZEDataRequest> ZALBSLocationDelData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  if (!ownType(task)) return ZAProjectData::getDataRequestForTask(task);
  return postOf(agentRequest(task, "capi/rest.php?&method=lbs.removeSelfLocationByLonLat&uid="));
}

bool ZALBSLocationDelData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  ZANearbyConsent::withdrawalDone();
  return true;
}

// The key is built anew on each call and so follows a change of user: for user 10001 the mark is
// "kNearbyWithdrawPending_10001". An empty result means nobody is signed in, and callers must then
// leave the preferences alone.
std::string ZANearbyConsent::keyFor(const char* key) {
  std::string uid = ZAConfigs::sharedInstance().uid().value_or("");
  if (uid.empty() || !ZAConfigs::sharedInstance().logined()) return {};
  return std::string(key) + "_" + uid;
}

bool ZANearbyConsent::allowed() {
  std::string key = keyFor(kAllowKey);
  return !key.empty() && base::Preferences::standard().getBool(key);
}

void ZANearbyConsent::allow() {
  std::string key = keyFor(kAllowKey);
  if (!key.empty()) (void)base::Preferences::standard().set(key, true);
}

bool ZANearbyConsent::withdrawalPending() {
  std::string key = keyFor(kPendingWithdrawalKey);
  return !key.empty() && base::Preferences::standard().getBool(key);
}

void ZANearbyConsent::withdrawalDone() {
  std::string key = keyFor(kPendingWithdrawalKey);
  if (!key.empty()) base::Preferences::standard().remove(key);
}

void ZANearbyConsent::withdraw(const base::ObjectRef& sender) {
  std::string allow = keyFor(kAllowKey), pending = keyFor(kPendingWithdrawalKey);
  // One test covers both keys, as they are empty under the same conditions.
  if (allow.empty()) return;
  // Both flags are written before the task is sent, so a request that fails or gets no answer
  // still leaves the mark for retryWithdrawal.
  auto& preferences = base::Preferences::standard();
  (void)preferences.set(allow, false);
  (void)preferences.set(pending, true);
  ZETask::createWithSender(sender, ZALBSLocationDelData::kCategory, 0, 0)->addToEngine();
}

// Leaves the mark in place; it goes when the answer is processed, so this can be called
// repeatedly.
bool ZANearbyConsent::retryWithdrawal(const base::ObjectRef& sender) {
  if (!withdrawalPending()) return false;
  ZETask::createWithSender(sender, ZALBSLocationDelData::kCategory, 0, 0)->addToEngine();
  return true;
}

bool ZANearbyConsent::report(const base::ObjectRef& sender, double latitude, double longitude) {
  if (!allowed()) return false;
  char lat[32], lon[32];
  // "%f" keeps six decimals, so 39.9087234 is sent as "39.908723"; 32 characters are ample for
  // degrees.
  std::snprintf(lat, sizeof lat, "%f", latitude);
  std::snprintf(lon, sizeof lon, "%f", longitude);
  auto task = ZETask::createWithSender(sender, ZALBSLocationAddData::kCategory, 0, 0);
  task->argDict()->set(ZAGetPoisData::kLon, lon);
  task->argDict()->set(ZAGetPoisData::kLat, lat);
  task->addToEngine();
  // True means that the task was handed to the engine, not that the server has accepted the
  // position.
  return true;
}
