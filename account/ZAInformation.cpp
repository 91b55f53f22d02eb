/*
 * Reports a client start to the statistics service. The location callbacks store the latest
 * position in lat_ and lng_, innerPath writes it into an inner URL together with device and
 * system, and getDataRequestForTask sends that URL, converted, as the "rurl" parameter of a GET
 * request.
 */
#include "account/ZAInformation.h"

#include <sys/utsname.h>

#include <cstdio>

#include "core/ZAUtils_URL.h"
#include "core/ZEDataRequest.h"
#include "core/ZEJson.h"
#include "core/ZENamedService.h"
#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/DeviceInfo.h"
#include "platform/base/Singleton.h"

TAVELO_REGISTER_SHARED_CLASS(ZAInformation, sharedInstance);

TAVELO_SHARED_INSTANCE(ZAInformation, sharedInstance)

std::string ZAInformation::platform() {
  return base::DeviceInfo::machine() + base::DeviceInfo::systemVersion();
}

std::string ZAInformation::osInformation() {
  struct utsname names {};
  // If uname fails, the name falls back to "Linux", so the parameter is not empty.
  std::string system = uname(&names) == 0 ? names.sysname : "Linux";
  return system + base::DeviceInfo::systemVersion();
}

std::string ZAInformation::innerPath() const {
  char position[96];
  // Six decimals of a float widened to double: 39.9 is written as 39.900002.
  std::snprintf(position, sizeof position, "&lat=%f&lng=%f", static_cast<double>(lat_),
                static_cast<double>(lng_));
  return "/capi/rest.php?&method=stat.statClientLogin&language=中文&device=" + platform() +
         "&ostype=" + osInformation() + position;
}

std::shared_ptr<ZEDataRequest> ZAInformation::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  // A fix for the next report; this one goes out with what is known now.
  ZENamedService::call("ZELocation", "refreshWithDelegate", base::Value(base::ObjectRef(sharedInstance())));
  auto request = ZAProjectData::getDataRequestForTask(task);
  request->setHttpMethod(ZEDataRequest::kHttpGet);
  request->setRequestApi("/mobile/agent3.json");
  request->setTask(task);
  request->requestParams()->set("rurl", ZAUtils_URL::sharedInstance().convertTo20URL(innerPath()));
  return request;
}

bool ZAInformation::processJson(const ZEJson&, const std::shared_ptr<ZETask>& task) {
  // The answer's content is ignored; the task's request type alone decides, and only type 0 is
  // accepted.
  return task->dataRequestType() == 0;
}

void ZAInformation::didUpdate(float lat, float lng) {
  lat_ = lat;
  lng_ = lng;
}

void ZAInformation::didFail() {
  // A failed fix discards the earlier position, so the next report carries 0.000000 for both
  // values instead of an old place.
  lat_ = 0;
  lng_ = 0;
}
