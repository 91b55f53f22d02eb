/*
 * Builds a GET request for one ad slot and merges the answer into the dictionary kept under the
 * task's data id. The network's own path and query, with the device description as JSON at its
 * end, travel inside the single "rurl" parameter of the base class's request. firstAd reads an
 * answer on its own and touches no stored data.
 */
#include "feed/GdtAdData.h"

#include "core/ZAConfigs.h"
#include "core/ZEDataRequest.h"
#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Json.h"
#include "platform/ui/Screen.h"

TAVELO_REGISTER_CLASS(GdtAdData);

namespace {

// Lets a code arrive as the number 0 or the string "0": both become "0". Other types, or no value,
// give empty text, which firstAd takes as a failure.
std::string text(const base::Value& v) {
  if (v.isString()) return std::string(v.stringValue());
  if (v.isNumber()) return std::to_string(v.intValue());
  return "";
}

}  // namespace

std::string GdtAdData::gdtAdRequest() {
  gfx::Rect screen = ui::Screen::main().bounds();
  auto req = base::Dictionary::make({{"useragent", ZAConfigs::currentUserAgent()},
                                     {"appid", kAppId},
                                     {"postype", "5"},
                                     {"apiver", "1.1"},
                                     {"c_os", "ios"},
                                     {"carrier", "0"},
                                     {"conn", "0"},
                                     {"c_pkgname", "com.tavelo.client"},
                                     {"c_h", static_cast<long long>(screen.height())},
                                     {"c_w", static_cast<long long>(screen.width())}});
  // If writing fails, the request still carries an empty JSON object as its "ext".
  return base::Json::write(base::Dictionary::make({{"req", req}})).value_or("{}");
}

std::shared_ptr<ZEDataRequest> GdtAdData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  auto request = ZEBaseData::getDataRequestForTask(task);
  request->setHttpMethod(ZEDataRequest::kHttpGet);
  request->setRequestUrl(kHostUrl);
  request->requestParams()->set("rurl",
                                std::string("/gdt_mview.fcg?adposcount=1&count=1&posid=") + kPlacementId +
                                    "&posw=1000&posh=560&charset=utf8&datafmt=json&ext=" + gdtAdRequest());
  request->requestParams()->set("third", "gdt");
  return request;
}

bool GdtAdData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  // Only a task of request type 0 is merged; for others the result is false.
  if (task->dataRequestType() != 0) return false;
  return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
}

ZEJson GdtAdData::firstAd(const ZEJson& answer) {
  // Both codes must be present and zero before the ad is looked for.
  if (text(answer.getObjectForKey("ret")) != "0" || text(answer.getObjectForKey("rpt")) != "0") return {};
  ZEJson ad =
      answer.getJsonForKey("data").getJsonForKey(kPlacementId).getJsonForKey("list").getJsonForIndex(0);
  return ad.json().isDictionary() ? ad : ZEJson();
}
